// One simulated run of the campaign: a fresh install's records, then level after level the
// strategy's purchases and merges and the real fight at fixed 60 Hz frames (and the boss fight
// where one is offered), with the payouts the result popups give, and with --meta on the
// offline earnings, the gacha, the free units and the ad rewards around them.
#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <variant>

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
#include "src/battle/LevelSceneManager.h"
#include "src/battle/UnitManager.h"
#include "src/data/BossRsd.h"
#include "src/data/GameConfig.h"
#include "src/data/GemManager.h"
#include "src/player/DataManager.h"
#include "src/rewards/FortuneWheel.h"
#include "src/rewards/OfflineProgress.h"
#include "src/rewards/PopupGacha.h"
#include "src/scenes/LevelScenes.h"
#include "src/services/ISCONST.h"
#include "src/util/GameContext.h"
#include "src/util/MyFunc.h"

namespace fc::app {

using game::Race;
using game::UnitEntity;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kBoardCells = 15;

// Popups, HUD and analytics are not there: every call of the level is heard and dropped.
class QuietServices : public game::BattleServices {};

}  // namespace

// A remote-config document read as the remote service would answer it: a key the document
// does not define reads as the default the game registers for it.
JsonRemoteValues::JsonRemoteValues(nlohmann::json doc, const game::RemoteDefaults& defaults)
    : doc_(std::move(doc)) {
  if (!doc_.is_object()) doc_ = nlohmann::json::object();
  for (const auto& [key, value] : defaults)
    if (!doc_.contains(key)) std::visit([&](const auto& v) { doc_[key] = v; }, value);
}

