// Tabs of a popup: each TabButton registers with its TabGroup before its first frame, and a
// press shows the button's page after the group has hidden every page and put every button's
// picture back to idle; the pressed button then wears the selected picture.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "src/util/BaseController.h"

namespace fc {
class Button;
class GameObject;
class Image;
}  // namespace fc

namespace game {

class TabButton;

class TabGroup : public BaseController {
 public:
  std::vector<fc::Ref<TabButton>> tabButtons;  // filled as the buttons register
  std::string tabIdle;                         // the buttons' two pictures (sprite names)
  std::string tabSelected;
  fc::Ref<TabButton> selectedTab;

  void Subscribe(TabButton* button);
  void OnTabSelected(TabButton* button);
  // Every registered button idle, and its page hidden.
  void ResetTabs();
};

class TabButton : public BaseController {
 public:
  fc::Ref<TabGroup> tabGroup;
  fc::Ref<fc::Image> background;  // its own picture, found before its first frame
  fc::Ref<fc::GameObject> tabContent;

  // The press: the group's selection, then this button's page shown.
  void Select();
  // Finds the picture and registers with the group; runs once (at Awake, or earlier when the
  // group is asked to select a tab before this button woke).
  void Register();

 protected:
  void Awake() override;
  void Start() override;

 private:
  bool _registered = false;
};

}  // namespace game
