#include "src/ads/AdServices.h"

#include <memory>

#include "platform/ads/HouseAds.h"
#include "platform/services/CrashReporter.h"
#include "src/util/GameContext.h"

namespace game {

namespace {
struct State {
  AdServices chosen;
  std::unique_ptr<fc::platform::HouseAds> houseAds;
  std::unique_ptr<fc::platform::CrashReporter> crashReporter;
};

// One per run: a part of the run's context.
State& S() { return Context().Part<State>(); }

fc::platform::HouseAds& LocalHouseAds() {
  State& s = S();
  if (!s.houseAds) s.houseAds = fc::platform::HouseAds::ForDataFolder(Context().host.dataDir);
  return *s.houseAds;
}
}  // namespace

AdServices AdServices::Get() {
  State& s = S();
  AdServices out = s.chosen;
  // Must be worked out before the fallbacks below, which leave both pointers set.
  const bool houseNeeded = !out.mediation || !out.openAds;
  if (!out.mediation) out.mediation = &LocalHouseAds().mediation();
  if (!out.openAds) out.openAds = &LocalHouseAds().openAds();
  if (!out.houseAds && houseNeeded) out.houseAds = s.houseAds.get();
  if (!out.crashReporter) {
    if (!s.crashReporter)
      s.crashReporter = std::make_unique<fc::platform::LocalCrashReporter>(Context().host.dataDir);
    out.crashReporter = s.crashReporter.get();
  }
  return out;
}

void AdServices::Use(const AdServices& services) { S().chosen = services; }

}  // namespace game
