#include "src/services/RemoteConfigController.h"

#include "engine/core/Log.h"
#include "src/data/ConfigGame.h"

namespace game {

void RemoteConfigController::Awake() {
  // Switched off: the loading screen must not wait for a fetch.
  if (!ConfigGame::Get().EnableRemoteConfig) _isFetchDone = true;
}

void RemoteConfigController::InitializeFirebase() {
  fc::Log::Info(
      "RemoteConfig: no remote-config service in this build; running on the shipped values");
  _isFetchDone = true;
}

}  // namespace game
