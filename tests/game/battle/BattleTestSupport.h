// Fixtures of the battle tests: a headless world with the player's records in memory, the level
// scenes loaded by their builders, a finger that drags through the camera, and recording stand-ins
// for the services and the audio controller a level talks to.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/storage/MemoryStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/audio/AudioController.h"
#include "src/battle/BattleServices.h"
#include "src/battle/Field.h"
#include "src/battle/FieldFake.h"
#include "src/battle/GameController.h"
#include "src/battle/GameFakeController.h"
#include "src/battle/LevelBase.h"
#include "src/battle/PlaceBox.h"
#include "src/battle/UnitManager.h"
#include "src/combat/HealthBar.h"
#include "src/combat/Unit.h"
#include "src/data/BossRsd.h"
#include "src/data/GameConfig.h"
#include "src/data/GameInfo.h"
#include "src/data/GemManager.h"
#include "src/data/LevelManager.h"
#include "src/player/DataManager.h"
#include "src/scenes/LevelScenes.h"
#include "src/shell/MainController.h"
#include "tests/support/TestWorld.h"

namespace game::test {

// The main controller as the level scene sees it: present, with none of the start-up work the
// real one does (services, first-open units), so a test decides the board itself.
class TestMainController : public game::MainController {
 protected:
  void Start() override {}
  void Update() override {}
};

// Records what a level asks of the popups, HUD and analytics.
class RecordingServices : public BattleServices {
 public:
  std::vector<std::string> calls;
  std::vector<std::string> alerts;
  std::vector<std::pair<std::string, int>> unlocks;  // unit name, health
  int32_t levelForTutorial = 0;
  std::vector<std::function<void()>> pendingAdRewards;

  int Count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(
        calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
  }

