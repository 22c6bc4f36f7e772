/*
 * Shows and hides a popup by toggling its object's active flag, and keeps the stacking order among
 * siblings. The close button goes through OnCloseClicked: the optional interstitial request, then
 * CloseCallback, then Hide, which runs HideCallback. Calling Hide directly skips the first two
 * steps.
 */
#include "src/shell/PopupBase.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "src/services/ISCONST.h"
#include "src/shell/MainController.h"
#include "src/shell/UIGameController.h"

namespace game {

void PopupBase::Awake() { _transform = &transform(); }

void PopupBase::Start() {
  if (!BtnClose) return;
  fc::Ref<PopupBase> self(this);
  BtnClose->onClick.AddListener([self] {
    if (self) self->OnCloseClicked();
  });
}

void PopupBase::OnCloseClicked() {
  if (ISCONST::Get().RemoteConfig.ShowInterWhenClickButton && showInterWhenClose) {
    auto* main = MainController();
    if (main && main->UIGame) main->UIGame->ShowInterAds("Close" + ClassName());
  }
  InvokeAction(CloseCallback);
  Hide();
}

void PopupBase::Show() {
  gameObject()->SetActive(true);
  BringToFront();
  if (!MainObj) return;
  fc::KillTweensOf(MainObj.Get());
  // A punch killed midway can leave the panel at an odd scale; resetting to 1 gives the new punch
  // a known base.
  MainObj->transform().SetLocalScale(fc::Vec3(1.f));
  fc::PunchScale(MainObj.Get(), fc::Vec3(0.1f, 0.1f, 1.f), 0.3f, 5, 1.f)
      ->SetEase(fc::Ease::OutBounce);
}

void PopupBase::BringToFront() {
  fc::GameObject* self = gameObject();
  self->SetAsLastSibling();
  fc::GameObject* parent = self->parent();
  if (StaysOnTop() || !parent) return;
  // Collected first and moved afterwards, because SetAsLastSibling changes the child order the
  // loop indexes. With [A, alert, self] after the move above, the result is [A, self, alert].
  std::vector<fc::GameObject*> onTop;
  for (size_t i = 0; i < parent->childCount(); ++i) {
    fc::GameObject* sibling = parent->GetChild(i);
    if (sibling == self || !sibling->activeSelf()) continue;
    for (PopupBase* popup : sibling->GetComponents<PopupBase>())
      if (popup->StaysOnTop()) {
        onTop.push_back(sibling);
        break;
      }
  }
  for (fc::GameObject* sibling : onTop) sibling->SetAsLastSibling();
}

void PopupBase::Hide() {
  // Deactivated before the callback, so HideCallback already sees the popup as hidden and can show
  // it again.
  gameObject()->SetActive(false);
  InvokeAction(HideCallback);
}

bool PopupBase::IsShown() const { return gameObject()->activeInHierarchy(); }

std::string PopupBase::ClassName() const {
  const std::type_info& type = typeid(*this);
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. "game::PopupBoss"
  // is then cut after its last "::" to "PopupBoss".
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

}  // namespace game
