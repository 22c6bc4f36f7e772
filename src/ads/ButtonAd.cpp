#include "src/ads/ButtonAd.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

namespace game {

namespace {
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

const int ButtonAd::LoadingParameter = fc::Animator::StringToHash("Loading");
const int ButtonAd::PingPongParameter = fc::Animator::StringToHash("PingPong");

void ButtonAd::SetAnimator(fc::Animator* animator) { _animator = animator; }

void ButtonAd::OnEnable() {
  // Hiding the button stops its pending load-done, so a button hidden while loading would come
  // back non-interactable with nothing left to turn it on: showing it makes it idle in full.
  if (_isLoading) {
    if (_animator) _animator->SetBool(LoadingParameter, false);
    if (button) button->interactable = true;
  }
  _isLoading = false;
  if (isPingPong && _animator) _animator->SetBool(PingPongParameter, true);
}

void ButtonAd::SetLoading() {
  fc::Log::Info(std::string("Set Loading: ") + TrueFalse(_isLoading) + " " +
                TrueFalse(button && button->interactable));
  if (_animator) _animator->SetBool(LoadingParameter, true);
  _isLoading = true;
  if (button) button->interactable = false;
}

void ButtonAd::SetLoadDone() {
  if (!gameObject()->activeInHierarchy()) return;
  Invoke([this] { LoadDone(); }, kLoadDoneDelay);
}

void ButtonAd::LoadDone() {
  fc::Log::Info(std::string("Set Load Done: ") + TrueFalse(_isLoading) + " " +
                TrueFalse(button && button->interactable));
  if (!_isLoading) return;
  if (_animator) _animator->SetBool(LoadingParameter, false);
  if (button) button->interactable = true;
  _isLoading = false;
}

}  // namespace game