  void ShowUnlockUnit(const UnitTemplate& unit, const UnitStat& stat) override {
    unlocks.emplace_back(unit.unitName, stat.health);
    calls.push_back("ShowUnlockUnit " + unit.unitName);
  }
  void ShowAlert(const std::string& message) override {
    alerts.push_back(message);
    calls.push_back("ShowAlert " + message);
  }
  void ShowBoss() override { calls.push_back("ShowBoss"); }
  void ShowVictory(bool boss) override {
    calls.push_back(std::string("ShowVictory ") + (boss ? "boss" : "level"));
  }
  void ShowDefeat(bool boss) override {
    calls.push_back(std::string("ShowDefeat ") + (boss ? "boss" : "level"));
  }
  void SetUIOnFight() override { calls.push_back("SetUIOnFight"); }
  void SetUIOnWin() override { calls.push_back("SetUIOnWin"); }
  void ShowFloatingNumber(fc::Vec3, int64_t value) override {
    calls.push_back("ShowFloatingNumber " + std::to_string(value));
  }
  void CheckAndShowReward() override { calls.push_back("CheckAndShowReward"); }
  void StopReward() override { calls.push_back("StopReward"); }
  void ShowRewardAds(std::function<void()> onReward) override {
    calls.push_back("ShowRewardAds");
    pendingAdRewards.push_back(std::move(onReward));
  }
  void LogEconomySpend(const std::string& pos, const std::string& type, int64_t val) override {
    calls.push_back("LogEconomySpend " + pos + " " + type + " " + std::to_string(val));
  }
  void LogWatchVideoAd(const std::string& type, const std::string& pos) override {
    calls.push_back("LogWatchVideoAd " + type + " " + pos);
  }
  void LogLevelEnd(int32_t level, int32_t defeats) override {
    calls.push_back("LogLevelEnd " + std::to_string(level) + " " + std::to_string(defeats));
  }
  void LogLevelWin(int32_t level, int64_t) override {
    calls.push_back("LogLevelWin " + std::to_string(level));
  }
  void LogLevelLose(int32_t level, int64_t) override {
    calls.push_back("LogLevelLose " + std::to_string(level));
  }
  int32_t LevelForTutorial() const override { return levelForTutorial; }
  bool hasTutorial = false;
  bool HasTutorialManager() const override { return hasTutorial; }
  void CheckTutorial(int32_t level) override {
    calls.push_back("CheckTutorial " + std::to_string(level));
  }
};

// Hears every one-shot effect instead of playing it.
class RecordingAudio : public AudioController {
 public:
  std::vector<std::string> played;
  using AudioController::PlayOneShot;
  void PlayOneShot(const std::string& path, float) override { played.push_back(path); }
  int Count(const std::string& path) const {
    return static_cast<int>(std::count(played.begin(), played.end(), path));
  }
};

class BattleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fc::Resources::SetRoot(FUSECRAFT_SOURCE_DIR "/assets");
    fc::Resources::ClearCache();
    fc::Screen::SetSize(1080, 1920);
    DataManager::Init(&store_);
    auto& sm = world_.engine().scenes();
    sm.Register(kLevelBaseScene, BuildLevelBaseScene);
    sm.Register(kLevelBossScene, BuildLevelBossScene);
    sm.Register(kBattleSandboxScene, BuildBattleSandboxScene);
  }
  // The world's context goes with the fixture; services of the fixture are unhooked first.
  void TearDown() override { Context().UseBattleServices(nullptr); }

  UserData& User() { return *DataManager::Instance().UserData; }
  SaveGameData& Save() { return *DataManager::Instance().SaveGameData; }

  // The level table replaced by these rows; each row names its non-empty cells, e.g.
  // {{"R1_4", "M3"}}, and is level 1, 2, ... in order.
  void UseLevels(const std::vector<std::vector<std::pair<std::string, std::string>>>& rows) {
    nlohmann::json levels = nlohmann::json::array();
    for (size_t i = 0; i < rows.size(); ++i) {
      nlohmann::json row = {{"Lv", static_cast<int>(i) + 1}};
      for (int c = 0; c < 15; ++c) row[LevelDOB::CellName(c)] = "";
      for (const auto& [cell, text] : rows[i]) row[cell] = text;
      levels.push_back(row);
    }
    GameConfig::Instance().customLevelConfig = nlohmann::json{{"Level", levels}}.dump();
    LevelManager::ResetForTests();
  }

  // A main controller in the persistent scene, as the game's shell would have it.
  game::MainController* AddMainController() {
    fc::GameObject* g = fc::GameObject::Create("MainController");
    fc::GameObject::DontDestroyOnLoad(g);
    return g->AddComponent<TestMainController>();
  }
  RecordingAudio* AddAudio() {
    fc::GameObject* g = fc::GameObject::Create("AudioController");
    fc::GameObject::DontDestroyOnLoad(g);
    return g->AddComponent<RecordingAudio>();
  }
  RecordingServices* UseServices() {
    Context().UseBattleServices(&services_);
    return &services_;
  }

  // Loads a battle scene and runs its first frame (the controller's start).
  void Load(const char* scene) {
    auto& sm = world_.engine().scenes();
    ASSERT_TRUE(sm.LoadScene(scene));
    sm.ProcessFrame();
    world_.Frames(1);
    level_ = FindIn<GameController>();
    sandbox_ = FindIn<GameFakeController>();
  }
  template <class T>
  T* FindIn() {
    for (fc::Scene* s : world_.engine().scenes().loadedScenes())
      for (const auto& root : s->roots())
        if (T* t = root->GetComponentInChildren<T>(true)) return t;
    return nullptr;
  }
  GameController& Level() { return *level_; }
  FieldBase& Board() {
    return *(level_ ? static_cast<FieldBase*>(level_->field.Get()) : sandbox_->field.Get());
  }
  BattleControllerBase& Controller() {
    return level_ ? static_cast<BattleControllerBase&>(*level_) : *sandbox_;
  }
  PlaceBox& Cell(int i) { return *Board().CellAt(i); }
  Unit* UnitAt(int i) { return Board().CellAt(i)->currentUnit.Get(); }
  std::vector<Unit*> UnitsOf(Team team) {
    std::vector<Unit*> out;
    for (Unit* u : Controller().GatherUnits())
      if (u->team == team) out.push_back(u);
    return out;
  }
  fc::Camera& Cam() { return *Board().camera(); }
  fc::Vec2 ScreenOf(fc::Vec3 world) {
    fc::Vec3 s = Cam().WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  fc::Vec3 GrabPointOf(Unit* u) { return u->collider()->bounds().center; }
  fc::Vec3 Above(int cell) {
    return Cell(cell).position() + fc::Vec3(0.f, FieldBase::kDragHeight, 0.f);
  }

  // A finger pressed at `from`, moved to `to` over `moveFrames` frames, held `settleFrames`
  // frames and lifted (screen pixels).
  void Drag(fc::Vec2 from, fc::Vec2 to, int moveFrames = 10, int settleFrames = 20) {
    fc::Input::Feed({0, fc::TouchPhase::Began, from});
    world_.Frames(1);
    for (int i = 1; i <= moveFrames; ++i) {
      fc::Input::Feed(
          {0, fc::TouchPhase::Moved, from + (to - from) * (float(i) / float(moveFrames))});
      world_.Frames(1);
    }
    world_.Frames(settleFrames);
    fc::Input::Feed({0, fc::TouchPhase::Ended, to});
    world_.Frames(2);
  }
  // The unit on `fromCell` dragged until it floats over `toCell`, and dropped.
  void DragCell(int fromCell, int toCell) {
    Drag(ScreenOf(GrabPointOf(UnitAt(fromCell))), ScreenOf(Above(toCell)));
  }

  // Puts a unit on a cell as the saved board would.
  Unit* Put(int cell, int level, Race race) {
    Unit* u = Level().CreateUnit(level, race, Cell(cell).position(), Team::Player, false);
    Cell(cell).PlaceUnit(u);
    return u;
  }

  // Runs frames until the fight has an outcome, at most `seconds` of game time.
  bool RunFight(double seconds) {
    const int frames = static_cast<int>(seconds * 60.0);
    for (int i = 0; i < frames; ++i) {
      if (Controller().outcome() != BattleOutcome::None) return true;
      world_.Frames(1);
    }
    return Controller().outcome() != BattleOutcome::None;
  }

  int LogCount(const std::string& fragment) {
    int n = 0;
    for (const auto& l : world_.log().Since(0))
      if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
  }

  fc::test::TestWorld world_;
  fc::MemoryStore store_;
  RecordingServices services_;
  GameController* level_ = nullptr;
  GameFakeController* sandbox_ = nullptr;
};

}  // namespace game::test
