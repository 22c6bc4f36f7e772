// The app-services kit (analytics, remote configuration, push messaging) as the game sees it: a
// dependency check that answers later, on the main thread, whether the kit can run.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fc::platform {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};

// "Available", "UnavailableMissing", ...
const char* DependencyStatusName(DependencyStatus status);

class AppServices {
 public:
  using CheckCallback = std::function<void(DependencyStatus)>;

  virtual ~AppServices() = default;
  // Checks (and where it can, repairs) what the kit needs. `done` runs exactly once, from a later
  // Update(), never inside this call.
  virtual void CheckAndFixDependencies(CheckCallback done) = 0;
  // Delivers finished checks; the game calls it once a frame on the main thread.
  virtual void Update() = 0;
};

// The desktop kit. Its services keep their journals in the data folder, so the check is that
// the folder exists (or can be made) and takes a write: Available, or UnavailablePermission with
// the reason logged. Without a folder (an in-memory run) there is nothing to check.
class LocalAppServices : public AppServices {
 public:
  explicit LocalAppServices(std::string dataDir = {});

  void CheckAndFixDependencies(CheckCallback done) override;
  void Update() override;

 private:
  DependencyStatus RunCheck() const;

  std::string dataDir_;
  std::vector<std::pair<CheckCallback, DependencyStatus>> finished_;
};

}  // namespace fc::platform
