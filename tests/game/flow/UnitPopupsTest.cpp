// The free-unit choice, the unlock announcement and the collection in the started game with its
// real level scenes: Claim waits for a race, the chosen race is placed and the gift recorded,
// a full board is told; a unit level is announced once with its name and stats and its bonus
// is paid after the ad; the collection shows full and locked cards per race, rebuilt at every
// show, on tabs that hide each other's page.
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/battle/GameController.h"
#include "src/battle/UnitManager.h"
#include "src/rewards/PopupCollection.h"
#include "src/rewards/PopupFreeUnit.h"
#include "src/rewards/PopupUnlockUnit.h"
#include "src/rewards/TabGroup.h"
#include "src/rewards/UnitAutomation.h"
#include "src/rewards/UnitCard.h"
#include "src/services/ISCONST.h"
#include "src/shell/PopupAlert.h"
#include "src/util/MyFunc.h"
#include "tests/game/flow/FlowFixture.h"

namespace game::test {
namespace {

struct UnitPopups : ::testing::Test {
  void SetUp() override {
    f = std::make_unique<FlowRun>(store, true);
    f->StartGame();
    ASSERT_TRUE(Game());
    f->Popups().HideAll();
  }
  void TearDown() override { ISCONST::Get().Debugging.EnableSkipReward = false; }
  GameController* Game() { return f->run.Main()->Game.Get(); }
  SaveGameData& Save() { return *f->run.Data().SaveGameData; }
  int Players(Race race) {
    int n = 0;
    for (const auto& [cell, unit] : Save().Units) n += unit.race == race;
    return n;
  }
  std::string Alert() {
    auto& alert = *f->Popups().PopupAlert;
    return alert.IsShown() ? alert.DescText->text : "";
  }
  fc::MemoryStore store;
  std::unique_ptr<FlowRun> f;
};

TEST_F(UnitPopups, FreeUnitClaimsTheLastChosenRace) {
  f->run.Data().UserData->SetCurrentLevel(5);
  PopupFreeUnit& popup = *f->Popups().PopupFreeUnit;
  popup.Show();
  f->run.Frames(1);
  ASSERT_TRUE(popup.IsShown());
  EXPECT_TRUE(f->run.log().Contains("=== Game Controller Is Playing? False"));
  EXPECT_FALSE(popup.claimButton->interactable);
  EXPECT_FALSE(popup.meleeSelectedFrame->activeSelf());
  EXPECT_FALSE(popup.rangerSelectedFrame->activeSelf());
  ASSERT_TRUE(f->run.Tap("PopupFreeUnit_rangerUnit").value("ok", false));
  EXPECT_TRUE(popup.rangerSelectedFrame->activeSelf());
  ASSERT_TRUE(f->run.Tap("PopupFreeUnit_meleeUnit").value("ok", false));
  EXPECT_TRUE(popup.meleeSelectedFrame->activeSelf());
  EXPECT_FALSE(popup.rangerSelectedFrame->activeSelf());
  const int melee = Players(Race::Melee), ranger = Players(Race::Ranger);
  ASSERT_TRUE(f->run.Tap("PopupFreeUnit_claimButton").value("ok", false));
  EXPECT_EQ(Players(Race::Melee), melee + 1);
  EXPECT_EQ(Players(Race::Ranger), ranger);
  EXPECT_FALSE(popup.IsShown());
  EXPECT_EQ(Save().lastFreeUnitLevel, 5);
  EXPECT_NE(store.Get("SaveGameData").value_or("").find("\"lastFreeUnitLevel\":5"),
            std::string::npos);
}

TEST_F(UnitPopups, FreeUnitWithTheBoardFullIsNotShownAndAFullClaimIsTold) {
  PopupFreeUnit& popup = *f->Popups().PopupFreeUnit;
  popup.Show();
  popup.Select(Race::Ranger);
  while (Game()->TryBuyUnit(0, Race::Melee)) {
  }
  f->Popups().HideAll();
  popup.PopupBase::Show();  // still open from before the board filled
  popup.OnClaim();
  EXPECT_FALSE(popup.IsShown());
  EXPECT_EQ(Alert(), PopupAlert::kCantReceiveFreeUnit);
  EXPECT_EQ(Save().lastFreeUnitLevel, 0);
  f->Popups().HideAll();
  popup.Show();
  EXPECT_FALSE(popup.IsShown());
}

TEST_F(UnitPopups, AUnitLevelIsAnnouncedOnceWithItsStatsAndItsBonusPaysAfterTheAd) {
  PopupUnlockUnit& popup = *f->Popups().PopupUnlockUnit;
  ASSERT_NE(Game()->CreateUnit(3, Race::Ranger, {0, 0, 0}, Team::Player, true), nullptr);
  ASSERT_TRUE(popup.IsShown());
  EXPECT_EQ(popup.title->text, "NEW RANGER");
  EXPECT_EQ(popup.unitName->text, "Hunter");
  const UnitStat& stat = *UnitManager::Instance()->GetUnitStat(3, Race::Ranger);
  EXPECT_EQ(popup.unitDamage->text, MyFunc::FormatMoney(stat.damage));
  EXPECT_EQ(popup.unitHealth->text, MyFunc::FormatMoney(stat.health));
  EXPECT_EQ(popup.unitAvatar->sprite, "Avatars/Ranger_3");
  EXPECT_GT(popup.gemBonus(), 0);
  EXPECT_EQ(popup.buttonGoldText->text, MyFunc::FormatMoney(popup.gemBonus()));
  EXPECT_EQ(CollectionState()["Ranger"], (nlohmann::json{0, 3}));

  // The same level again announces nothing.
  f->Popups().HideAll();
  Game()->CreateUnit(3, Race::Ranger, {0, 0, 0}, Team::Player, true);
  EXPECT_FALSE(popup.IsShown());
  EXPECT_EQ(CollectionState()["Ranger"], (nlohmann::json{0, 3}));

  // A new Melee level, and its bonus for a rewarded ad: paid 1 s after the popup hides.
  Game()->CreateUnit(1, Race::Melee, {0, 0, 0}, Team::Player, true);
  EXPECT_EQ(popup.title->text, "NEW MELEE");
  ISCONST::Get().Debugging.EnableSkipReward = true;
  const int64_t gem = f->run.Data().UserData->Gem(), bonus = popup.gemBonus();
  ASSERT_TRUE(f->run.Tap("PopupUnlockUnit_buttonGold").value("ok", false));
  EXPECT_FALSE(popup.IsShown());
  EXPECT_EQ(f->run.Data().UserData->Gem(), gem);
  f->run.Seconds(1.1);
  EXPECT_EQ(f->run.Data().UserData->Gem(), gem + bonus);
}

TEST_F(UnitPopups, CollectionShowsFullAndLockedCardsRebuiltAtEveryShow) {
  PopupCollection& popup = *f->Popups().PopupCollection;
  auto cards = [&](fc::GameObject* content, bool locked) {
    int n = 0;
    for (size_t i = 0; i < content->childCount(); ++i) {
      fc::GameObject* c = content->GetChild(i);
      n += locked ? c->GetComponent<UnitCardLocked>() != nullptr
                  : c->GetComponent<UnitCard>() != nullptr;
    }
    return n;
  };
  const int levels = UnitManager::Instance()->LevelCount(Race::Melee);
  f->run.Seconds(1);  // the HUD pops its buttons in after the level start
  auto open = f->run.Tap("UIGame_BtnCollection");
  ASSERT_TRUE(open.value("ok", false)) << open.dump();
  ASSERT_TRUE(popup.IsShown());
  // A new record: level 0 unlocked on each page, every other level locked.
  for (fc::GameObject* content : {popup.BeastTabContent.Get(), popup.HumanTabContent.Get()}) {
    EXPECT_EQ(cards(content, false), 1);
    EXPECT_EQ(cards(content, true), levels - 1);
  }
  auto* first = popup.BeastTabContent->GetChild(0)->GetComponent<UnitCard>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->unitName->text, "Nibbler");
  EXPECT_EQ(first->avatar->sprite, "Avatars/Melee_0");
  auto* locked = popup.HumanTabContent->GetChild(4)->GetComponent<UnitCardLocked>();
  ASSERT_NE(locked, nullptr);
  EXPECT_EQ(locked->avatar->sprite, "Avatars/Locked/Ranger_4");
  // The Melee page is the one shown when the collection first opens.
  EXPECT_TRUE(popup.BeastTab->activeSelf());
  EXPECT_FALSE(popup.HumanTab->activeSelf());

