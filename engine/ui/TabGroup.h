// Tabs selecting one of several panels: tapping a tab shows its panel and hides the others.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIEvent.h"

namespace fc {

class TabGroup : public Component {
 public:
  // Sprites put on a tab button's Image for the idle and the selected look; empty leaves it.
  std::string idleSprite;
  std::string selectedSprite;
  // At Start, selects the first tab when none is selected.
  bool selectFirstOnStart = true;
  UIEvent<int> onTabSelected;

  // Returns the tab's index. The panel may be null (a tab that only reports its selection).
  int AddTab(Button* tab, GameObject* panel);
  // Shows panel `index` and hides the others; -1 hides all. Out of range is logged and ignored.
  void Select(int index);
  int selectedIndex() const { return selected_; }
  int tabCount() const { return static_cast<int>(tabs_.size()); }
  Button* GetTab(int index) const;
  GameObject* GetPanel(int index) const;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  struct Tab {
    Ref<Button> button;
    Ref<GameObject> panel;
    int listener = 0;
  };
  std::vector<Tab> tabs_;
  int selected_ = -1;
};

}  // namespace fc
