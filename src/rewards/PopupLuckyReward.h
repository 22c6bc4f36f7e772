// The lucky-reward popup: the gift's amount, paid after a rewarded ad; the gift is then hidden
// and the popup closes 1.5 s later. Closing it without the ad pays nothing, and the gift flies
// on from where it stopped.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "src/shell/PopupBase.h"

namespace fc {
class Button;
class GameObject;
class Text;
}  // namespace fc

namespace game {

class PopupLuckyReward : public PopupBase {
 public:
  static constexpr float kHideDelay = 1.5f;

  fc::Ref<fc::Text> gemValue;
  fc::Ref<fc::Button> collectButton;  // carries a ButtonAd
  fc::Ref<fc::GameObject> effect;

  void Show(int64_t gem);
  using PopupBase::Show;
  int64_t gem() const { return _gemValue; }

  // The button's action (public so that tests reach it like a tap does).
  void OnCollect();

 protected:
  void Start() override;

 private:
  void Pay();
  int64_t _gemValue = 0;
};

}  // namespace game
