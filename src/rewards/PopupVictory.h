// The victory popup: pays the level's gems, the base amount with the collect button or the
// amount times the wheel's multiplier with the spin button (free the very first time, then for
// a rewarded ad), and then runs the registry's final action.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "src/shell/PopupFullScreen.h"

namespace fc {
class Button;
class GameObject;
class Text;
}  // namespace fc

namespace game {

class ButtonAd;
class FortuneWheel;
class CrossPromoContainer;
struct FortuneWheelConfig;

class PopupVictory : public PopupFullScreen {
 public:
  static constexpr float kCollectDelay = 1.f;
  static constexpr float kSpinDelay = 1.5f;
  static constexpr float kCountUpTime = 0.5f;

  fc::Ref<fc::Text> gemEarnInLevelText;
  fc::Ref<fc::Text> watchAdsGemText;
  fc::Ref<fc::Button> skipButton;
  fc::Ref<fc::Button> moreGemButton;  // carries a ButtonAd
  fc::Ref<fc::GameObject> adIcon;
  fc::Ref<fc::GameObject> effect;
  fc::Ref<fc::GameObject> effect2;
  fc::Ref<game::FortuneWheel> fortuneWheel;
  fc::Ref<fc::GameObject> tutorial;  // guides the first spin; shown by SetUIFirstTime
  fc::Ref<fc::GameObject> crossPromoContainer;
  // The strip on crossPromoContainer, when the popup has one.
  fc::Ref<CrossPromoContainer> crossPromo;
  int64_t GemEarn = 0;
  int32_t Multiply = 1;
  std::string PosName = "WinLevel";

  virtual void Show(bool isBossMode);
  using PopupFullScreen::Show;
  void Setup(int64_t gem);
  void SetUpGem(int64_t gem);
  int64_t GetGemNormal() const { return GemEarn; }
  int64_t GetGemAds() const { return GemEarn * Multiply; }
  void ShowEffect();
  void SetUIFirstTime();
  virtual void DisableButton();
  virtual void EnableButton();

  // The button actions (public so that a scene and tests reach them like a tap does).
  void OnCollect();
  void OnSpin();

 protected:
  void Start() override;
  // The payout and final action of this popup's kind.
  virtual int64_t RewardFor(bool isBossMode) const;
  virtual void SetFinalAction(bool isBossMode);
  // The final action after a boss fight (won or lost) and after any defeat: this level's boss
  // offer is recorded as closed (once) and the level is played again.
  static void RecordBossOfferClosedAndRestart();
  void AfterShow(bool isBossMode);
  void CountUpAndPay(int64_t amount);
  void PlayCoinSound() const;
  void LogEarn(int64_t amount) const;
};

}  // namespace game
