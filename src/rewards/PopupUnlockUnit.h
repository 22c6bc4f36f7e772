// Announces a unit level made for the first time: "NEW MELEE" or "NEW RANGER", the unit's
// avatar, name, damage and health, and a gem bonus (the level's lucky amount) for a rewarded ad.
// Closing it gives nothing; the level stays unlocked either way.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "src/shell/PopupFullScreen.h"

namespace fc {
class Button;
class Image;
class Text;
}  // namespace fc

namespace game {

struct UnitTemplate;
struct UnitStat;

class PopupUnlockUnit : public PopupFullScreen {
 public:
  // The bonus is paid this long after the ad's reward, once the popup is gone.
  static constexpr float kBonusDelay = 1.f;
  // The value the flying coins stand for (ten coins).
  static constexpr int kCoinEffectValue = 50;

  fc::Ref<fc::Text> title;
  fc::Ref<fc::Image> unitAvatar;
  fc::Ref<fc::Text> unitName;
  fc::Ref<fc::Text> unitDamage;
  fc::Ref<fc::Text> unitHealth;
  fc::Ref<fc::Button> buttonGold;  // carries a ButtonAd
  fc::Ref<fc::Text> buttonGoldText;

  using PopupFullScreen::Show;
  // Announces the unit level of `unit` with `stat`: fills and opens the popup.
  void Show(const UnitTemplate& unit, const UnitStat& stat);
  int64_t gemBonus() const { return _gemBonus; }

  // The bonus button's action (public so that tests reach it as a tap does).
  void OnBonus();

 protected:
  void Start() override;

 private:
  int64_t _gemBonus = 0;
};

}  // namespace game
