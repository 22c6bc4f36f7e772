/*
 * Rebuilds both collection pages at each opening, with an open or a locked card for a unit level
 * according to the save's unlocked lists. Show fills the pages before the base class shows the
 * popup, so the cards match the current progress; _opened lets only the first opening choose a
 * tab.
 */
#include "src/rewards/PopupCollection.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "src/battle/UnitManager.h"
#include "src/player/DataManager.h"
#include "src/rewards/TabGroup.h"
#include "src/rewards/UnitCard.h"

namespace game {

namespace {

// Destruction has to be immediate: the loop ends only because childCount falls with each pass.
void DestroyChildren(fc::GameObject* g) {
  if (!g) return;
  while (g->childCount() > 0) fc::GameObject::DestroyImmediate(g->GetChild(g->childCount() - 1));
}

}  // namespace

void PopupCollection::Show() {
  InitTab();
  PopupFullScreen::Show();
  if (!_opened && BeastTabButton) BeastTabButton->Select();
  _opened = true;
}

void PopupCollection::Clear() {
  DestroyChildren(BeastTabContent.Get());
  DestroyChildren(HumanTabContent.Get());
}

void PopupCollection::InitTab() {
  Clear();
  FillPage(Race::Melee, BeastTabContent.Get());
  FillPage(Race::Ranger, HumanTabContent.Get());
}

void PopupCollection::FillPage(Race race, fc::GameObject* content) {
  const UnitManager* roster = UnitManager::Instance();
  if (!content || !roster) return;
  const SaveGameData& save = *DataManager::Instance().SaveGameData;
  const std::vector<int32_t>& unlocked =
      race == Race::Melee ? save.beastUnlocked : save.humanUnlocked;
  const int count = roster->LevelCount(race);
  // At least one column, because the card index is divided by this number below.
  const int cols = std::max(1, columns);
  for (int i = 0; i < count; ++i) {
    UnitTemplatePtr unit = roster->GetUnit(i, race);
    if (!unit) continue;
    const bool open = std::find(unlocked.begin(), unlocked.end(), i) != unlocked.end();
    UnitStatPtr stat = roster->GetUnitStat(i, race);
    fc::GameObject* card = nullptr;
    // An unlocked level without stats gets the locked card, since UnitCard is filled from them.
    if (open && stat) {
      card = unlockCardTemplate ? unlockCardTemplate.Instantiate(content) : nullptr;
      if (auto* c = card ? card->GetComponent<UnitCard>() : nullptr) c->Init(*unit, *stat);
    } else {
      card = lockCardTemplate ? lockCardTemplate.Instantiate(content) : nullptr;
      if (auto* c = card ? card->GetComponent<UnitCardLocked>() : nullptr) c->Init(*unit);
    }
    if (!card) continue;
    card->SetName(std::string(open ? "UnitCard_" : "UnitCardLocked_") + RaceName(race) + "_" +
                  std::to_string(i));
    if (auto* rt = fc::RectTransform::Of(card)) {
      rt->anchorMin = rt->anchorMax = {0.f, 1.f};
      // The cell follows the level, so a skipped level leaves a gap. With 3 columns, level 4 lands
      // in column 1, row 1: its anchored position is 1.5 pitches right and 1.5 down from the top
      // left corner.
      rt->anchoredPosition = {cardPitch.x * (static_cast<float>(i % cols) + 0.5f),
                              -cardPitch.y * (static_cast<float>(i / cols) + 0.5f)};
    }
  }
}

}  // namespace game
