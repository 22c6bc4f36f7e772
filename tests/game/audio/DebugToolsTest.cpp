// The debug aids over a whole started game: the frame-rate readout, the debug button's switches,
// --debug, and every control of the debug popup.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "src/audio/AudioAutomation.h"
#include "src/audio/FPSDisplay.h"
#include "src/audio/PopupDebug.h"
#include "src/battle/GameController.h"
#include "src/data/GameInfo.h"
#include "src/rewards/PopupUnlockUnit.h"
#include "src/shell/ShellAutomation.h"
#include "tests/game/flow/FlowFixture.h"

namespace game::test {
namespace {

// Drives a whole started game through tap and type commands, then reads back the popup, the game's
// data and the stored save to see what each debug control did. The smoothing of the frame rate and
// the parsing of whole numbers are checked on their own, with no game running. In the game tests
// Start comes first, because the other helpers reach through the run it creates, and Open follows
// Start(true), because it taps a button that a release run keeps inactive.
TEST(FpsReadout, SettlesOnTheSteadyRate) {
  FPSDisplay fps;
  // Sixty equal frames leave 0.9^60, about 0.2 percent, of the first gap, too little to change the
  // rounded reading.
  for (int i = 0; i < 60; ++i) fps.Tick(1.f / 60.f);
  EXPECT_EQ(FPSDisplay::Format(fps.smoothedFrameTime()), "60 fps");
  // Each frame closes a tenth of the gap: after ten frames at 30 it reads between the two.
  for (int i = 0; i < 10; ++i) fps.Tick(1.f / 30.f);
  // The average is of frame times, not of rates. Ten frames leave 0.9^10, about 0.35, of the gap,
  // so the smoothed time is near 0.0275 s and reads about 36 fps.
  const std::string between = FPSDisplay::Format(fps.smoothedFrameTime());
  EXPECT_NE(between, "60 fps");
  EXPECT_NE(between, "30 fps");
  // A zero frame time has no rate, so it reads 0 instead of dividing by zero.
  EXPECT_EQ(FPSDisplay::Format(0.f), "0 fps");
  EXPECT_EQ(FPSDisplay::Format(1.f / 59.6f), "60 fps");  // rounded, not cut
}

struct Debug : ::testing::Test {
  // A started game; `configure` runs between the settings copy and the HUD's start.
  void Start(bool debugRun) {
    f = std::make_unique<FlowRun>(store, true);
    // Set before StartGame, so the whole start of the game already runs with the flag.
    Context().host.debug = debugRun;
    f->StartGame();
    // A fatal assertion in a helper leaves only the helper; the calling test goes on to its next
    // line.
    ASSERT_NE(f->hud, nullptr);
    f->run.Seconds(1);
  }
  // The flag lives in the shared context, not in the fixture, so it is put back for the next test.
  void TearDown() override { Context().host.debug = false; }
  bool Tap(const std::string& name) { return f->run.Tap(name).value("ok", false); }
  // Returns the whole answer, since the tests also read the text the field kept and print the
  // answer on failure.
  nlohmann::json Type(const std::string& name, const std::string& text) {
    return f->run.Driver().Handle({{"cmd", "type"}, {"name", name}, {"text", text}});
  }
  PopupDebug& Popup() { return *f->Popups().PopupDebug; }
  void Open() {
    ASSERT_TRUE(Tap("UIGame_BtnDebug"));
    ASSERT_TRUE(f->Shown("PopupDebug"));
  }
  // Declared before the run, so it is destroyed after the run that was given it.
  fc::MemoryStore store;
  std::unique_ptr<FlowRun> f;
};

TEST_F(Debug, ReleaseSettingsShowNeitherAid) {
  Start(false);
  EXPECT_FALSE(f->hud->BtnDebug->gameObject()->activeSelf());
  nlohmann::json state;
  AddSettingsState(state);
  EXPECT_FALSE(state.contains("fps"));
  EXPECT_FALSE(fc::GameObject::Find("FPSDisplay_fpsMeter"));
}

TEST_F(Debug, DebugRunShowsTheButtonAndTheReadout) {
  Start(true);
  // Unlike activeSelf, this also needs every parent of the button to be active.
  EXPECT_TRUE(f->hud->BtnDebug->gameObject()->activeInHierarchy());
  f->run.Seconds(1);
  nlohmann::json state;
  AddSettingsState(state);
  EXPECT_EQ(state.value("fps", ""), "60 fps");
  // The whole object is compared, so an extra or missing key fails too.
  EXPECT_EQ(state["settings"], nlohmann::json({{"music", true},
                                               {"sound", true},
                                               {"vibration", false},
                                               {"musicAudible", true},
                                               {"soundAudible", true}}));
}

TEST_F(Debug, GoToTypedLevelAndNotANumberDoesNothing) {
  Start(true);
  Open();
  auto typed = Type("PopupDebug_InputLevel", "abc");
  ASSERT_TRUE(typed.value("ok", false)) << typed.dump();
  EXPECT_EQ(typed.value("text", "?"), "");  // a numeric field takes no letters
  // Makes certain the field is empty, so the next tap on Goto has no number to act on.
  Popup().InputLevel->SetTextWithoutNotify("");
  ASSERT_TRUE(Tap("PopupDebug_BtnGoto"));
  EXPECT_TRUE(f->Shown("PopupDebug")) << "nothing happened";
  EXPECT_EQ(f->run.Data().UserData->CurrentLevel(), 0);

  typed = Type("PopupDebug_InputLevel", "12");
  EXPECT_EQ(typed.value("text", ""), "12");
  ASSERT_TRUE(Tap("PopupDebug_BtnGoto"));
  f->run.Frames(3);
  EXPECT_FALSE(f->Shown("PopupDebug"));
  // The stored level counts from 0 and both the field and the title count from 1: 12 typed is 11
  // stored and "Level 12" shown.
  EXPECT_EQ(f->run.Data().UserData->CurrentLevel(), 11);
  EXPECT_EQ(f->hud->LevelTitle->text, "Level 12");
}

// Start is not called, so there is no run here and only the static parser may be used.
TEST_F(Debug, WholeNumbers) {
  struct Case {
    const char* text;
    std::optional<int64_t> value;
  };
  // A sign may lead, but digits must follow and the whole text must be used up. The last case is
  // beyond the range of int64_t and gives no value rather than the nearest one.
  const Case cases[] = {{"12", 12},
                        {"-3", -3},
                        {"+4", 4},
                        {"", std::nullopt},
                        {"abc", std::nullopt},
                        {"1.5", std::nullopt},
                        {"-", std::nullopt},
                        {"99999999999999999999", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(PopupDebug::WholeNumber(c.text), c.value) << c.text;
}

TEST_F(Debug, GemsMoveByABillionAndNeverBelowZero) {
  Start(true);
  Open();
  UserData& user = *f->run.Data().UserData;
  const int64_t before = user.Gem();
  ASSERT_TRUE(Tap("PopupDebug_BtnAddGem"));
  EXPECT_EQ(user.Gem(), before + PopupDebug::kGemStep);
  ASSERT_TRUE(Tap("PopupDebug_BtnDiffGem"));
  ASSERT_TRUE(Tap("PopupDebug_BtnDiffGem"));
  // One step up and two down would end at one step below the first balance. Reading 0 shows the
  // stop at zero, given that the game starts with less than one step.
  EXPECT_EQ(user.Gem(), 0);
}

TEST_F(Debug, UnitLevelFieldsStayWithinOneToEleven) {
  Start(true);
  Open();
  struct Case {
    const char* field;
    const char* button;
    const char* start;
    const char* expected;
  };
  // The limit applies after the step: 40 goes down to 39 and is then cut to 11, where cutting
  // first would give 10. An empty field counts as 1, so one up is 2. The largest int64_t must
  // reach 11 without overflowing on the way.
  const Case cases[] = {
      {"PopupDebug_MeleeLevel", "PopupDebug_BtnIncMeleeLevel", "11", "11"},
      {"PopupDebug_MeleeLevel", "PopupDebug_BtnDescMeleeLevel", "1", "1"},
      {"PopupDebug_MeleeLevel", "PopupDebug_BtnIncMeleeLevel", "4", "5"},
      {"PopupDebug_RangerLevel", "PopupDebug_BtnIncRangerLevel", "11", "11"},
      {"PopupDebug_RangerLevel", "PopupDebug_BtnDescRangerLevel", "1", "1"},
      {"PopupDebug_RangerLevel", "PopupDebug_BtnDescRangerLevel", "40", "11"},
      {"PopupDebug_RangerLevel", "PopupDebug_BtnIncRangerLevel", "", "2"},
      {"PopupDebug_RangerLevel", "PopupDebug_BtnIncRangerLevel", "9223372036854775807", "11"},
  };
  for (const Case& c : cases) {
    auto* field = fc::GameObject::Find(c.field)->GetComponent<fc::InputField>();
    field->SetTextWithoutNotify(c.start);
    ASSERT_TRUE(Tap(c.button)) << c.button;
    EXPECT_EQ(field->text(), c.expected) << c.button << " from " << c.start;
  }
}

TEST_F(Debug, AddedUnitsGoOnTheFirstFreeCellAndAreSaved) {
  Start(true);
  Open();
  Popup().MeleeLevel->SetTextWithoutNotify("5");
  // Both copies are read from the store, not from the live board, so the unit must have been saved
  // by the tap itself.
  const auto before = StoredSave(store).Units;
  ASSERT_TRUE(Tap("PopupDebug_BtnAddMelee"));
  const auto after = StoredSave(store).Units;
  ASSERT_EQ(after.size(), before.size() + 1);
  bool found = false;
  for (const auto& [cell, unit] : after)
    if (!before.count(cell)) {
      found = true;
      EXPECT_EQ(unit.level, 4);  // the field counts from 1
      EXPECT_EQ(unit.race, Race::Melee);
    }
  EXPECT_TRUE(found);

  // Clearing empties the saved board and restarts the level. (A unit of a new level brings
  // the unlock popup over this one first.)
  if (f->Shown("PopupUnlockUnit")) f->Popups().PopupUnlockUnit->Hide();
  // Taps through the run rather than the fixture's Tap, to keep the answer for the failure
  // message.
  auto cleared = f->run.Tap("PopupDebug_BtnClearData");
  ASSERT_TRUE(cleared.value("ok", false)) << cleared.dump();
  f->run.Frames(3);
  EXPECT_TRUE(StoredSave(store).Units.empty());
}

TEST_F(Debug, SpeedCameraAndHideUi) {
  Start(true);
  Open();
  // x1 comes last so that its check follows a speed of 5 and proves a change; the camera frames
  // below then run at normal speed.
  for (auto [button, speed] :
       {std::pair{"PopupDebug_x3SpeedBtn", 3}, std::pair{"PopupDebug_x5SpeedBtn", 5},
        std::pair{"PopupDebug_x1SpeedBtn", 1}}) {
    ASSERT_TRUE(Tap(button));
    EXPECT_EQ(GameInfo::Get().speed, speed) << button;
  }
  fc::Camera* camera = fc::Camera::main();
  ASSERT_NE(camera, nullptr);
  for (auto [button, view] :
       {std::pair{"PopupDebug_BtnCameraView2", Popup().CameraView2Transform},
        std::pair{"PopupDebug_BtnCameraView1", Popup().CameraView1Transform}}) {
    ASSERT_TRUE(Tap(button));
    f->run.Frames(10);  // the view holds: the level camera's framing does not take it back
    EXPECT_EQ(camera->transform().localPosition(), view->transform().localPosition()) << button;
  }
  ASSERT_TRUE(Tap("PopupDebug_BtnHideUI"));
  // The effect is read from the log, where the button reports the controller's new state.
  EXPECT_TRUE(f->run.log().Contains("=== Game Controller Is Playing? False"));
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

TEST_F(Debug, TypeAndShowCommandsRefuseWhatTheyCannotDo) {
  Start(true);
  Open();
  RegisterShellAutomation(f->run.Driver());
  struct Case {
    nlohmann::json cmd;
    const char* error;
  };
  // Each command breaks one rule, and the error text must match exactly.
  const Case cases[] = {
      {{{"cmd", "type"}, {"name", "PopupDebug_InputLevel"}}, "missing \"text\""},
      {{{"cmd", "type"}, {"name", "PopupDebug_BtnGoto"}, {"text", "1"}},
       "\"PopupDebug_BtnGoto\" is not a text field"},
      {{{"cmd", "type"}, {"name", "Nowhere"}, {"text", "1"}}, "no object named \"Nowhere\""},
      {{{"cmd", "type"}, {"name", "PopupDebug_InputLevel"}, {"text", "1"}, {"clear", 3}},
       "\"clear\" must be true or false"},
      {{{"cmd", "popups"}, {"show", "PopupNowhere"}}, "no popup named \"PopupNowhere\""},
  };
  for (const Case& c : cases) {
    auto answer = f->run.Driver().Handle(c.cmd);
    // The default is true here, so an answer with no "ok" at all fails as well.
    EXPECT_FALSE(answer.value("ok", true)) << c.cmd.dump();
    EXPECT_EQ(answer.value("error", ""), c.error) << c.cmd.dump();
  }
  // The same command with a known popup name works, so the refusal above was due to the name.
  auto shown = f->run.Driver().Handle({{"cmd", "popups"}, {"show", "PopupRate"}});
  EXPECT_TRUE(f->Shown("PopupRate")) << shown.dump();
}

}  // namespace
}  // namespace game::test
