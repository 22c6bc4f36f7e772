// The in-game HUD over a whole started game: the first-open gift, the start effect and the
// level states, the gem counter and its flying coins, the progress strip and the buttons.
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/audio/PopupSetting.h"
#include "src/battle/GameController.h"
#include "src/battle/hud/GemBox.h"
#include "src/battle/hud/LevelProgress.h"
#include "src/data/GameConfig.h"
#include "src/services/AnalyticController.h"
#include "src/services/ISCONST.h"
#include "src/tutorial/Tutorial.h"
#include "src/util/MyFunc.h"
#include "tests/game/flow/FlowFixture.h"

namespace game::test {
namespace {

// The HUD is driven inside a game started on the real level scenes, with the start effect already
// finished for the fixture's tests. Tests change the user data or config, call the HUD method that
// reads it, then advance the time to see the delayed effects. Several checks come in pairs, one
// before and one after a wait, because buttons, counter and coins lag behind the state. GameConfig
// is one shared instance, so the tests that change it reset it at the end.
bool Active(const fc::Ref<fc::Button>& b) { return b && b->gameObject()->activeInHierarchy(); }

struct Hud : ::testing::Test {
  void SetUp() override {
    f = std::make_unique<FlowRun>(store, true);
    f->StartGame();
    ASSERT_NE(f->hud, nullptr);
    hud = f->hud;
    f->run.Seconds(1);  // the start effect has run
  }
  fc::MemoryStore store;
  std::unique_ptr<FlowRun> f;
  UIGameController* hud = nullptr;
};

TEST_F(Hud, FirstStartShowsTheLevelWithTheGiftAndTheFirstUnits) {
  UserData& user = *f->run.Data().UserData;
  EXPECT_EQ(user.Gem(), GameConfig::Instance().gemGiftFirstOpen);
  EXPECT_TRUE(user.ReceiveFirstOpenGem());
  EXPECT_FALSE(user.IsFirstTimePlaying());
  // The title counts from 1 while the saved level index starts at 0.
  EXPECT_EQ(hud->LevelTitle->text, "Level 1");
  EXPECT_EQ(hud->GemBox->gemValue->text, MyFunc::FormatMoney(user.Gem()));
  EXPECT_EQ(hud->state(), UIGameController::HudState::Start);
  EXPECT_TRUE(Active(hud->BtnSetting));
  EXPECT_TRUE(Active(hud->BtnCollection));
  EXPECT_FALSE(Active(hud->BtnHint));
  EXPECT_TRUE(hud->levelProgress->gameObject()->activeInHierarchy());
  EXPECT_TRUE(hud->isLoadRewardFirstTime());
}

TEST(HudGift, GivenOnceAndAsAnAssignment) {
  fc::MemoryStore store;
  {
    FlowRun f(store, true);
    // Set before StartGame, since the gift is given during the start. Adding the gift to 900 would
    // fail the check below.
    f.run.Data().UserData->SetGem(900);  // whatever was there, the gift replaces it
    f.StartGame();
    EXPECT_EQ(f.run.Data().UserData->Gem(), GameConfig::Instance().gemGiftFirstOpen);
    // The next run must read this balance from the store. Finding 42 there shows that both the
    // amount and the fact that the gift was taken were kept.
    f.run.Data().UserData->SetGem(42);
  }
  FlowRun f(store, true);
  f.StartGame();
  EXPECT_EQ(f.run.Data().UserData->Gem(), 42);
}

TEST_F(Hud, StartEffectPopsTheButtonsInAfterHalfASecond) {
  // Hides the buttons first, so that the pop-in starts from a hidden state.
  hud->SetUIOnFight();
  EXPECT_FALSE(Active(hud->BtnSetting));
  EXPECT_FALSE(hud->levelProgress->gameObject()->activeInHierarchy());
  hud->SetUIOnPlaying();
  f->run.Frames(1);
  EXPECT_FALSE(Active(hud->BtnSetting));
  EXPECT_FALSE(Active(hud->BtnGacha));
  // The checks stand on both sides of the half second: still hidden at about 0.47 s, visible but
  // small at about 0.57 s, and full size 0.4 s later.
  f->run.Seconds(0.45);
  EXPECT_FALSE(Active(hud->BtnSetting));
  f->run.Seconds(0.1);
  ASSERT_TRUE(Active(hud->BtnSetting));
  EXPECT_LT(hud->BtnSetting->transform().localScale().x, 1.f);  // still growing
  f->run.Seconds(0.4);
  EXPECT_FLOAT_EQ(hud->BtnSetting->transform().localScale().x, 1.f);

  // A fight that starts before the pop-in keeps the buttons hidden.
  hud->SetUIOnPlaying();
  f->run.Frames(1);
  hud->SetUIOnFight();
  // Waits well past the half second, when a pop-in still pending would have brought the buttons
  // back.
  f->run.Seconds(1);
  EXPECT_FALSE(Active(hud->BtnSetting));
}

TEST_F(Hud, GachaButtonFromItsLevelAndItsTutorialWhileTheFreeDrawWaits) {
  // This setting counts levels from 1, while the saved index starts at 0: index 1 is level 2 and
  // too early, index 2 is level 3 and shows the button.
  GameConfig::Instance().levelStartShowGacha = 3;
  auto* tutorial = fc::GameObject::Create("GachaTutorial");
  fc::GameObject::DontDestroyOnLoad(tutorial);
  tutorial->SetActive(false);
  // The test's own object takes the tutorial's place, so its active state shows directly what the
  // HUD decided.
  hud->gachaTutorial = tutorial->AddComponent<Tutorial>();
  struct Case {
    int32_t level;
    bool freeGachaTaken;
    bool button, tutorial;
  } cases[] = {{1, false, false, false}, {2, false, true, true}, {5, true, true, false}};
  for (const auto& c : cases) {
    // Hidden again for each case; otherwise the tutorial opened by the second case could still be
    // active in the third.
    tutorial->SetActive(false);
    f->run.Data().UserData->SetCurrentLevel(c.level);
    f->run.Data().SaveGameData->receiveFreeGacha = c.freeGachaTaken;
    hud->SetUIOnPlaying();
    f->run.Seconds(1.2);
    EXPECT_EQ(Active(hud->BtnGacha), c.button) << c.level;
    EXPECT_EQ(tutorial->activeSelf(), c.tutorial) << c.level;
  }
  GameConfig::ResetForTests();
}

TEST_F(Hud, TitlesAndStates) {
  hud->SetLevelTitle(0);
  EXPECT_EQ(hud->LevelTitle->text, "Level 1");
  hud->SetLevelTitle(41);
  EXPECT_EQ(hud->LevelTitle->text, "Level 42");
  hud->SetLevelBoss();
  EXPECT_EQ(hud->LevelTitle->text, "LEVEL BOSS");
  for (auto set : {&UIGameController::SetUIOnWin, &UIGameController::SetUIComingSoon}) {
    // The buttons are brought back before each state, so that finding them hidden is the work of
    // the call under test.
    hud->SetUIOnPlaying();
    f->run.Seconds(1);
    (hud->*set)();
    EXPECT_FALSE(Active(hud->BtnSetting));
    EXPECT_FALSE(Active(hud->BtnCollection));
    EXPECT_FALSE(hud->levelProgress->gameObject()->activeInHierarchy());
  }
}

TEST_F(Hud, GemCounterTweensToTheBalance) {
  UserData& user = *f->run.Data().UserData;
  GemBox& box = *hud->GemBox;
  const std::string before = box.gemValue->text;
  user.SetGem(1234);
  hud->UpdateGemBox();
  // currentGem is the amount aimed at, not the number on screen.
  EXPECT_EQ(box.currentGem(), 1234);  // at once, before the number has moved
  EXPECT_EQ(box.gemValue->text, before);
  f->run.Seconds(0.25);
  // After 0.55 seconds in total the tween has ended, and 1234 is shown in short form.
  f->run.Seconds(0.3);
  EXPECT_EQ(box.gemValue->text, "1.2K");

  // A new change while a tween runs starts from the amount last aimed at.
  user.SetGem(50);
  hud->UpdateGemBox();
  user.SetGem(70);
  // Writes the balance at once and stops the tween that was heading for 50. Left running, that
  // tween would overwrite the 70 in the following second.
  box.UpdateGemText();
  EXPECT_EQ(box.gemValue->text, "70");
  f->run.Seconds(1);
  EXPECT_EQ(box.gemValue->text, "70");  // the stopped tween writes nothing more
}

TEST(GemBoxCoins, CountsOfFlyingCoins) {
  // A coin is worth more as the amount grows, which keeps the number of coins down: 104 at 5 each
  // is 20.8 and flies 21, but 105 at 10 each is 10.5 and flies 11. An amount of 3 still flies one
  // coin, and 0 flies none.
  struct Case {
    int val, value, count;
  } cases[] = {{50, 5, 10},     {104, 5, 21}, {105, 10, 11}, {500, 50, 10},
               {5000, 250, 20}, {3, 5, 1},    {0, 5, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(GemBox::CoinValue(c.val), c.value) << c.val;
    EXPECT_EQ(GemBox::CoinCount(c.val), c.count) << c.val;
  }
}

TEST_F(Hud, CoinsFlyToTheCounterAndAtMostTwentyAreKept) {
  GemBox& box = *hud->GemBox;
  auto flying = [&] {
    int n = 0;
    // The search takes in inactive children, so coins waiting for reuse are found too and must be
    // filtered out by activeSelf.
    for (auto* g : box.gameObject()->GetComponentsInChildren<fc::RectTransform>(true))
      if (g->gameObject()->name() == "Coin" && g->gameObject()->activeSelf()) ++n;
    return n;
  };
  box.EffCoinFlying(50, {540.f, 960.f}, false);
  EXPECT_EQ(flying(), 10);
  f->run.Seconds(2);
  EXPECT_EQ(flying(), 0);
  EXPECT_EQ(box.pooledCoins(), 10u);
  box.EffCoinFlying(104, {540.f, 960.f}, false);  // 21 coins: 10 reused, 11 new
  EXPECT_EQ(flying(), 21);
  f->run.Seconds(2);
  // All 21 have landed, but one is not kept.
  EXPECT_EQ(box.pooledCoins(), 20u);
}

TEST_F(Hud, ProgressStripShowsTheSection) {
  GameConfig::Instance().levelsPerSection = 5;
  // With five levels in a section, index 7 lies in section 7 / 5 = 1 and is 7 - 5 = 2 levels into
  // it, so the first two steps are cleared.
  f->run.Data().UserData->SetCurrentLevel(7);
  LevelProgress& strip = *hud->levelProgress;
  strip.Init();
  f->run.Frames(1);
  strip.UpdateProgress();
  ASSERT_EQ(strip.steps().size(), 5u);
  EXPECT_EQ(strip.section(), 1);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(strip.steps()[i]->cleared(), i < 2) << i;

  GameConfig::Instance().levelsPerSection = 0;  // one endless section: nothing divides by zero
  strip.Init();
  strip.UpdateProgress();
  EXPECT_EQ(strip.section(), 0);
  EXPECT_TRUE(strip.steps().empty());
  GameConfig::ResetForTests();
}

TEST_F(Hud, SettingsButtonAsksForAnInterstitialOnlyWhenSwitchedOn) {
  for (bool inter : {false, true}) {
    // Closes the popup left by the first pass, which would otherwise satisfy the Shown check in
    // the second.
    f->Popups().HideAll();
    ISCONST::Get().RemoteConfig.ShowInterWhenClickButton = inter;
    f->run.Main()->AnalyticController->AdInterPositionName = "";
    ASSERT_TRUE(f->run.Tap("UIGame_BtnSetting").value("ok", false));
    EXPECT_TRUE(f->Shown("PopupSetting")) << inter;
    // No ad can fill in this run, so the position name left with the analytics controller is the
    // trace that an interstitial was asked for.
    EXPECT_EQ(f->run.Main()->AnalyticController->AdInterPositionName,
              inter ? "ClickBtnSetting" : "")
        << inter;
  }
}

TEST_F(Hud, HintButtonOpensTheHowToPlayPopup) {
  EXPECT_FALSE(Active(hud->BtnHint));  // hidden after the start effect
  // Made active by hand, so that the tap has a visible button to reach.
  hud->BtnHint->gameObject()->SetActive(true);
  ASSERT_TRUE(f->run.Tap("UIGame_BtnHint").value("ok", false));
  EXPECT_TRUE(f->Shown("PopupHint"));
}

}  // namespace
}  // namespace game::test
