// The companion object of every level scene: the transition panel and its fades, the victory
// confetti, the unit-creation effect, the two rewarded-ad buy buttons and the offer anchors.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/math/Math.h"

namespace fc {
class Button;
class GameObject;
class RectTransform;
}  // namespace fc

namespace game {

class WinConfettiEffect;

class LevelBase : public fc::Component {
 public:
  static constexpr float kFadeDuration = 0.5f;
  // FadeIn opens the panel to this many times its size (past every screen edge).
  static constexpr float kFadeInScale = 20.f;

  fc::Ref<fc::RectTransform> PanelLoader;
  fc::Ref<game::WinConfettiEffect> WinConfettiEffect;
  fc::Prefab createUnitEffect;  // may be empty
  fc::Ref<fc::Button> buyRangerAd;
  fc::Ref<fc::Button> buyMeleeAd;
  fc::Ref<fc::GameObject> meleeOffer;
  fc::Ref<fc::GameObject> rangerOffer;

  // Shows the panel and opens it past the screen, then hides it.
  void FadeIn();
  // Shows the panel and closes it to nothing; it stays shown.
  void FadeOut();

  fc::Vec2 sizeDelta() const { return _sizeDelta; }

 protected:
  void Start() override;

 private:
  fc::Vec2 _sizeDelta{0.f};
};

}  // namespace game
