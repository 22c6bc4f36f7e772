// The gems earned while the player was away: collect the plain amount, or the amount times
// `gemOfflineMultiplyByWatchAd` after a rewarded ad. Closing the popup forfeits the amount.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "src/shell/PopupBase.h"

namespace fc {
class Button;
class Text;
}  // namespace fc

namespace game {

class PopupOfflineEarning : public PopupBase {
 public:
  fc::Ref<fc::Text> gemOfflineText;
  fc::Ref<fc::Button> collectButton;
  fc::Ref<fc::Button> collectMoreButton;  // carries a ButtonAd
  fc::Ref<fc::Text> collectMoreText;

  void Show(int64_t gemOffline);
  using PopupBase::Show;
  int64_t gemOffline() const { return _gemOffline; }

  // The button actions (public so that tests reach them like a tap does).
  void OnCollect();
  void OnCollectMore();

 protected:
  void Start() override;

 private:
  void Pay(int64_t amount, bool watchedAd);
  int64_t _gemOffline = 0;
};

}  // namespace game
