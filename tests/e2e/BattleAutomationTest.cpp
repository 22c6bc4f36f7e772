// A level scene driven over the automation protocol, as a QA script would: buy with the buy
// buttons, merge by dragging, fight, and read the outcome.
#include <gtest/gtest.h>

#include "tests/support/GameProcess.h"

namespace fc::test {
namespace {

using nlohmann::json;

struct BattleAutomation : ::testing::Test {
  void Start(const std::string& scene) {
    game = std::make_unique<GameProcess>(std::vector<std::string>{
        "play", "--headless", "--automation", "--data-dir", dir.path(), "--seed", "7",
        "--fake-clock", "2024-03-05T09:00:00+07:00", "--scene", scene});
    ASSERT_EQ(game->ReadLine(), (json{{"ready", true}}));
    // The scene's first frame: its controller builds the armies.
    ASSERT_EQ(game->Send({{"cmd", "step"}, {"frames", 1}})["ok"], true);
  }
  json State() { return game->Send({{"cmd", "state"}}); }
  TempDir dir;
  std::unique_ptr<GameProcess> game;
};

TEST_F(BattleAutomation, BuyMergeFightAndReadTheOutcome) {
  Start("LevelBase");
  json s = State();
  ASSERT_EQ(s["ok"], true) << s.dump();
  EXPECT_EQ(s["scene"], "LevelBase");
  EXPECT_EQ(s["playing"], false);
  EXPECT_EQ(s["timeScale"], 1);
  EXPECT_EQ(s["board"], json::object());  // a fresh save and no main controller: no army
  EXPECT_EQ(s["players"], 0);
  EXPECT_EQ(s["enemies"], 2);  // the first level: a Melee and a Ranger

  // Without the main controller the purchases are free.
  for (const char* button : {"BuyMeleeButton", "BuyMeleeButton", "BuyRangerButton"})
    ASSERT_EQ(game->Send({{"cmd", "tap"}, {"name", button}})["ok"], true) << button;
  s = State();
  EXPECT_EQ(s["board"], (json{{"0", {{"level", 0}, {"race", 1}}},
                              {"1", {{"level", 0}, {"race", 1}}},
                              {"2", {{"level", 0}, {"race", 0}}}}))
      << s.dump();
  EXPECT_EQ(s["players"], 3);

  // Two Melee units of one level merge into one of the next.
  json drag = game->Send({{"cmd", "drag"}, {"fromCell", 0}, {"toCell", 1}});
  ASSERT_EQ(drag["ok"], true) << drag.dump();
  EXPECT_EQ(drag["dropCell"], 1);
  EXPECT_EQ(drag["board"],
            (json{{"1", {{"level", 1}, {"race", 1}}}, {"2", {{"level", 0}, {"race", 0}}}}));
  EXPECT_EQ(drag["savedBoard"], drag["board"]);

  // The Ranger carried to a world point beside cell 7 lands there.
  drag = game->Send({{"cmd", "drag"}, {"fromCell", 2}, {"toWorld", {0.1, 0.25, -3.2}}});
  ASSERT_EQ(drag["ok"], true) << drag.dump();
  EXPECT_EQ(drag["board"],
            (json{{"1", {{"level", 1}, {"race", 1}}}, {"7", {{"level", 0}, {"race", 0}}}}));

  // Bad requests are answered, and change nothing.
  EXPECT_EQ(game->Send({{"cmd", "drag"}, {"fromCell", 5}, {"toCell", 6}})["ok"], false);
  EXPECT_EQ(game->Send({{"cmd", "drag"}, {"fromCell", 1}})["ok"], false);
  EXPECT_EQ(game->Send({{"cmd", "drag"}, {"fromCell", 1}, {"toWorld", {0, 0}}})["ok"], false);
  // Numbers out of range or of the wrong kind are refused, never converted.
  for (const char* line : {R"({"cmd":"drag","fromCell":1,"toCell":7,"frames":1e300})",
                           R"({"cmd":"drag","fromCell":1,"toCell":7,"frames":true})",
                           R"({"cmd":"drag","fromCell":4294967297,"toCell":7})",
                           R"({"cmd":"drag","fromCell":1,"toCell":7.5})",
                           R"({"cmd":"drag","fromCell":1,"toWorld":[1e300,0,0]})"}) {
    json answer = game->SendRaw(line);
    EXPECT_EQ(answer["ok"], false) << line;
    EXPECT_NE(answer.value("error", "").find("must be"), std::string::npos) << answer.dump();
  }
  EXPECT_EQ(State()["board"],
            (json{{"1", {{"level", 1}, {"race", 1}}}, {"7", {{"level", 0}, {"race", 0}}}}));

  ASSERT_EQ(game->Send({{"cmd", "tap"}, {"name", "FightButton"}})["ok"], true);
  s = State();
  EXPECT_EQ(s["playing"], true);
  // Touches do nothing during the fight.
  EXPECT_EQ(game->Send({{"cmd", "drag"}, {"fromCell", 7}, {"toCell", 8}})["ok"], false);

  for (int i = 0; i < 120 && State()["playing"] == true; ++i)
    game->Send({{"cmd", "wait"}, {"seconds", 0.5}});
  s = State();
  EXPECT_EQ(s["playing"], false);
  EXPECT_EQ(s["outcome"], "victory") << s.dump();
  EXPECT_EQ(s["enemies"], 0);
  EXPECT_GE(s["players"].get<int>(), 1);

  EXPECT_EQ(game->Send({{"cmd", "quit"}})["ok"], true);
  EXPECT_EQ(game->Wait(), 0);
}

TEST_F(BattleAutomation, TheBossSceneAndTheSandboxStartOnTheirOwn) {
  for (const char* scene : {"LevelBoss", "BattleSandbox"}) {
    SCOPED_TRACE(scene);
    Start(scene);
    json s = State();
    EXPECT_EQ(s["scene"], scene);
    EXPECT_EQ(s["battle"], true);
    if (std::string(scene) == "BattleSandbox") {
      EXPECT_EQ(s["enemies"], 3);
      EXPECT_EQ(s["players"], 3);
    }
    EXPECT_EQ(game->Send({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game->Wait(), 0);
  }
}

}  // namespace
}  // namespace fc::test
