// Remote configuration: registers defaults, fetches and applies the server's values. Until the
// remote-config service is connected there is nothing to fetch, so a started fetch counts as
// done at once, and loading finishes on the shipped values.
#pragma once

#include "src/util/BaseController.h"

namespace game {

class RemoteConfigController : public BaseController {
 public:
  // Called by the main controller once the app-services kit is available.
  void InitializeFirebase();
  bool IsLoaded() const { return _isFetchDone; }
  void SetFetchDone(bool done) { _isFetchDone = done; }

  // The fetch has finished one way or another, or will not happen.
  bool _isFetchDone = false;
  bool _isPending = false;

 protected:
  void Awake() override;
};

}  // namespace game
