// The binary driven over its automation protocol, as a QA script would.
#include <gtest/gtest.h>

#include "tests/support/GameProcess.h"

namespace fc::test {
namespace {

using nlohmann::json;

// Every test here gets its own player process and its own data directory. The fixed seed, the fake
// clock and the Demo scene make frame counts, dates and texts exact values that the tests can
// compare.
struct AutomationRun : ::testing::Test {
  void SetUp() override {
    game = std::make_unique<GameProcess>(std::vector<std::string>{
        "play", "--headless", "--automation", "--data-dir", dir.path(), "--seed", "7",
        "--fake-clock", "2024-03-05T09:00:00+07:00", "--scene", "Demo"});
    // The ready line has to be consumed before the first Send, or it would be taken for that
    // command's answer. A failed ASSERT in SetUp also keeps the test body from running.
    ASSERT_EQ(game->ReadLine(), (json{{"ready", true}}));
  }
  // Declared before the process so that it is destroyed after it: members go in reverse order.
  TempDir dir;
  std::unique_ptr<GameProcess> game;
};

TEST_F(AutomationRun, StepsFindsAndTapsTheDemoButton) {
  // Frames advance only by command here, at 60 to the second: 30 frames give the 0.5 s checked
  // below.
  json step = game->Send({{"cmd", "step"}, {"frames", 30}});
  EXPECT_EQ(step["ok"], true);
  EXPECT_EQ(step["frame"], 30);
  EXPECT_NEAR(step["time"].get<double>(), 0.5, 1e-9);
  EXPECT_NEAR(step["gameTime"].get<double>(), 0.5, 1e-9);

  // A find answers with a list, so its size is asserted before element 0 is read.
  json found = game->Send({{"cmd", "find"}, {"name", "DemoButton"}});
  ASSERT_EQ(found["objects"].size(), 1u);
  EXPECT_EQ(found["objects"][0]["path"], "Canvas/Panel/DemoButton");
  EXPECT_EQ(found["objects"][0]["interactable"], true);
  EXPECT_EQ(found["objects"][0]["text"], "Tap me");

  EXPECT_EQ(game->Send({{"cmd", "tap"}, {"name", "DemoButton"}})["ok"], true);
  // No step is sent between the tap and this read, so the label must already have changed when the
  // tap is answered.
  json label = game->Send({{"cmd", "find"}, {"name", "Label"}});
  EXPECT_EQ(label["objects"][0]["text"], "Tapped 1");

  // The log answer carries the lines from `since` on, plus a `next` position. The tap's line is
  // searched for among them, as other lines may surround it.
  json log = game->Send({{"cmd", "log"}, {"since", 0}});
  bool sawTap = false;
  for (auto& l : log["lines"]) sawTap |= l["text"] == "Demo: button tapped 1 times";
  EXPECT_TRUE(sawTap);
  // Passing `next` back asks only for newer lines; none are expected, since nothing ran in
  // between.
  json again = game->Send({{"cmd", "log"}, {"since", log["next"]}});
  EXPECT_TRUE(again["lines"].empty());

  // A tap through the protocol is a real touch: one at the button's centre in canvas pixels
  // (the panel is centred, the button 170 px above its bottom edge) clicks it too.
  game->Send({{"cmd", "touch"}, {"phase", "began"}, {"x", 540}, {"y", 960 - 300 + 170}});
  // The touch ends where it began, at y = 960 - 300 + 170 = 830, and the count goes from 1 to 2.
  game->Send({{"cmd", "touch"}, {"phase", "ended"}, {"x", 540}, {"y", 960 - 300 + 170}});
  EXPECT_EQ(game->Send({{"cmd", "find"}, {"name", "Label"}})["objects"][0]["text"], "Tapped 2");

  EXPECT_EQ(game->Send({{"cmd", "quit"}})["ok"], true);
  EXPECT_EQ(game->Wait(), 0);
}

// All cases go to one process in turn, so a line that stopped the driver would fail the cases
// after it as well. Among the numbers, 4294967297 is 2^32 + 1, which a plain cast to 32 bits would
// turn into an acceptable 1.
TEST_F(AutomationRun, BadLinesAndBadCommandsAreAnsweredAndTheDriverGoesOn) {
  struct Case {
    // Sent as raw text, because several cases are not valid JSON.
    std::string line;
    // Only a part of the expected message, matched anywhere in the answer's error.
    std::string errorFragment;
  } cases[] = {
      {"not json", "malformed"},
      {"[1,2]", "JSON object"},
      {R"({"frames":3})", "missing \"cmd\""},
      {R"({"cmd":"fly"})", "unknown command"},
      {R"({"cmd":"step","frames":"many"})", "frames must be an integer"},
      {R"({"cmd":"step","frames":-1})", "frames must be an integer"},
      {R"({"cmd":"tap","name":"NoSuchThing"})", "no object named"},
      {R"({"cmd":"tap","name":"DemoButton","index":3})", "out of range"},
      {R"({"cmd":"touch","phase":"sideways","x":1,"y":1})", "phase"},
      {R"({"cmd":"clock","set":"yesterday"})", "not a date"},
      {R"({"cmd":"waitFor","name":"Ghost","timeout":0.25})", "timeout"},
      {R"({"cmd":"screenshot","path":"/tmp/none.png"})", "no window"},
      // Numbers from the script: integers in range, finite seconds.
      {R"({"cmd":"step","frames":1e300})", "frames must be an integer from 0 to 216000"},
      {R"({"cmd":"step","frames":4294967297})", "frames must be an integer"},
      {R"({"cmd":"step","frames":true})", "frames must be an integer"},
      {R"({"cmd":"step","frames":1.5})", "frames must be an integer"},
      {R"({"cmd":"wait","seconds":1e300})", "seconds must be a number from 0 to 3600"},
      {R"({"cmd":"wait","seconds":-1})", "seconds must be a number"},
      {R"({"cmd":"waitFor","name":"Ghost","timeout":1e300})", "timeout must be a number"},
      {R"({"cmd":"tap","name":"DemoButton","index":-1})", "index must be an integer"},
      {R"({"cmd":"tap","name":"DemoButton","index":0.5})", "index must be an integer"},
      {R"({"cmd":"touch","phase":"began","x":1,"y":1,"frames":1e300})",
       "frames must be an integer"},
      {R"({"cmd":"touch","phase":"began","x":1e300,"y":1})", "x must be a number"},
      {R"({"cmd":"clock","advanceSeconds":1e300})", "advanceSeconds must be a number"},
      {std::string(70, '[') + std::string(70, ']'), "malformed"},
      {"{\"cmd\":\"" + std::string(5000, 'x') + "\"}", "unknown command \"xxxx"},
      {"{\"cmd\":\"step\",\"pad\":\"" + std::string(1100000, ' ') + "\"}", "line too long"},
  };
  for (auto& c : cases) {
    json answer = game->SendRaw(c.line);
    // Checked first because the json library's value() throws on anything but an object.
    ASSERT_TRUE(answer.is_object()) << c.line;
    EXPECT_EQ(answer["ok"], false) << c.line;
    EXPECT_NE(answer.value("error", "").find(c.errorFragment), std::string::npos)
        << c.line.substr(0, 100) << " → " << answer.dump().substr(0, 300);
    // An answer quotes at most a short prefix of what it was sent.
    EXPECT_LT(answer.dump().size(), 200u) << c.line.substr(0, 100);
  }
  // The last case was the overlong line, so this valid command also shows that the reader has
  // found the start of the next one.
  EXPECT_EQ(game->Send({{"cmd", "step"}, {"frames", 1}})["ok"], true);
}

TEST_F(AutomationRun, WaitForClockAndPause) {
  json w =
      game->Send({{"cmd", "waitFor"}, {"name", "DemoButton"}, {"active", true}, {"timeout", 1}});
  EXPECT_EQ(w["ok"], true);
  // The button is already active, so the wait ends before a single frame runs.
  EXPECT_EQ(w["waitedFrames"], 0);

  json c = game->Send({{"cmd", "clock"}, {"advanceSeconds", 3600}});
  EXPECT_EQ(c["now"], "2024-03-05T10:00:00+07:00");
  json wait = game->Send({{"cmd", "wait"}, {"seconds", 2}});
  // Two seconds are 120 frames. The total being exactly 120 also shows that moving the clock by an
  // hour ran no frames.
  EXPECT_EQ(wait["frame"], 120);
  c = game->Send({{"cmd", "clock"}, {"set", "2025-01-01T00:00:00+07:00"}});
  EXPECT_EQ(c["now"], "2025-01-01T00:00:00+07:00");
  // Midnight at +07:00 is 17:00 UTC on the day before, so the two forms differ even in the year.
  EXPECT_EQ(c["utc"], "2024-12-31T17:00:00Z");

  EXPECT_EQ(game->Send({{"cmd", "pause"}})["paused"], true);
  EXPECT_EQ(game->Send({{"cmd", "resume"}})["paused"], false);
  // End of input runs the quit sequence and exits cleanly.
  game->CloseInput();
  EXPECT_EQ(game->Wait(), 0);
}

// These runs have no automation channel, so the exit code alone is checked: 2 for a refused
// argument, 0 for a normal end. Each process is waited for before the next starts on the same data
// directory.
TEST(CommandLine, RejectsBadArgumentsWithAClearError) {
  TempDir dir;
  GameProcess bad({"play", "--headless", "--data-dir", dir.path(), "--fake-clock", "soon"});
  EXPECT_EQ(bad.Wait(), 2);
  GameProcess noScene({"play", "--headless", "--data-dir", dir.path(), "--scene", "Atlantis"});
  EXPECT_EQ(noScene.Wait(), 2);
  GameProcess timed({"play", "--headless", "--data-dir", dir.path(), "--seconds", "1"});
  // The one-second limit ends this run by itself; no quit command is sent.
  EXPECT_EQ(timed.Wait(), 0);
}

}  // namespace
}  // namespace fc::test
