// One simulated run of the campaign: a fresh install's records, then level after level the
// strategy's purchases and merges and the real fight at fixed 60 Hz frames, with the payouts the
// result popups give.
#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "app/Simulate.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/storage/MemoryStore.h"
#include "src/battle/BattleServices.h"
#include "src/battle/GameController.h"
#include "src/battle/UnitManager.h"
#include "src/data/GameConfig.h"
#include "src/data/GemManager.h"
#include "src/player/DataManager.h"
#include "src/rewards/FortuneWheel.h"
#include "src/scenes/LevelScenes.h"
#include "src/util/GameContext.h"

namespace fc::app {

using game::Race;
using game::UnitEntity;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kBoardCells = 15;

// Popups, HUD and analytics are not there: every call of the level is heard and dropped.
class QuietServices : public game::BattleServices {};

// A remote-config document read as the remote service would answer it.
class JsonRemoteValues : public game::IRemoteConfigValues {
 public:
  explicit JsonRemoteValues(nlohmann::json doc) : doc_(std::move(doc)) {}
  std::optional<bool> GetBool(const std::string& key) override {
    auto it = doc_.find(key);
    if (it == doc_.end()) return std::nullopt;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_string()) return *it == "true";
    return std::nullopt;
  }
  std::optional<int64_t> GetLong(const std::string& key) override {
    auto it = doc_.find(key);
    if (it == doc_.end()) return std::nullopt;
    if (it->is_number_integer()) return it->get<int64_t>();
    if (it->is_string()) {
      try {
        return std::stoll(it->get<std::string>());
      } catch (...) {
        return std::nullopt;
      }
    }
    return std::nullopt;
  }
  std::optional<std::string> GetString(const std::string& key) override {
    auto it = doc_.find(key);
    if (it == doc_.end()) return std::nullopt;
    return it->is_string() ? it->get<std::string>() : it->dump();
  }

 private:
  nlohmann::json doc_;
};

class RunShop : public Shop {
 public:
  RunShop(int meleeLevels, int rangerLevels)
      : meleeLevels_(meleeLevels), rangerLevels_(rangerLevels) {}

  game::UserData& User() const { return *game::DataManager::Instance().UserData; }
  game::SaveGameData& Save() const { return *game::DataManager::Instance().SaveGameData; }

  int64_t Gems() const override { return User().Gem(); }
  int64_t Price(Race race) const override {
    return game::GemManager::Instance().GetPriceOfUnit(race);
  }
  bool Full() const override { return static_cast<int>(Save().Units.size()) >= kBoardCells; }
  bool Buy(Race race) override {
    const int64_t price = Price(race);
    if (Full() || User().Gem() < price) return false;
    Place(race);
    User().SetGem(User().Gem() - price);
    ++result->purchases;
    return true;
  }
  bool BuyByAd(Race race) override {
    if (Full() || User().Gem() >= Price(race)) return false;
    Place(race);
    ++result->purchases;
    ++result->ads;
    return true;
  }
  int MergeAll() override {
    int merges = 0;
    auto& units = Save().Units;
    for (bool merged = true; merged;) {
      merged = false;
      std::vector<std::pair<int32_t, UnitEntity>> sorted(units.begin(), units.end());
      std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.second.level < b.second.level;
      });
      for (size_t i = 0; i < sorted.size() && !merged; ++i)
        for (size_t k = i + 1; k < sorted.size(); ++k) {
          const UnitEntity& a = sorted[i].second;
          const UnitEntity& b = sorted[k].second;
          if (a.race != b.race || a.level != b.level) continue;
          if (a.level + 1 >= (a.race == Race::Melee ? meleeLevels_ : rangerLevels_)) continue;
          // The dragged unit joins the one it is dropped on, as on the board.
          units.erase(sorted[i].first);
          units.insert_or_assign(sorted[k].first, UnitEntity(a.level + 1, a.race));
          merged = true;
          ++merges;
          break;
        }
    }
    result->merges += merges;
    return merges;
  }
  void StrongestInFront() override {
    std::vector<UnitEntity> melee, ranger;
    for (const auto& [cell, u] : Save().Units)
      (u.race == Race::Melee ? melee : ranger).push_back(u);
    auto strongest = [](const UnitEntity& a, const UnitEntity& b) { return a.level > b.level; };
    std::stable_sort(melee.begin(), melee.end(), strongest);
    std::stable_sort(ranger.begin(), ranger.end(), strongest);
    auto& units = Save().Units;
    units.clear();
    int32_t cell = 0;
    for (const auto& u : melee) units.insert_or_assign(cell++, u);
    for (const auto& u : ranger) units.insert_or_assign(cell++, u);
  }
  const std::map<int32_t, UnitEntity>& Board() const override { return Save().Units; }
  bool LostLastFight() const override { return lostLast; }

  LevelResult* result = nullptr;
  bool lostLast = false;

 private:
  void Place(Race race) {
    auto& units = Save().Units;
    for (int32_t cell = 0; cell < kBoardCells; ++cell)
      if (!units.count(cell)) {
        units.insert_or_assign(cell, UnitEntity(0, race));
        break;
      }
    if (race == Race::Melee)
      Save().beastOwned += 1;
    else
      Save().humanOwned += 1;
  }
  int meleeLevels_, rangerLevels_;
};

template <class T>
T* FindIn(fc::Engine& engine) {
  for (fc::Scene* s : engine.scenes().loadedScenes())
    for (const auto& root : s->roots())
      if (T* t = root->GetComponentInChildren<T>(true)) return t;
  return nullptr;
}

game::GameController* LoadLevel(fc::Engine& engine) {
  auto& sm = engine.scenes();
  if (!sm.LoadScene(game::kLevelBaseScene)) return nullptr;
  sm.ProcessFrame();
  engine.Step(kFrame);
  return FindIn<game::GameController>(engine);
}