  // A tab press hides the other page and wears the selected picture.
  ASSERT_TRUE(f->run.Tap("PopupCollection_HumanTabButton").value("ok", false));
  EXPECT_FALSE(popup.BeastTab->activeSelf());
  EXPECT_TRUE(popup.HumanTab->activeSelf());
  TabGroup& group = *popup.HumanTabButton->tabGroup;
  EXPECT_EQ(group.selectedTab.Get(), popup.HumanTabButton.Get());
  EXPECT_EQ(popup.HumanTabButton->background->sprite, group.tabSelected);
  EXPECT_EQ(popup.BeastTabButton->background->sprite, group.tabIdle);
  EXPECT_EQ(group.tabButtons.size(), 2u);

  // Rebuilt at the next show: a level unlocked meanwhile has its full card, nothing doubles,
  // and the page last chosen stays.
  f->Popups().HideAll();
  Save().humanUnlocked.push_back(4);
  popup.Show();
  EXPECT_EQ(popup.HumanTabContent->childCount(), static_cast<size_t>(levels));
  EXPECT_EQ(cards(popup.HumanTabContent.Get(), false), 2);
  EXPECT_NE(popup.HumanTabContent->GetChild(4)->GetComponent<UnitCard>(), nullptr);
  EXPECT_TRUE(popup.HumanTab->activeSelf());
}

}  // namespace
}  // namespace game::test
