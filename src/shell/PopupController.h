// The popup registry: one reference to each popup of the game, reached from everywhere as
// MainController.Popup, the queue of full-screen popups waiting to be shown and the final
// action run when the queue is empty.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "src/util/BaseController.h"

namespace game {

class PopupBase;
class PopupFullScreen;
class PopupSetting;
class PopupRate;
class PopupUpdateNewVersion;
class PopupNoInternet;
class PopupLoading;
class PopupAlert;
class PopupDebug;
class PopupVictory;
class PopupDefeat;
class PopupUnlockUnit;
class PopupCollection;
class PopupLuckyReward;
class PopupOfflineEarning;
class PopupFreeUnit;
class PopupOffer;
class PopupBoss;
class PopupGacha;

class PopupController : public BaseController {
 public:
  fc::Ref<game::PopupSetting> PopupSetting;
  fc::Ref<game::PopupRate> PopupRate;
  fc::Ref<game::PopupUpdateNewVersion> PopupUpdateNewVersion;
  fc::Ref<game::PopupNoInternet> PopupNoInternet;
  fc::Ref<game::PopupLoading> PopupLoading;
  fc::Ref<game::PopupAlert> PopupAlert;
  fc::Ref<game::PopupDebug> PopupDebug;
  fc::Ref<game::PopupVictory> PopupVictory;
  fc::Ref<game::PopupDefeat> PopupDefeat;
  fc::Ref<game::PopupUnlockUnit> PopupUnlockUnit;
  fc::Ref<game::PopupCollection> PopupCollection;
  fc::Ref<game::PopupLuckyReward> PopupLuckyReward;
  fc::Ref<game::PopupOfflineEarning> PopupOfflineEarning;
  fc::Ref<game::PopupFreeUnit> PopupFreeUnit;
  fc::Ref<game::PopupOffer> PopupOffer;
  fc::Ref<game::PopupBoss> PopupBoss;
  fc::Ref<game::PopupGacha> PopupGacha;
  // Full-screen popups waiting to be shown, oldest first.
  std::deque<fc::Ref<PopupFullScreen>> PopupQueue;
  // What to do when the queue is empty; set by the victory and defeat popups, never cleared.
  std::function<void()> FinalAction;

  // Shows the oldest queued popup (one that is gone is skipped), or runs FinalAction.
  void ProcessNext();
  // Deactivates every shown popup under the registry; no hide hook runs.
  void HideAll();
  // The popups under the registry, shown or not.
  std::vector<PopupBase*> AllPopups() const;
  // The object names of the shown popups, in hierarchy order.
  std::vector<std::string> ShownPopupNames() const;

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace game
