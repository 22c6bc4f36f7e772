/*
 * Animates a level's transition panel by tweening its size, with Start recording the resting size
 * before it plays the opening.
 */
#include "src/battle/LevelBase.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

namespace game {

void LevelBase::Start() {
  if (!PanelLoader) return;
  PanelLoader->gameObject()->SetActive(false);
  // FadeIn multiplies this size, so it must be read first: a panel 100 wide opens to 2000.
  _sizeDelta = PanelLoader->sizeDelta;
  FadeIn();
}

void LevelBase::FadeIn() {
  fc::RectTransform* panel = PanelLoader.Get();
  if (!panel) return;
  panel->gameObject()->SetActive(true);
  fc::KillTweensOf(panel);
  fc::Ref<fc::RectTransform> ref(panel);
  fc::Size(panel, _sizeDelta * kFadeInScale, kFadeDuration)->OnComplete([ref] {
    if (ref) ref->gameObject()->SetActive(false);
  });
}

void LevelBase::FadeOut() {
  fc::RectTransform* panel = PanelLoader.Get();
  if (!panel) return;
  panel->gameObject()->SetActive(true);
  // An opening tween still running would keep writing the size against this one.
  fc::KillTweensOf(panel);
  fc::Size(panel, fc::Vec2(0.f), kFadeDuration);
}

}  // namespace game