// The wheel's multiplier where a player stops the arrow: at a uniform point of its swing.
int32_t SpinWheel(std::mt19937_64& rng) {
  const float angle = std::uniform_real_distribution<float>(-90.f, 90.f)(rng);
  for (const auto& s : game::FortuneWheel::DefaultRewards())
    if (s.fromAngle <= -angle && -angle < s.toAngle) return s.multiply;
  return 1;
}

}  // namespace

RunResult SimulateOneRun(const SimulateOptions& opt, uint64_t seed, int fixedWheel) {
  RunResult run;
  run.seed = seed;
  fc::Resources::SetRoot(opt.assets);
  fc::Resources::ClearCache();
  fc::Screen::SetSize(1080, 1920);
  fc::Clock::Use(std::make_shared<fc::FakeClock>(
      fc::DateTime::Parse("2024-03-05T09:00:00").value_or(fc::DateTime::MinValue()), 0));
  auto engine = std::make_unique<fc::Engine>();
  fc::Random::InitState(seed);
  std::mt19937_64 rng(seed);
  fc::MemoryStore store;
  game::DataManager::Init(&store);
  if (!opt.remote.empty()) {
    std::ifstream in(opt.remote);
    JsonRemoteValues remote(nlohmann::json::parse(in, nullptr, false));
    game::GameConfig::Instance().UpdateConfigsFromRemote(remote);
  }
  QuietServices services;
  game::Context().UseBattleServices(&services);
  auto& sm = engine->scenes();
  sm.Register(game::kLevelBaseScene, game::BuildLevelBaseScene);

  // A fresh install: the first-open units and the first-open gift.
  game::UserData& user = *game::DataManager::Instance().UserData;
  game::SaveGameData& save = *game::DataManager::Instance().SaveGameData;
  save.Units.insert_or_assign(2, UnitEntity(0, Race::Melee));
  save.Units.insert_or_assign(4, UnitEntity(0, Race::Ranger));
  user.SetIsFirstOpen(false);
  user.SetGem(game::GameConfig::Instance().gemGiftFirstOpen);
  user.SetReceiveFirstOpenGem(true);
  user.SetCurrentLevel(opt.fromLevel - 1);

  int meleeLevels = 1, rangerLevels = 1;
  if (LoadLevel(*engine) && game::UnitManager::Instance()) {
    meleeLevels = game::UnitManager::Instance()->LevelCount(Race::Melee);
    rangerLevels = game::UnitManager::Instance()->LevelCount(Race::Ranger);
  }
  RunShop shop(meleeLevels, rangerLevels);
  std::unique_ptr<Strategy> strategy = MakeStrategy(opt.strategy);

  const int drawFrames = static_cast<int>(opt.fightLimitSeconds * 60.0 + 0.5);
  for (int level = opt.fromLevel; level <= opt.toLevel; ++level) {
    user.SetCurrentLevel(level - 1);
    LevelResult lr;
    lr.level = level;
    lr.gemsBefore = user.Gem();
    shop.result = &lr;
    shop.lostLast = false;
    for (int attempt = 0; attempt <= opt.maxRetries && !lr.won; ++attempt) {
      strategy->Prepare(shop);
      lr.units = static_cast<int>(save.Units.size());
      lr.topUnitLevel = 0;
      for (const auto& [cell, u] : save.Units) lr.topUnitLevel = std::max(lr.topUnitLevel, u.level);
      game::GameController* gc = LoadLevel(*engine);
      if (!gc) break;
      gc->Fight();
      int frames = 0;
      while (gc->outcome() == game::BattleOutcome::None && frames < drawFrames) {
        engine->Step(kFrame);
        ++frames;
      }
      ++lr.fights;
      lr.fightSeconds += frames * kFrame;
      const game::BattleOutcome outcome = gc->outcome();
      if (outcome == game::BattleOutcome::Victory) {
        lr.won = true;
        const int64_t payout = game::GemManager::Instance().GetGemWinForLevel();
        const int32_t multiply = fixedWheel > 0 ? fixedWheel : SpinWheel(rng);
        user.SetGem(user.Gem() + payout * multiply);
        if (multiply > 1 && fixedWheel == 0) ++lr.ads;  // the spin is a rewarded ad
      } else {
        // A draw pays as a defeat: neither side won and the level is played again.
        if (outcome == game::BattleOutcome::None) ++lr.draws;
        user.SetGem(user.Gem() + game::GemManager::Instance().GetGemLoseForLevel());
        save.defeatTimes += 1;
        shop.lostLast = true;
      }
    }
    lr.gemsAfter = user.Gem();
    run.levels.push_back(lr);
    if (!lr.won) {
      run.stuckAt = level;
      break;
    }
    save.defeatTimes = 0;
  }
  game::Context().UseBattleServices(nullptr);
  engine.reset();
  fc::Clock::Use(nullptr);
  return run;
}

// The per-level record as JSON, one key per field under the field's name.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(LevelResult, level, fights, draws, won, purchases, merges, ads,
                                   gemsBefore, gemsAfter, units, topUnitLevel, fightSeconds)

nlohmann::json ToJson(const RunResult& r) {
  return {{"seed", r.seed}, {"stuckAt", r.stuckAt}, {"levels", r.levels}};
}

RunResult RunFromJson(const nlohmann::json& j) {
  RunResult r;
  r.seed = j.at("seed").get<uint64_t>();
  r.stuckAt = j.at("stuckAt").get<int>();
  r.levels = j.at("levels").get<std::vector<LevelResult>>();
  return r;
}

}  // namespace fc::app
