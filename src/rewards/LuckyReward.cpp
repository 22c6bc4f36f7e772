/*
 * Flies a gift along one endlessly looping sequence and turns a tap on it into a popup. Show fixes
 * the gem amount and restarts the flight; Update tests the first touch against the gift's place on
 * screen and passes a hit to OnTap, which pauses the sequence and leaves the popup's hide callback
 * to resume it. Show and RestartAndStop both go through EnsureSequence, so either may come first.
 */
#include "src/rewards/LuckyReward.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/EventSystem.h"
#include "src/audio/AudioController.h"
#include "src/data/GameConfig.h"
#include "src/data/GemManager.h"
#include "src/rewards/PopupLuckyReward.h"
#include "src/shell/MainController.h"
#include "src/shell/PopupController.h"
#include "src/util/MyFunc.h"

namespace game {

void LuckyReward::Awake() {
  _mainController = MainController();
  _isHasMainController = static_cast<bool>(_mainController);
}

void LuckyReward::OnDestroy() {
  // The sequence loops without end and has auto-kill off, so it has to be ended by hand before the
  // gift goes.
  if (_sequence) _sequence->Kill();
  _sequence.reset();
  BaseController::OnDestroy();
}

void LuckyReward::EnsureSequence() {
  if (_sequence && _sequence->IsActive()) return;
  // Made at the first use rather than before the first frame: the gift is built hidden, and the
  // level start rewinds it before it was ever shown.
  gameObject()->transform().SetPosition(from);
  _sequence = fc::Sequence();
  _sequence->Append(fc::Move(gameObject(), to, flightDuration)->SetEase(fc::Ease::Linear).Ptr())
      .AppendInterval(static_cast<float>(GameConfig::Instance().delayBetweenRewardWave));
  _sequence->SetLoops(-1, fc::LoopType::Restart).SetAutoKill(false);
  _sequence->Pause();
}

void LuckyReward::Show() {
  gameObject()->SetActive(true);
  // Fetched once per showing and kept, so the popup opens with the same amount the label shows.
  _gemReceive = GemManager::Instance().GetLuckyRewardGem();
  if (reward) reward->text = "+" + MyFunc::FormatMoney(_gemReceive);
  EnsureSequence();
  _sequence->Restart();
}

void LuckyReward::Pause() {
  if (_sequence) _sequence->Pause();
}

void LuckyReward::RestartAndStop() {
  EnsureSequence();
  _sequence->Restart();
  _sequence->Pause();
  // Set by hand so that the gift stands at the start whatever the sequence last wrote.
  gameObject()->transform().SetPosition(from);
}

void LuckyReward::Stop() { gameObject()->SetActive(false); }

bool LuckyReward::IsFlying() const {
  // False while the flight is paused, so Update ignores further taps under an open popup. The rest
  // between flights still counts as flying, as the interval is part of the sequence.
  return gameObject()->activeInHierarchy() && _sequence && _sequence->IsPlaying();
}

bool LuckyReward::ScreenPosition(fc::Vec3* out) const {
  fc::Camera* cam = fc::Camera::main();
  if (!cam) return false;
  fc::Vec3 s = cam->WorldToScreenPoint(gameObject()->transform().position());
  if (s.z <= 0.f) return false;
  if (out) *out = s;
  return true;
}

bool LuckyReward::HitBy(fc::Vec2 screenPoint) const {
  fc::Vec3 s;
  if (!ScreenPosition(&s)) return false;
  // Scales with the screen height alone: at 960 pixels the radius is 130 * 960 / 1920 = 65.
  const float radius = kTapRadius * static_cast<float>(fc::Screen::height()) / 1920.f;
  const fc::Vec2 d = screenPoint - fc::Vec2(s.x, s.y);
  return d.x * d.x + d.y * d.y <= radius * radius;
}

void LuckyReward::Update() {
  if (!IsFlying() || fc::Input::touchCount() == 0) return;
  const fc::Touch& touch = fc::Input::GetTouch(0);
  if (touch.phase != fc::TouchPhase::Began || !HitBy(touch.position)) return;
  // A finger on a button of the interface over the gift presses the button, not the gift.
  if (auto* events = fc::EventSystem::current(); events && events->IsPointerOverGameObject())
    return;
  OnTap();
}

void LuckyReward::OnTap() {
  if (!_isHasMainController || !_mainController) return;
  Pause();
  if (auto* audio = Context().AudioController.Get()) audio->PlayOneShot("Audios/LuckyReward", 1.f);
  PopupController* popups = _mainController->Popup.Get();
  PopupLuckyReward* popup = popups ? popups->PopupLuckyReward.Get() : nullptr;
  if (!popup) return;
  fc::Ref<LuckyReward> self(this);
  // Set before Show. The gift or its sequence may be gone when the popup hides, so both are
  // checked.
  popup->HideCallback = [self] {
    if (self && self->_sequence) self->_sequence->Play();
  };
  popup->Show(_gemReceive);
}

}  // namespace game
