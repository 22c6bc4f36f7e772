// Remote configuration: registers the current values of the remote-configurable settings as
// defaults with the remote-config service, fetches the server's values, activates them and
// writes them back into ISCONST.RemoteConfig and ConfigGame, then has GameConfig read its own
// keys. The loading screen waits for IsLoaded(), whatever the fetch's outcome.
#pragma once

#include <string>
#include <vector>

#include "platform/remoteconfig/RemoteConfigService.h"
#include "src/util/BaseController.h"

namespace game {

class RemoteConfigController : public BaseController {
 public:
  // The service-level keys in the order their defaults are registered, and in the order they
  // are applied.
  static const std::vector<std::string>& DefaultKeys();
  static const std::vector<std::string>& ApplyKeys();

  // Called by the main controller once the app-services kit is available.
  void InitializeFirebase();
  void FetchDataAsync();
  void FetchComplete(fc::platform::FetchTaskOutcome outcome);
  void InitGeneralConfig();
  void InitGameConfig();
  bool IsLoaded() const { return _isFetchDone; }
  void SetFetchDone(bool done) { _isFetchDone = done; }

  // The current value of every key of the table under its remote name, as JSON.
  static std::string CurrentValuesJson();

  // The fetch has finished one way or another, or will not happen.
  bool _isFetchDone = false;
  bool _isPending = false;

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace game
