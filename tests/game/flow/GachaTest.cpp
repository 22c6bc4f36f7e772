// The gacha: the weighted list, the track's two runs, the prizes a board gives, and the popup in
// a started game (first free spin saved before its result, the gem and unit claims, a full
// board, the ad spin without an ad).
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/ads/ButtonAd.h"
#include "src/battle/GameController.h"
#include "src/battle/hud/GemBox.h"
#include "src/data/GameConfig.h"
#include "src/data/GemManager.h"
#include "src/rewards/PopupGacha.h"
#include "src/rewards/SquareWheel.h"
#include "src/shell/PopupAlert.h"
#include "src/tutorial/Tutorial.h"
#include "src/tutorial/TutorialScenes.h"
#include "src/util/MyFunc.h"
#include "src/util/WeightedRandomList.h"
#include "tests/game/flow/FlowFixture.h"
#include "tests/support/TestWorld.h"

namespace game::test {
namespace {

// Tests rise from pure arithmetic to the whole popup: the weighted list and the track math need no
// game, the wheel runs alone in a TestWorld, and PopupGacha runs inside a game started by FlowRun.
// Rewards pass through BuildPrizes into a WheelPrizes list with one entry per cell, the wheel
// draws one and lights its way there, and the popup keeps the result until Claim pays it. Popup
// tests set config and save data first, then call Show and run a frame. Time moves by Frames and
// Seconds, so the waits must outlast the two runs and the blink.
TEST(WeightedList, WeightsBelowOneCountAsOneAndItemsKeepTheirOrder) {
  WeightedRandomList<char> list;
  list.Add('a', 0);
  list.Add('b', 1);
  list.Add('c', -5);
  list.Add('d', 3);
  EXPECT_EQ(list.TotalWeight(), 6);
  // The weights count as 1, 1, 1 and 3, so rolls 0, 1 and 2 pick a, b and c, while 3 to 5 all fall
  // to d.
  struct Case {
    int64_t roll;
    char item;
  } cases[] = {{0, 'a'}, {1, 'b'}, {2, 'c'}, {3, 'd'}, {5, 'd'}};
  for (const auto& c : cases) EXPECT_EQ(list.At(list.IndexForRoll(c.roll)), c.item) << c.roll;
  EXPECT_EQ(list.At(0), 'a');
  EXPECT_EQ(list.At(3), 'd');

  fc::test::TestWorld world;
  int wins[4] = {};
  // Out of 600 draws about 100 should go to each of the first three items and 300 to d. The bounds
  // below are wide because the draws are random.
  for (int i = 0; i < 600; ++i) ++wins[list.PickIndex()];
  EXPECT_GT(wins[0], 50) << "weight 0 wins like weight 1";
  EXPECT_GT(wins[3], wins[1]);
  // An empty list has nothing to draw and answers -1, so a caller must check before using the
  // index.
  EXPECT_EQ(WeightedRandomList<int>().PickIndex(), -1);
}

// A 12-cell track of distinct prizes; cell 0's weight all but decides the draw.
struct Track : ::testing::Test {
  void SetUp() override {
    world.OpenScene();
    auto* g = fc::GameObject::Create("Track");
    wheel = g->AddComponent<SquareWheel>();
    for (int i = 0; i < 12; ++i) {
      auto* cell = fc::GameObject::Create("Cell" + std::to_string(i), g);
      auto* item = cell->AddComponent<WheelItem>();
      item->highlightFrame = fc::GameObject::Create("Frame", cell);
      item->highlightFrameSpecial =
          fc::GameObject::Create("Special", cell)->AddComponent<fc::Image>();
      wheel->items.emplace_back(item);
      // The value names the cell: 100 is cell 0, 111 is cell 11. Cell 0 holds 2,000,000,000 of a
      // total weight of 2,000,000,011, so another cell wins about once in 180 million spins.
      prizes.Add(WheelItemConfig(ItemWheelType::Coin, 100 + i, false), i == 0 ? 2'000'000'000 : 1);
    }
  }
  fc::test::TestWorld world;
  SquareWheel* wheel = nullptr;
  WheelPrizes prizes;
};

// The mid point is three cells before the target, wrapping at 0: target 2 gives 2 - 3 + 12 = 11.
// Steps is the full rounds plus the forward distance: from 4 to 9 with five rounds is 60 + 5 = 65,
// and from 10 to 9 it is 60 + 11 = 71.
TEST(TrackMath, MidPointThreeCellsBackAndStepsWithRounds) {
  struct Case {
    int target, mid;
  } mids[] = {{0, 9}, {1, 10}, {2, 11}, {3, 0}, {11, 8}};
  for (const auto& c : mids) EXPECT_EQ(SquareWheel::MidPoint(c.target, 12), c.mid) << c.target;
  EXPECT_EQ(SquareWheel::Steps(4, 9, 5, 12), 65);
  EXPECT_EQ(SquareWheel::Steps(10, 9, 5, 12), 71);
  EXPECT_EQ(SquareWheel::Steps(9, 0, 0, 12), 3);
}

TEST_F(Track, TargetCellZeroRunsFiveRoundsToNineThenLightsTenElevenZero) {
  wheel->Init(prizes);
  // The start cell is read back after Init, not assumed, and the expected log line and step count
  // below are built from it.
  const int from = wheel->currentId();
  EXPECT_EQ(wheel->litCell(), from);
  std::optional<WheelItemConfig> won;
  wheel->OnComplete = [&](const WheelItemConfig& p) { won = p; };
  wheel->Spin();
  EXPECT_TRUE(world.log().Contains("Spin from " + std::to_string(from) + " to 0. Mid point 9"));
  // The first run: every frame lights one cell, moving forward only, ending on 9 after 3 s.
  int passes = 0, last = from;
  for (int f = 0; f < 180; ++f) {
    world.Frames(1);
    const int lit = wheel->litCell();
    // Adds the forward distance between frames, so a frame that skips cells still counts them.
    // From 11 to 0 is (0 - 11 + 12) % 12 = 1, while one cell backwards would add 11 and spoil the
    // total.
    if (lit != last) passes += (lit - last + 12) % 12;
    last = lit;
  }
  EXPECT_EQ(last, 9);
  EXPECT_EQ(passes, SquareWheel::Steps(from, 9, 5, 12));
  std::vector<int> second{9};
  for (int f = 0; f < 62; ++f) {
    world.Frames(1);
    const int lit = wheel->litCell();
    // Negative readings mean no lit cell to record and are skipped, and repeats are dropped, so
    // the list holds the order of the cells and not the number of frames.
    if (lit >= 0 && (second.empty() || second.back() != lit)) second.push_back(lit);
  }
  EXPECT_EQ(second, (std::vector<int>{9, 10, 11, 0}))
      << "the second run covers the last three cells";
  EXPECT_FALSE(won) << "the blink comes first";
  world.Seconds(0.5);
  ASSERT_TRUE(won);
  // 100 is the value given to cell 0, so the prize reported matches the cell where the light
  // stopped.
  EXPECT_EQ(won->value, 100);
  EXPECT_EQ(wheel->currentId(), from) << "a spin leaves the start cell as it was";
}

// A started game on real level scenes, at level index 5 with the gacha shown.
struct Gacha : ::testing::Test {
  void SetUp() override {
    f = std::make_unique<FlowRun>(store, true);
    f->StartGame();
    ASSERT_NE(f->hud, nullptr);
    popup = f->Popups().PopupGacha.Get();
    ASSERT_NE(popup, nullptr);
    // Set after StartGame, so it affects what reads the level from here on, such as the gem
    // prizes, and not the start itself.
    User().SetCurrentLevel(5);  // the gem prizes pay a win of level 5
    game = f->run.Main()->Game.Get();
    ASSERT_NE(game, nullptr);
  }
  UserData& User() { return *f->run.Data().UserData; }
  SaveGameData& Save() { return *f->run.Data().SaveGameData; }
  // Looks at the whole hierarchy, so a button under a hidden parent counts as hidden. A missing
  // button also reads as inactive.
  static bool Active(const fc::Ref<fc::Button>& b) {
    return b && b->gameObject()->activeInHierarchy();
  }
  // Gives all the cells the same reward, so the kind of prize is known wherever the light stops.
  // Call it before the popup is shown.
  void OnlyPrizes(GachaReward reward) {
    GameConfig::Instance().gachaRewards.assign(GameConfig::kGachaTrackCells, {reward, 1});
  }
  // The 5.5 seconds cover the first run of 3 s, the second of about 1 s and the blink, with some
  // to spare.
  void SpinToResult(const std::string& button) {
    ASSERT_TRUE(f->run.Tap(button).value("ok", false)) << button;
    EXPECT_EQ(popup->view(), PopupGacha::View::Spinning);
    f->run.Seconds(5.5);
    ASSERT_EQ(popup->view(), PopupGacha::View::Result);
  }

