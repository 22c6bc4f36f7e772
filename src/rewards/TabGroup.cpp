/*
 * Keeps a popup's buttons in one list and swaps their pages. A press makes sure the button is
 * registered, has the group reset the listed tabs, and then turns the button's own page on.
 */
#include "src/rewards/TabGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace game {

void TabGroup::Subscribe(TabButton* button) {
  if (!button) return;
  // A button already listed is skipped, so repeated calls leave one entry.
  if (std::find(tabButtons.begin(), tabButtons.end(), fc::Ref<TabButton>(button)) !=
      tabButtons.end())
    return;
  tabButtons.emplace_back(button);
}

void TabGroup::ResetTabs() {
  for (auto& tab : tabButtons) {
    if (!tab) continue;
    if (tab->background) tab->background->sprite = tabIdle;
    if (tab->tabContent) tab->tabContent->SetActive(false);
  }
}

void TabGroup::OnTabSelected(TabButton* button) {
  ResetTabs();
  // A null button leaves the listed tabs idle and nothing selected.
  selectedTab = button;
  if (button && button->background) button->background->sprite = tabSelected;
}

void TabButton::Register() {
  if (_registered) return;
  // Set even when tabGroup is null, so the group must be assigned before the first call.
  _registered = true;
  if (!background) background = gameObject()->GetComponent<fc::Image>();
  if (tabGroup) tabGroup->Subscribe(this);
}

void TabButton::Awake() {
  // Registered at once, so a group asked to select before the first frame knows every button
  // that has woken.
  Register();
}

void TabButton::Start() {
  fc::Ref<TabButton> self(this);
  if (auto* b = gameObject()->GetComponent<fc::Button>())
    b->onClick.AddListener([self] {
      if (self) self->Select();
    });
}

void TabButton::Select() {
  Register();
  if (tabGroup) tabGroup->OnTabSelected(this);
  // Must follow the group's call, which has just hidden this page too.
  if (tabContent) tabContent->SetActive(true);
}

}  // namespace game