std::optional<bool> JsonRemoteValues::GetBool(const std::string& key) {
  auto it = doc_.find(key);
  if (it == doc_.end()) return std::nullopt;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_string()) return *it == "true";
  return std::nullopt;
}
std::optional<int64_t> JsonRemoteValues::GetLong(const std::string& key) {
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
std::optional<std::string> JsonRemoteValues::GetString(const std::string& key) {
  auto it = doc_.find(key);
  if (it == doc_.end()) return std::nullopt;
  return it->is_string() ? it->get<std::string>() : it->dump();
}

namespace {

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
          const UnitEntity made(a.level + 1, a.race);
          units.erase(sorted[i].first);
          units.insert_or_assign(sorted[k].first, made);
          merged = true;
          ++merges;
          Unlock(made);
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

  // A unit of `level` on the first free cell, counted as owned like a purchase (the free unit,
  // the gacha's units and the shop all place units the same way); false when the board is full.
  bool Place(Race race, int level = 0) {
    auto& units = Save().Units;
    if (Full()) return false;
    for (int32_t cell = 0; cell < kBoardCells; ++cell)
      if (!units.count(cell)) {
        units.insert_or_assign(cell, UnitEntity(level, race));
        break;
      }
    if (race == Race::Melee)
      Save().beastOwned += 1;
    else
      Save().humanOwned += 1;
    return true;
  }

  LevelResult* result = nullptr;
  bool lostLast = false;
  // Called with a unit level seen for the first time (after it joined the unlocked list).
  std::function<void(const UnitEntity&)> onUnlock;

 private:
  void Unlock(const UnitEntity& u) {
    game::IdList& unlocked = u.race == Race::Melee ? Save().beastUnlocked : Save().humanUnlocked;
    if (std::find(unlocked.begin(), unlocked.end(), u.level) != unlocked.end()) return;
    unlocked.push_back(u.level);
    if (onUnlock) onUnlock(u);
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

game::GameController* LoadLevel(fc::Engine& engine, const char* scene = game::kLevelBaseScene) {
  auto& sm = engine.scenes();
  if (!sm.LoadScene(scene)) return nullptr;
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

// The result popups' wheel: a fixed multiplier, or a spin. The first spin of the install is
// free; a later spin that lands above x1 is taken with a rewarded ad, one on x1 is collected.
int64_t PayWithWheel(int64_t base, int fixedWheel, std::mt19937_64& rng, LevelResult& lr) {
  if (fixedWheel > 0) return base * fixedWheel;
  game::SaveGameData& save = *game::DataManager::Instance().SaveGameData;
  const int32_t multiply = SpinWheel(rng);
  if (multiply > 1 && save.receiveFreeSpin) ++lr.ads;
  save.receiveFreeSpin = true;
  return base * multiply;
}

// One fight of the loaded level: fixed frames until one side is wiped out or the draw limit.
struct Fight {
  game::BattleOutcome outcome = game::BattleOutcome::None;
  double seconds = 0;
};
Fight PlayFight(fc::Engine& engine, const char* scene, int drawFrames) {
  Fight f;
  game::GameController* gc = LoadLevel(engine, scene);
  if (!gc) return f;
  gc->Fight();
  int frames = 0;
  while (gc->outcome() == game::BattleOutcome::None && frames < drawFrames) {
    engine.Step(kFrame);
    ++frames;
  }
  f.outcome = gc->outcome();
  f.seconds = frames * kFrame;
  // The controller counts its own defeats; an undecided fight is one too, as the level is
  // played again after it.
  if (f.outcome == game::BattleOutcome::None) {
    game::DataManager::Instance().SaveGameData->defeatTimes += 1;
    game::DataManager::Instance().SaveGameData->justDefeated = true;
  }
  return f;
}

// The meta features on the game's own rules, under a small model of the player's sessions.
//
// Session model: the install is made at 09:00 on its first day. A session plays
// `sessionLevels` levels (a level counts once, with all its retries and its boss fight) while
// the clock runs with the simulated fights; then the app goes to the background (the game stamps
// LastOfflineDateTime) and the player is away `sessionGapMinutes`, or, after the day's
// `sessionsPerDay`-th session, until 09:00 the next day. Every later session is an app start:
// the game's OfflineProgress runs its start on the fake clock (the first session of the install
// earns nothing) and computes what the time away earned, which the player collects.
//
// At every level start the free unit is taken when the level flow offers it (the dearer race,
// which saves the most gems). A strategy that takes ad rewards also collects the offline
// earnings multiplied for an ad, spins the gacha once at the first start of each level from the
// level that shows it (the first spin of the install is free), collects the lucky reward that flies
// after every defeat and the bonus of every newly unlocked unit level.
class MetaPlay {
 public:
  MetaPlay(const SimulateOptions& opt, fc::Engine& engine, fc::FakeClock& clock, RunShop& shop,
           bool takesAds)
      : opt_(opt), engine_(engine), clock_(clock), shop_(shop), takesAds_(takesAds) {
    game::SaveGameData& save = Save();
    save.UserActiveDay = 0;
    save.UserActiveSession = 1;
    installDay_ = fc::Clock::Today();
    dayStart_ = fc::Clock::Now();
  }

  // Before the first start of a level: a full session ends and the next begins.
  void BeforeLevel(LevelResult& lr) {
    if (levelsInSession_ == opt_.sessionLevels) NextSession(lr);
    ++levelsInSession_;
  }

  // Every start of the level: `attempt` 0 first (the boss fight's, when one is offered), then
  // each retry after a lost fight.
  void AtLevelStart(int attempt, LevelResult& lr) {
    const int32_t index = lr.level - 1;
    // The lucky reward flies while the board is prepared after a lost fight.
    if (Save().justDefeated && takesAds_ &&
        index >= game::ISCONST::Get().RemoteConfig.LevelForTutorial) {
      const int64_t gem = game::GemManager::Instance().GetLuckyRewardGem();
      game::DataManager::Instance().AddGem(gem);
      lr.luckyGems += gem;
      ++lr.ads;
    }
    if (game::LevelSceneManager::FreeUnitDue(index, false) && !shop_.Full()) {
      const bool melee = shop_.Price(Race::Melee) >= shop_.Price(Race::Ranger);
      shop_.Place(melee ? Race::Melee : Race::Ranger);
      Save().lastFreeUnitLevel = index;
      ++lr.freeUnits;
    }
    if (attempt == 0 && takesAds_ && lr.level >= game::GameConfig::Instance().levelStartShowGacha)
      SpinGacha(lr);
  }

  // A unit level reached for the first time: its bonus is a rewarded ad.
  void Unlocked(LevelResult& lr) {
    if (!takesAds_) return;
    const int64_t gem = game::GemManager::Instance().GetLuckyRewardGem();
    game::DataManager::Instance().AddGem(gem);
    lr.unlockGems += gem;
    ++lr.ads;
  }

 private:
  static game::SaveGameData& Save() { return *game::DataManager::Instance().SaveGameData; }

  void NextSession(LevelResult& lr) {
    game::SaveGameData& save = Save();
    save.LastOfflineDateTime = fc::Clock::Now();
    double away = opt_.sessionGapMinutes * 60.0;
    if (++sessionInDay_ > opt_.sessionsPerDay) {
      sessionInDay_ = 1;
      dayStart_ = dayStart_.AddDays(1);
      away = std::max(away, (dayStart_ - fc::Clock::Now()).TotalSeconds());
    }
    clock_.AdvanceSeconds(away);
    // The app starts again: a new session, and the active days counted by the calendar.
    save.UserActiveSession += 1;
    save.UserActiveDay = static_cast<int32_t>((fc::Clock::Today() - installDay_).TotalDays());
    levelsInSession_ = 0;

    fc::GameObject* holder = fc::GameObject::Create("OfflineProgress");
    auto* offline = holder->AddComponent<game::OfflineProgress>();
    // Its start waits one second before it computes.
    for (int i = 0; i < 65 && !offline->lastResult(); ++i) engine_.Step(kFrame);
    int64_t amount = offline->lastResult() ? offline->lastResult()->amount : 0;
    fc::GameObject::DestroyImmediate(holder);
    if (amount <= 0) return;
    if (takesAds_) {
      amount *= game::GameConfig::Instance().gemOfflineMultiplyByWatchAd;
      ++lr.ads;
    }
    game::DataManager::Instance().AddGem(amount);
    lr.offlineGems += amount;
  }

  void SpinGacha(LevelResult& lr) {
    game::SaveGameData& save = Save();
    auto& rewards = game::GameConfig::Instance().gachaRewards;
    // The popup's show: the prizes shuffled onto the cells, then built from the board.
    game::MyFunc::Shuffle(rewards, 0);
    const game::WheelPrizes prizes =
        game::PopupGacha::BuildPrizes(rewards, game::PopupGacha::SavedLevels(Race::Melee),
                                      game::PopupGacha::SavedLevels(Race::Ranger));
    if (prizes.Empty()) return;
    if (save.receiveFreeGacha)
      ++lr.ads;
    else
      save.receiveFreeGacha = true;
    ++lr.gachaSpins;
    const game::WheelItemConfig& prize = prizes.Pick();
    if (prize.type == game::ItemWheelType::Unit) {
      // A unit prize with no free cell is lost, as on Claim.
      if (shop_.Place(prize.race, static_cast<int>(prize.value))) ++lr.gachaUnits;
    } else {
      game::DataManager::Instance().AddGem(prize.value);
      lr.gachaGems += prize.value;
    }
  }

  const SimulateOptions& opt_;
  fc::Engine& engine_;
  fc::FakeClock& clock_;
  RunShop& shop_;
  bool takesAds_;
  int levelsInSession_ = 0, sessionInDay_ = 1;
  fc::DateTime installDay_, dayStart_;
};

}  // namespace

RunResult SimulateOneRun(const SimulateOptions& opt, uint64_t seed, int fixedWheel) {
  RunResult run;
  run.seed = seed;
  fc::Resources::SetRoot(opt.assets);
  fc::Resources::ClearCache();
  fc::Screen::SetSize(1080, 1920);
  auto clock = std::make_shared<fc::FakeClock>(
      fc::DateTime::Parse("2024-03-05T09:00:00").value_or(fc::DateTime::MinValue()), 0);
  fc::Clock::Use(clock);
  auto engine = std::make_unique<fc::Engine>();
  engine->SetVisuals(false);  // nobody watches a simulated campaign
  fc::Random::InitState(seed);
  std::mt19937_64 rng(seed);
  fc::MemoryStore store;
  game::DataManager::Init(&store);
  if (!opt.remote.empty()) {
    std::ifstream in(opt.remote);
    JsonRemoteValues remote(nlohmann::json::parse(in, nullptr, false),
                            game::GameConfig::Instance().DefaultConfigs());
    std::string error;
    if (!game::GameConfig::Instance().UpdateConfigsFromRemote(remote, &error))
      throw std::runtime_error(error);
  }
  // A boss study switches the offer on (or off) whatever the configuration says.
  if (opt.boss != "config") game::GameConfig::Instance().enableBoss = opt.boss == "on";
  QuietServices services;
  game::Context().UseBattleServices(&services);
  auto& sm = engine->scenes();
  sm.Register(game::kLevelBaseScene, game::BuildLevelBaseScene);
  sm.Register(game::kLevelBossScene, game::BuildLevelBossScene);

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
  std::unique_ptr<MetaPlay> meta;
  if (opt.meta) {
    meta = std::make_unique<MetaPlay>(opt, *engine, *clock, shop, strategy->TakesAdRewards());
    shop.onUnlock = [&](const UnitEntity&) { meta->Unlocked(*shop.result); };
  }

  const int drawFrames = static_cast<int>(opt.fightLimitSeconds * 60.0 + 0.5);
  for (int level = opt.fromLevel; level <= opt.toLevel; ++level) {
    user.SetCurrentLevel(level - 1);
    LevelResult lr;
    lr.level = level;
    lr.gemsBefore = user.Gem();
    shop.result = &lr;
    shop.lostLast = false;
    if (meta) meta->BeforeLevel(lr);

    // The boss offer comes at the level's first start. The player takes it; a lost boss fight
    // is retried from its defeat popup up to bossRetries times, then collected. Either way the
    // offer is closed for this level, and the level itself is played next.
    int starts = 0;
    if (game::GameController::BossOfferDue(level)) {
      lr.bossOffered = true;
      for (int attempt = 0; attempt <= opt.bossRetries && !lr.bossWon; ++attempt) {
        if (meta) meta->AtLevelStart(starts++, lr);
        strategy->Prepare(shop);
        const Fight f = PlayFight(*engine, game::kLevelBossScene, drawFrames);
        ++lr.bossFights;
        lr.fightSeconds += f.seconds;
        int64_t paid = 0;
        if (f.outcome == game::BattleOutcome::Victory) {
          lr.bossWon = true;
          paid = PayWithWheel(game::BossRsd::Instance().GetGemWinForLevel(), fixedWheel, rng, lr);
        } else {
          paid = game::BossRsd::Instance().GetGemLoseForLevel();
        }
        user.SetGem(user.Gem() + paid);
        lr.bossGems += paid;
        shop.lostLast = !lr.bossWon;
      }
      save.bossPopupClosed.push_back(level);
    }

    for (int attempt = 0; attempt <= opt.maxRetries && !lr.won; ++attempt) {
      if (meta) meta->AtLevelStart(starts++, lr);
      strategy->Prepare(shop);
      lr.units = static_cast<int>(save.Units.size());
      lr.topUnitLevel = 0;
      for (const auto& [cell, u] : save.Units) lr.topUnitLevel = std::max(lr.topUnitLevel, u.level);
      const Fight f = PlayFight(*engine, game::kLevelBaseScene, drawFrames);
      ++lr.fights;
      lr.fightSeconds += f.seconds;
      if (f.outcome == game::BattleOutcome::Victory) {
        lr.won = true;
        user.SetGem(user.Gem() + PayWithWheel(game::GemManager::Instance().GetGemWinForLevel(),
                                              fixedWheel, rng, lr));
        shop.lostLast = false;
      } else {
        // A draw pays as a defeat: neither side won and the level is played again.
        if (f.outcome == game::BattleOutcome::None) ++lr.draws;
        user.SetGem(user.Gem() + game::GemManager::Instance().GetGemLoseForLevel());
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
  shop.onUnlock = nullptr;
  meta.reset();
  game::Context().UseBattleServices(nullptr);
  engine.reset();
  fc::Clock::Use(nullptr);
  return run;
}

// The per-level record as JSON, one key per field under the field's name.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(LevelResult, level, fights, draws, won, purchases,
                                                merges, ads, gemsBefore, gemsAfter, units,
                                                topUnitLevel, fightSeconds, bossOffered, bossWon,
                                                bossFights, bossGems, offlineGems, gachaGems,
                                                luckyGems, unlockGems, gachaSpins, gachaUnits,
                                                freeUnits)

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
