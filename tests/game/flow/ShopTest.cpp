// The unit shop inside the started game: gem purchases and their alerts through the real popup
// registry and gem operations, ad purchases while no ad is ready, and the automatic unit offer
// at the start of a level after defeats.
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "src/battle/GameController.h"
#include "src/battle/UnitManager.h"
#include "src/battle/shop/GameBattleServices.h"
#include "src/data/GameConfig.h"
#include "src/data/GemManager.h"
#include "src/shell/PopupAlert.h"
#include "tests/game/flow/FlowFixture.h"

namespace game::test {
namespace {

// The game's services, with unit offers for every race and level, recording the automatic ones.
class OfferingServices : public GameBattleServices {
 public:
  std::vector<std::string> shown;
  BattleOffer GetOffer(int32_t level, Race race) override {
    BattleOffer offer;
    offer.button = {"OfferButton", [](fc::GameObject* parent) {
                      return fc::GameObject::Create("OfferButton", parent);
                    }};
    offer.race = race;
    offer.level = level;
    return offer;
  }
  void ShowOffer(const BattleOffer& offer) override {
    shown.push_back(RaceName(offer.race) + " " + std::to_string(offer.level));
  }
};

struct Shop : ::testing::Test {
  void SetUp() override {
    f = std::make_unique<FlowRun>(store, true);
    f->StartGame();
    ASSERT_TRUE(Game());
  }
  GameController* Game() { return f->run.Main()->Game.Get(); }
  int Players() {
    int n = 0;
    for (const auto& [cell, unit] : f->run.Data().SaveGameData->Units) n += cell >= 0 ? 1 : 0;
    return n;
  }
  std::string Alert() {
    auto& alert = *f->Popups().PopupAlert;
    return alert.IsShown() ? alert.DescText->text : "";
  }
  fc::MemoryStore store;
  std::unique_ptr<FlowRun> f;
};

TEST_F(Shop, ExactPriceBuysToZeroAndOneGemLessIsNotEnough) {
  UserData& user = *f->run.Data().UserData;
  const int64_t price = GemManager::Instance().GetPriceOfUnit(Race::Melee);
  const int before = Players();
  user.SetGem(price);
  Game()->BuyBeastByGem();
  EXPECT_EQ(user.Gem(), 0);
  EXPECT_EQ(Players(), before + 1);
  EXPECT_EQ(Alert(), "");

  const int64_t next = GemManager::Instance().GetPriceOfUnit(Race::Melee);
  EXPECT_GT(next, price);  // every purchase raises the next price
  user.SetGem(next - 1);
  Game()->BuyBeastByGem();
  EXPECT_EQ(Alert(), PopupAlert::kNotEnoughMoney);
  EXPECT_EQ(user.Gem(), next - 1);
  EXPECT_EQ(Players(), before + 1);
}

TEST_F(Shop, AnAdPurchaseWithoutAReadyAdSaysSoAndGivesNothing) {
  const int before = Players();
  Game()->BuyHumanByAd();
  EXPECT_EQ(Alert(), PopupAlert::kAdsNotReady);
  EXPECT_EQ(Players(), before);
}

TEST_F(Shop, MergingIntoALevelSeenForTheFirstTimeOpensTheUnlockPopup) {
  SaveGameData& save = *f->run.Data().SaveGameData;
  ASSERT_EQ(save.beastUnlocked, (std::vector<int32_t>{0}));
  EXPECT_FALSE(f->Shown("PopupUnlockUnit"));
  // A merge that makes a unit of a level never made before.
  ASSERT_NE(Game()->CreateUnit(2, Race::Melee, {0, 0, 0}, Team::Player, true), nullptr);
  EXPECT_EQ(save.beastUnlocked, (std::vector<int32_t>{0, 2}));
  EXPECT_TRUE(f->Shown("PopupUnlockUnit"));
  // A level already known opens nothing.
  f->Popups().HideAll();
  Game()->CreateUnit(2, Race::Melee, {0, 0, 0}, Team::Player, true);
  EXPECT_FALSE(f->Shown("PopupUnlockUnit"));
}

TEST(ShopOffers, AutomaticOfferAfterDefeatsInARow) {
  struct Case {
    const char* what;
    int32_t every, defeats;
    bool justDefeated;
    bool opens;
  } cases[] = {
      {"1st defeat, every 3", 3, 1, true, true}, {"2nd defeat", 3, 2, true, false},
      {"4th defeat", 3, 4, true, true},          {"every 0: 1st", 0, 1, true, true},
      {"every 0: 2nd", 0, 2, true, false},       {"every 1: never", 1, 1, true, false},
      {"every -1: never", -1, 1, true, false},   {"not just defeated", 3, 1, false, false},
  };
  for (const auto& c : cases) {
    fc::MemoryStore store;
    FlowRun f(store, true);
    OfferingServices services;
    f.StartGame();
    Context().UseBattleServices(&services);
    GameConfig& config = GameConfig::Instance();
    config.enableOffer = true;
    config.levelsForShowOffer = 0;
    config.defeatedTimesForShowOffer = c.every;
    SaveGameData& save = *f.run.Data().SaveGameData;
    save.justDefeated = c.justDefeated;
    save.defeatTimes = c.defeats;
    f.run.Main()->LevelSceneManager->RestartLevel();
    f.run.Frames(3);
    // The two first units are of level 0: both offers are of the lowest offer level, a tie,
    // which takes the Melee offer.
    const std::vector<std::string> expected =
        c.opens ? std::vector<std::string>{"Melee " + std::to_string(config.minOfferUnitLevel - 1)}
                : std::vector<std::string>{};
    EXPECT_EQ(services.shown, expected) << c.what;
    GameConfig::ResetForTests();
  }
}

}  // namespace
}  // namespace game::test
