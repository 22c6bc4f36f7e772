/*
 * Holds the on/off state of toggles and the rule that turning one on turns off the rest of its
 * group. Taps and code both end in Set, which stores the state, shows it, lets the group act and
 * only then calls the toggle's own listeners.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/ui/EventSystem.h"

namespace fc {

void Toggle::Awake() {
  Selectable::Awake();
  ShowGraphic();
}

void Toggle::Start() {
  Selectable::Start();
  ShowGraphic();
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.Get()) g->Unregister(this);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) return;
  isOn_ = on;
  ShowGraphic();
  // Only turning on reaches the group, so the toggles it turns off do not call back into it. Their
  // listeners are told even when this change is silent.
  if (on)
    if (ToggleGroup* g = group_.Get()) g->NotifyToggleOn(this);
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (group_.Get() == group) return;
  if (ToggleGroup* old = group_.Get()) old->Unregister(this);
  group_ = group;
  if (group) {
    group->Register(this);
    // Joining while on counts as turning on: if A is on in the group and B joins already on, A
    // goes off.
    if (isOn_) group->NotifyToggleOn(this);
  }
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  ToggleGroup* g = group_.Get();
  // Binds taps only; SetIsOn(false) from code can still leave the group with none on.
  if (isOn_ && g && !g->allowSwitchOff) return;
  SetIsOn(!isOn_);  // may destroy the toggle: nothing of it is used after
  if (EventSystem* events = EventSystem::current()) events->onControlClicked.Invoke();
}

void ToggleGroup::Register(Toggle* t) {
  if (std::none_of(toggles_.begin(), toggles_.end(),
                   [t](const Ref<Toggle>& r) { return r.Get() == t; }))
    toggles_.push_back(Ref<Toggle>(t));
}

void ToggleGroup::Unregister(Toggle* t) {
  // Entries whose toggle is gone are swept out as well.
  std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.Get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on) {
  // A copy: listeners of the toggles turned off may change the group.
  std::vector<Ref<Toggle>> all = toggles_;
  for (auto& r : all)
    if (Toggle* t = r.Get(); t && t != on && t->isOn()) t->SetIsOn(false);
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(),
                     [](const Ref<Toggle>& r) { return r && r->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& r : toggles_)
    if (Toggle* t = r.Get(); t && t->isOn()) out.push_back(t);
  return out;
}

void ToggleGroup::SetAllTogglesOff() {
  // Copied because listeners run by SetIsOn may change the group during the loop.
  std::vector<Ref<Toggle>> all = toggles_;
  for (auto& r : all)
    if (Toggle* t = r.Get()) t->SetIsOn(false);
}

}  // namespace fc