  // Declared before the run so that it is destroyed after it. It also lets a test replace the run
  // and find the same saved data.
  fc::MemoryStore store;
  std::unique_ptr<FlowRun> f;
  // Not owned: this points into the current run and must be fetched again when the run is
  // replaced.
  PopupGacha* popup = nullptr;
  GameController* game = nullptr;
};

TEST_F(Gacha, BoardLevelsGiveTheUnitPrizesAndGemPrizesAreDrawnEach) {
  Save().Units = {{1, {0, Race::Melee}}, {2, {3, Race::Melee}}, {4, {2, Race::Ranger}}};
  const RaceLevels melee = PopupGacha::SavedLevels(Race::Melee);
  const RaceLevels ranger = PopupGacha::SavedLevels(Race::Ranger);
  using R = GachaReward;
  const WheelPrizes p = PopupGacha::BuildPrizes(
      {{R::MeleeMin, 1}, {R::MeleeMax, 1}, {R::RangerMin, 1}, {R::RangerMax, 1}}, melee, ranger);
  // The melee units have levels 0 and 3, which gives different minimum and maximum prizes. The
  // only ranger has level 2, so both of its prizes are level 2.
  struct Case {
    int index;
    Race race;
    int64_t level;
  } cases[] = {
      {0, Race::Melee, 0}, {1, Race::Melee, 3}, {2, Race::Ranger, 2}, {3, Race::Ranger, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(p.At(c.index), WheelItemConfig(ItemWheelType::Unit, c.level, c.race)) << c.index;
  }
  // A race with no unit on the board gives its level-0 unit.
  Save().Units = {{1, {4, Race::Melee}}};
  const WheelPrizes none =
      PopupGacha::BuildPrizes({{R::RangerMax, 1}}, PopupGacha::SavedLevels(Race::Melee),
                              PopupGacha::SavedLevels(Race::Ranger));
  EXPECT_EQ(none.At(0), WheelItemConfig(ItemWheelType::Unit, 0, Race::Ranger));

  // Two Coin entries draw their amounts separately; CoinX3 is three times a draw, large.
  bool differ = false;
  // Two separate draws may be equal by chance, so up to 20 boards are built and one difference is
  // enough.
  for (int i = 0; i < 20 && !differ; ++i) {
    const WheelPrizes coins =
        PopupGacha::BuildPrizes({{R::Coin, 1}, {R::Coin, 1}, {R::CoinX3, 1}}, melee, ranger);
    EXPECT_GT(coins.At(0).value, 0);
    EXPECT_FALSE(coins.At(0).isLargeCoin);
    EXPECT_TRUE(coins.At(2).isLargeCoin);
    differ = coins.At(0).value != coins.At(1).value;
  }
  EXPECT_TRUE(differ);
}

TEST_F(Gacha, FirstOpeningSpinsFreeSavesAtOnceAndClaimsGems) {
  OnlyPrizes(GachaReward::Coin);
  f->hud->BtnGacha->onClick.Invoke();
  f->run.Frames(1);
  ASSERT_TRUE(popup->IsShown());
  EXPECT_TRUE(Active(popup->btnSpin));
  EXPECT_FALSE(Active(popup->btnSpinAd));
  EXPECT_TRUE(Active(popup->BtnClose));
  EXPECT_FALSE(popup->claimGroup->activeSelf());
  // The tutorial runs here because the free spin is still unused; once it is spent, opening the
  // popup no longer starts it.
  ASSERT_TRUE(popup->tutorial && popup->tutorial->running());
  EXPECT_EQ(TutorialState()["hand"]["button"], "PopupGacha_btnSpin");
  EXPECT_TRUE(f->run.log().Contains("Gacha: Melee "));

  ASSERT_TRUE(f->run.Tap("PopupGacha_btnSpin").value("ok", false));
  // Spent before the light stops, and already in the store.
  EXPECT_TRUE(Save().receiveFreeGacha);
  // Save() is the copy in memory, while StoredSave reads the store, which is what the next run
  // starts from.
  EXPECT_TRUE(StoredSave(store).receiveFreeGacha);
  EXPECT_FALSE(Active(popup->BtnClose));
  EXPECT_FALSE(Active(popup->btnSpin));
  f->run.Seconds(5.5);
  ASSERT_EQ(popup->view(), PopupGacha::View::Result);
  EXPECT_FALSE(Active(popup->BtnClose)) << "a spin ends only through Claim";
  EXPECT_EQ(TutorialState()["hand"]["button"], "PopupGacha_btnClaim");
  const int64_t prize = popup->_result.value;
  EXPECT_GT(prize, 0);
  EXPECT_EQ(popup->coinAmount->text, MyFunc::FormatMoney(prize));

  const int64_t before = User().Gem();
  // The text is taken before the press, because the balance and the number on screen change at
  // different times.
  const std::string shown = f->hud->GemBox->gemValue->text;
  ASSERT_TRUE(f->run.Tap("PopupGacha_btnClaim").value("ok", false));
  EXPECT_FALSE(popup->IsShown());
  EXPECT_EQ(User().Gem(), before + prize) << "the balance is written at the press";
  EXPECT_EQ(f->hud->GemBox->gemValue->text, shown) << "the counter waits for the coins";
  f->run.Seconds(1.6);
  EXPECT_EQ(f->hud->GemBox->gemValue->text, MyFunc::FormatMoney(before + prize));
  EXPECT_TRUE(popup->tutorial->finished());
}

TEST_F(Gacha, AQuitMidSpinKeepsTheFreeSpinSpent) {
  f->hud->BtnGacha->onClick.Invoke();
  f->run.Frames(1);
  ASSERT_TRUE(f->run.Tap("PopupGacha_btnSpin").value("ok", false));
  f->run.Seconds(1);
  // The old run must be gone before the next line. Assignment alone would build the new run while
  // the old one was still alive.
  f.reset();  // the app is gone before the result
  f = std::make_unique<FlowRun>(store, true);
  f->StartGame();
  // The earlier pointer belonged to the destroyed run.
  popup = f->Popups().PopupGacha.Get();
  popup->Show();
  f->run.Frames(1);
  EXPECT_FALSE(Active(popup->btnSpin));
  EXPECT_TRUE(Active(popup->btnSpinAd));
  EXPECT_FALSE(popup->tutorial->running());
}

TEST_F(Gacha, AUnitPrizeLandsOnTheBoardOrIsLostWithAnAlertWhenFull) {
  OnlyPrizes(GachaReward::MeleeMax);
  popup->Show();
  f->run.Frames(1);
  EXPECT_FALSE(popup->fullSlotText->activeSelf());
  SpinToResult("PopupGacha_btnSpin");
  EXPECT_EQ(popup->_result.type, ItemWheelType::Unit);
  EXPECT_FALSE(popup->unitName->text.empty());
  const int free = game->AvailableSlot();
  ASSERT_TRUE(f->run.Tap("PopupGacha_btnClaim").value("ok", false));
  EXPECT_EQ(game->AvailableSlot(), free - 1);
  EXPECT_FALSE(popup->IsShown());

  while (game->AvailableSlot() > 0) ASSERT_TRUE(game->TryBuyUnit(0, Race::Ranger));
  // A copy, not a reference, so it keeps the full board as it was before the claim that must leave
  // it unchanged.
  const auto board = Save().Units;
  popup->Show();
  f->run.Frames(1);
  EXPECT_TRUE(popup->fullSlotText->activeSelf()) << "the note warns before the spin";
  Save().receiveFreeGacha = false;  // spin for free again rather than for an ad
  // Shown again after the flag changes, so that the popup offers the free button this time.
  popup->Show();
  f->run.Frames(1);
  SpinToResult("PopupGacha_btnSpin");
  ASSERT_TRUE(f->run.Tap("PopupGacha_btnClaim").value("ok", false));
  EXPECT_FALSE(popup->IsShown());
  EXPECT_TRUE(f->Shown("PopupAlert"));
  EXPECT_EQ(f->Popups().PopupAlert->DescText->text, "Can't create unit");
  EXPECT_EQ(Save().Units, board) << "nothing is paid";
}

// The run's ad network never fills, so the tap ends in an alert. The popup must stay on its track
// with the close button active, unlike a real spin, which hides it, and the free-spin flag is set
// so that the ad button is offered.
TEST_F(Gacha, AnAdSpinWithoutAnAdStaysOnTheTrack) {
  Save().receiveFreeGacha = true;
  popup->Show();
  f->run.Frames(1);
  EXPECT_FALSE(popup->tutorial->running());
  ASSERT_TRUE(Active(popup->btnSpinAd));
  ASSERT_TRUE(f->run.Tap("PopupGacha_btnSpinAd").value("ok", false));
  EXPECT_TRUE(f->Shown("PopupAlert"));
  // The HUD holds the pressed ad button even though no ad was shown.
  EXPECT_EQ(f->hud->buttonAdsTrigger.Get(),
            popup->btnSpinAd->gameObject()->GetComponent<ButtonAd>());
  EXPECT_EQ(popup->view(), PopupGacha::View::Track);
  EXPECT_TRUE(Active(popup->btnSpinAd));
  EXPECT_TRUE(Active(popup->BtnClose));
}

TEST_F(Gacha, StateShowsThePrizesInCellOrderAndTheLitCell) {
  popup->Show();
  f->run.Frames(1);
  const auto s = popup->StateJson();
  EXPECT_EQ(s["view"], "track");
  EXPECT_EQ(s["receiveFreeGacha"], false);
  ASSERT_EQ(s["prizes"].size(), 12u);
  // Before a spin the lit cell is the wheel's start cell.
  EXPECT_EQ(s["lit"], popup->wheel->currentId());
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(s["prizes"][i]["value"], popup->wheel->items[i]->data.value) << i;
}

}  // namespace
}  // namespace game::test
