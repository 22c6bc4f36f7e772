// A short message with an OK button: the only way the player hears of a refused request. Its
// close never asks for an interstitial.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "src/shell/PopupBase.h"

namespace fc {
class Button;
class Text;
}  // namespace fc

namespace game {

class PopupAlert : public PopupBase {
 public:
  // The messages the game shows through it.
  static constexpr const char* kAdsNotReady = "Ads not ready, please try again later!";
  static constexpr const char* kNotEnoughMoney = "Not enough money";
  static constexpr const char* kNoMoreSpace = "No more space left";
  static constexpr const char* kCantCreateUnit = "Can't create unit";
  static constexpr const char* kCantReceiveFreeUnit = "Can't receive free unit";
  static constexpr const char* kCantBuyMoreUnit = "Can't buy more unit";
  static constexpr const char* kCannotSave =
      "Your progress cannot be saved right now. The game keeps trying; if your device is full, "
      "free some space.";
  static constexpr const char* kSavingAgain = "Your progress is being saved again.";

  fc::Ref<fc::Text> DescText;
  fc::Ref<fc::Button> BtnOk;

  using PopupBase::Show;
  // Sets the message, then shows.
  void Show(const std::string& msg);
  bool StaysOnTop() const override { return true; }

 protected:
  void Start() override;
};

}  // namespace game
