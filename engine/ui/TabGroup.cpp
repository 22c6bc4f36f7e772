/*
 * Keeps tab buttons, their panels and the selected index in step. A tap on a tab, a call from code
 * and the first selection at Start all go through Select, which stores the index, updates panels
 * and sprites, and reports last. Listener ids are kept so that OnDestroy can take them off buttons
 * that are still there.
 */
#include "engine/ui/TabGroup.h"

#include "engine/core/Log.h"
#include "engine/ui/Image.h"

namespace fc {

int TabGroup::AddTab(Button* tab, GameObject* panel) {
  int index = static_cast<int>(tabs_.size());
  Tab t{Ref<Button>(tab), Ref<GameObject>(panel), 0};
  if (tab) {
    Ref<TabGroup> self(this);
    t.listener = tab->onClick.AddListener([self, index] {
      if (TabGroup* g = self.Get()) g->Select(index);
    });
  }
  tabs_.push_back(t);
  // selected_ can only name a tab already added, so a new panel starts hidden: the first gets
  // index 0 while selected_ is still -1.
  if (panel) panel->SetActive(selected_ == index);
  return index;
}

void TabGroup::Select(int index) {
  if (index < -1 || index >= tabCount()) {
    Log::Warningf("TabGroup \"{}\": no tab {} (it has {})", name(), index, tabCount());
    return;
  }
  bool changed = index != selected_;
  selected_ = index;
  for (int i = 0; i < tabCount(); ++i) {
    Tab& t = tabs_[static_cast<size_t>(i)];
    bool on = i == index;
    if (GameObject* p = t.panel.Get()) p->SetActive(on);
    if (Button* b = t.button.Get()) {
      const std::string& sprite = on ? selectedSprite : idleSprite;
      auto* img = dynamic_cast<Image*>(b->targetGraphic.Get());
      if (!img) img = b->gameObject()->GetComponent<Image>();
      if (img && !sprite.empty()) img->sprite = sprite;
    }
  }
  // Selecting the current tab again reapplies panels and sprites but sends no event.
  if (changed) onTabSelected.Invoke(index);
}

Button* TabGroup::GetTab(int index) const {
  return index >= 0 && index < tabCount() ? tabs_[static_cast<size_t>(index)].button.Get()
                                          : nullptr;
}

GameObject* TabGroup::GetPanel(int index) const {
  return index >= 0 && index < tabCount() ? tabs_[static_cast<size_t>(index)].panel.Get() : nullptr;
}

void TabGroup::Start() {
  if (selectFirstOnStart && selected_ < 0 && !tabs_.empty()) Select(0);
}

void TabGroup::OnDestroy() {
  for (auto& t : tabs_)
    if (Button* b = t.button.Get()) b->onClick.RemoveListener(t.listener);
}

}  // namespace fc
