// Unit offers: the offer table and its counters (their unknown-identifier rules, a victory
// clearing them, a new run starting without them), the ads list of the configuration, the
// offer popup's count up to the unit on the board and its full-board rule, and the icons the
// level start places from the configured level on.
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/battle/BattleOutcome.h"
#include "src/battle/Field.h"
#include "src/battle/GameController.h"
#include "src/battle/PlaceBox.h"
#include "src/data/GameConfig.h"
#include "src/rewards/OfferManager.h"
#include "src/rewards/PopupOffer.h"
#include "src/rewards/UnitAutomation.h"
#include "src/services/ISCONST.h"
#include "src/shell/PopupAlert.h"
#include "tests/game/flow/FlowFixture.h"
#include "tests/support/TestWorld.h"

namespace game::test {
namespace {

// A manager with `melee` and `ranger` templates, built by its Start.
struct Table : ::testing::Test {
  OfferManager* Make(int melee, int ranger) {
    world.OpenScene();
    auto* g = fc::GameObject::Create("OfferManager");
    g->SetActive(false);
    auto* m = g->AddComponent<OfferManager>();
    for (int i = 0; i < melee + ranger; ++i) {
      auto* t = fc::GameObject::Create("T" + std::to_string(i), g)->AddComponent<UnitOffer>();
      (i < melee ? m->meleeOffers : m->rangerOffers).emplace_back(t);
    }
    g->SetActive(true);
    world.Frames(1);
    return m;
  }
  std::vector<int32_t> Ads(const std::vector<fc::Ref<UnitOffer>>& list) {
    std::vector<int32_t> out;
    for (const auto& o : list) out.push_back(o->adsRequired);
    return out;
  }
  void TearDown() override { GameConfig::ResetForTests(); }
  fc::test::TestWorld world;
};

TEST_F(Table, IdentifiersLevelsAndCounterRules) {
  OfferManager* m = Make(3, 2);
  EXPECT_EQ(Context().OfferManager.Get(), m);
  EXPECT_EQ(m->meleeOffers[0]->offerId, "Melee_4");
  EXPECT_EQ(m->meleeOffers[0]->level, 3);  // the fourth unit level
  EXPECT_EQ(m->meleeOffers[2]->offerId, "Melee_6");
  EXPECT_EQ(m->rangerOffers[1]->offerId, "Ranger_5");
  EXPECT_EQ(m->rangerOffers[1]->race, Race::Ranger);
  EXPECT_EQ(Ads(m->meleeOffers), (std::vector<int32_t>{10, 10, 10}));
  EXPECT_EQ(m->GetOffer(4, Race::Ranger), m->rangerOffers[1].Get());
  EXPECT_EQ(m->GetOffer(5, Race::Ranger), nullptr);
  EXPECT_EQ(m->GetOffer(2, Race::Melee), nullptr);

  EXPECT_EQ(m->IncreaseOfferAdsCount("Melee_4"), 1);
  EXPECT_EQ(m->IncreaseOfferAdsCount("Melee_4"), 2);
  EXPECT_EQ(m->IncreaseOfferAdsCount("Ranger_4"), 1);
  // Unknown identifiers: 0, and nothing made or changed.
  for (const char* unknown : {"Melee_3", "melee_4", "", "Ranger_6"}) {
    EXPECT_EQ(m->GetOfferAdsCount(unknown), 0) << unknown;
    EXPECT_EQ(m->IncreaseOfferAdsCount(unknown), 0) << unknown;
    m->ResetOfferAdsCount(unknown);
  }
  EXPECT_EQ(m->counters().size(), 5u);
  m->ResetOfferAdsCount("Melee_4");
  EXPECT_EQ(m->GetOfferAdsCount("Melee_4"), 0);
  EXPECT_EQ(m->GetOfferAdsCount("Ranger_4"), 1);
  m->ClearOfferAdsCount();
  EXPECT_EQ(m->GetOfferAdsCount("Ranger_4"), 0);
}

TEST_F(Table, AdsListOfTheConfiguration) {
  struct Case {
    std::vector<int32_t> config;
    std::vector<int32_t> melee, ranger;
    bool warned;
  } cases[] = {
      {{2, 3, 5}, {2, 3, 5}, {2, 3}, false},
      {{2, 3, 5, 8}, {2, 3, 5}, {2, 3}, false},
      {{}, {10, 10, 10}, {10, 10}, false},
      // Shorter than the longer list: refused, the templates keep their own.
      {{2, 3}, {10, 10, 10}, {10, 10}, true},
  };
  for (const auto& c : cases) {
    GameConfig::Instance().offerAdConfig = c.config;
    OfferManager* m = Make(3, 2);
    EXPECT_EQ(Ads(m->meleeOffers), c.melee) << c.config.size();
    EXPECT_EQ(Ads(m->rangerOffers), c.ranger) << c.config.size();
    EXPECT_EQ(world.log().Contains("offerAdConfig holds 2 entries for 3 offers a race: refused"),
              c.warned);
    fc::GameObject::DestroyImmediate(m->gameObject());
  }
}

// The started game with its real level scenes, its offer manager and rewarded ads that pay at
// once.
struct Offers : ::testing::Test {
  void SetUp() override {
    f = std::make_unique<FlowRun>(store, true);
    f->StartGame();
    ASSERT_TRUE(Game());
    ASSERT_TRUE(Manager());
    ISCONST::Get().Debugging.EnableSkipReward = true;
    popup = f->Popups().PopupOffer.Get();
  }
  void TearDown() override { ISCONST::Get().Debugging.EnableSkipReward = false; }
  GameController* Game() { return f->run.Main()->Game.Get(); }
  OfferManager* Manager() { return Context().OfferManager.Get(); }
  int Players(int level, Race race) {
    int n = 0;
    for (const auto& [cell, unit] : f->run.Data().SaveGameData->Units)
      n += unit.level == level && unit.race == race;
    return n;
  }
  // Fills every free cell of the board with level-0 units.
  void FillBoard() {
    while (Game()->TryBuyUnit(0, Race::Ranger)) {
    }
  }
  std::string Alert() {
    auto& alert = *f->Popups().PopupAlert;
    return alert.IsShown() ? alert.DescText->text : "";
  }
  fc::MemoryStore store;
  std::unique_ptr<FlowRun> f;
  PopupOffer* popup = nullptr;
};

TEST_F(Offers, EachAdAdvancesTheCountAndTheLastPlacesTheUnit) {
  UnitOffer& offer = *Manager()->GetOffer(3, Race::Melee);
  offer.adsRequired = 3;
  popup->Show(offer);
  ASSERT_TRUE(popup->IsShown());
  EXPECT_EQ(popup->adsCountText->text, "(0/3)");
  EXPECT_EQ(popup->unitName->text, "Hornback");
  EXPECT_EQ(popup->unitAvatar->sprite, "Avatars/Melee_3");
  for (int n = 1; n <= 2; ++n) {
    popup->OnWatch();
    EXPECT_EQ(popup->adsCountText->text, "(" + std::to_string(n) + "/3)");
    EXPECT_TRUE(popup->IsShown());
    EXPECT_EQ(Players(3, Race::Melee), 0);
  }
  popup->OnWatch();
  EXPECT_EQ(Players(3, Race::Melee), 1);
  EXPECT_FALSE(popup->IsShown());
  EXPECT_EQ(Manager()->GetOfferAdsCount(offer.offerId), 0);
  // The unit was committed with its placement.
  EXPECT_NE(store.Get("SaveGameData").value_or("").find("\"level\":3"), std::string::npos);
}

TEST_F(Offers, ABoardFullAtTheLastAdKeepsTheCountForTheNextPress) {
  UnitOffer& offer = *Manager()->GetOffer(4, Race::Ranger);
  offer.adsRequired = 1;
  FillBoard();
  popup->Show(offer);
  popup->OnWatch();
  EXPECT_FALSE(popup->IsShown());
  EXPECT_EQ(Alert(), PopupAlert::kCantBuyMoreUnit);
  EXPECT_EQ(Manager()->GetOfferAdsCount(offer.offerId), 1);
  // A cell is freed: the next press grants the unit without another ad.
  ISCONST::Get().Debugging.EnableSkipReward = false;  // an ad asked for would now fail
  f->Popups().HideAll();
  auto& save = *f->run.Data().SaveGameData;
  const int cell = save.Units.begin()->first;
  for (const auto& box : Game()->field->placeableBoxes)
    if (box && box->index == cell) box->Reset();
  save.Units.erase(cell);
  popup->Show(offer);
  popup->OnWatch();
  EXPECT_EQ(Players(4, Race::Ranger), 1);
  EXPECT_EQ(Alert(), "");
  EXPECT_EQ(Manager()->GetOfferAdsCount(offer.offerId), 0);
}

TEST_F(Offers, CountersAreClearedByAVictoryAndGoneInANewRun) {
  Manager()->IncreaseOfferAdsCount("Melee_4");
  Manager()->IncreaseOfferAdsCount("Melee_4");
  Manager()->IncreaseOfferAdsCount("Ranger_7");
  Game()->Fight();
  for (int i = 0; i < 60 * 120 && Game()->outcome() == BattleOutcome::None; ++i) f->run.Frames(1);
  ASSERT_EQ(Game()->outcome(), BattleOutcome::Victory);
  EXPECT_EQ(Manager()->GetOfferAdsCount("Melee_4"), 0);
  EXPECT_EQ(Manager()->GetOfferAdsCount("Ranger_7"), 0);

  Manager()->IncreaseOfferAdsCount("Melee_5");
  f.reset();  // the app ends; the same store starts the next run
  FlowRun again(store, true);
  again.StartGame();
  ASSERT_TRUE(Context().OfferManager);
  EXPECT_EQ(Context().OfferManager->GetOfferAdsCount("Melee_5"), 0);
  EXPECT_EQ(store.Get("SaveGameData").value_or("").find("Melee_5"), std::string::npos);
}

TEST_F(Offers, IconsFromTheConfiguredLevelOpenThePopup) {
  // A level below the first offer level shows no icon.
  EXPECT_EQ(OffersState()["Melee"], nullptr);
  GameConfig::Instance().levelsForShowOffer = 0;
  f->run.Main()->LevelSceneManager->RestartLevel();
  for (int i = 0; i < 10 && OffersState()["Melee"].is_null(); ++i) f->run.Frames(1);
  nlohmann::json state = OffersState();
  ASSERT_FALSE(state["Melee"].is_null()) << state.dump();
  EXPECT_EQ(state["Melee"]["offerId"], "Melee_4");
  EXPECT_EQ(state["Melee"]["shown"], true);
  EXPECT_EQ(state["Ranger"]["adsRequired"], 10);
  auto tap = f->run.Tap("UnitOffer_Ranger_4");
  ASSERT_TRUE(tap.value("ok", false)) << tap.dump();
  EXPECT_TRUE(popup->IsShown());
  EXPECT_EQ(popup->currentOffer().offerId, "Ranger_4");
  EXPECT_TRUE(f->run.log().Contains("Click on offer UnitOffer_Ranger_4"));
  ASSERT_TRUE(f->run.Tap("PopupOffer_adsButton").value("ok", false));
  EXPECT_EQ(OffersState()["Ranger"]["count"], 1);
  EXPECT_EQ(popup->adsCountText->text, "(1/10)");
  GameConfig::ResetForTests();
}

TEST_F(Offers, TheAutomaticOfferAfterADefeatOpensThePopup) {
  GameConfig::Instance().levelsForShowOffer = 0;
  SaveGameData& save = *f->run.Data().SaveGameData;
  save.justDefeated = true;
  save.defeatTimes = 1;
  f->run.Main()->LevelSceneManager->RestartLevel();
  for (int i = 0; i < 10 && !popup->IsShown(); ++i) f->run.Frames(1);
  ASSERT_TRUE(popup->IsShown());
  // A tie of the strongest levels takes the Melee offer.
  EXPECT_EQ(popup->currentOffer().offerId, "Melee_4");
  EXPECT_EQ(popup->adsCountText->text, "(0/10)");
  // Closing it keeps the count for later in the run.
  Manager()->IncreaseOfferAdsCount("Melee_4");
  ASSERT_TRUE(f->run.Tap("PopupOffer_BtnClose").value("ok", false));
  EXPECT_FALSE(popup->IsShown());
  EXPECT_EQ(Manager()->GetOfferAdsCount("Melee_4"), 1);
  GameConfig::ResetForTests();
}

}  // namespace
}  // namespace game::test
