// The collection: per race a page of cards, one for every unit level, a full card for a level
// unlocked and a dark silhouette for one still locked; two tabs switch between the Melee and the
// Ranger page. The cards are rebuilt at every show.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/math/Math.h"
#include "src/player/Race.h"
#include "src/shell/PopupFullScreen.h"

namespace fc {
class GameObject;
}

namespace game {

class TabButton;

class PopupCollection : public PopupFullScreen {
 public:
  fc::Ref<fc::GameObject> BeastTab;
  fc::Ref<fc::GameObject> HumanTab;
  fc::Ref<TabButton> BeastTabButton;
  fc::Ref<TabButton> HumanTabButton;
  fc::Ref<fc::GameObject> BeastTabContent;
  fc::Ref<fc::GameObject> HumanTabContent;
  fc::Prefab unlockCardTemplate;  // builds a card with a UnitCard
  fc::Prefab lockCardTemplate;    // builds a card with a UnitCardLocked
  // The cards' grid: columns, and the distance from one card's centre to the next. The first
  // card sits at the container's top left.
  int columns = 4;
  fc::Vec2 cardPitch{240.f, 380.f};

  // InitTab, then the full-screen show; the first show selects the Melee page.
  void Show() override;
  // Rebuilds both pages from the roster and the unlocked levels.
  void InitTab();
  // Destroys every card of both pages at once.
  void Clear();

 private:
  void FillPage(Race race, fc::GameObject* content);
  bool _opened = false;
};

}  // namespace game
