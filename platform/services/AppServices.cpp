/*
 * Answers the dependency check in two steps. CheckAndFixDependencies tests the data folder at once
 * and queues the result with its callback in finished_; Update later hands the results out in the
 * order they were asked for.
 */
#include "platform/services/AppServices.h"

#include "engine/core/Log.h"
#include "platform/os/DataFolder.h"

namespace fc::platform {

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  // Reached only by a value outside the enumeration, as each enumerator returns above.
  return "UnavailableOther";
}

LocalAppServices::LocalAppServices(std::string dataDir) : dataDir_(std::move(dataDir)) {}

DependencyStatus LocalAppServices::RunCheck() const {
  if (dataDir_.empty()) return DependencyStatus::Available;
  std::string error;
  if (!EnsureDataFolder(dataDir_, &error)) {
    Log::Warning("App services: the data folder cannot be used: " + error);
    return DependencyStatus::UnavailablePermission;
  }
  return DependencyStatus::Available;
}

void LocalAppServices::CheckAndFixDependencies(CheckCallback done) {
  // Without a callback the check is skipped altogether, so the folder is not created either.
  if (!done) return;
  // Answered from Update, as the kit answers on a later main-thread turn.
  finished_.emplace_back(std::move(done), RunCheck());
}

void LocalAppServices::Update() {
  if (finished_.empty()) return;
  // The list is taken over before the callbacks run, so a callback may start another check; its
  // answer waits for the next Update.
  auto ready = std::move(finished_);
  finished_.clear();
  for (auto& [done, status] : ready) done(status);
}

}  // namespace fc::platform
