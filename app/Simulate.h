// `fusecraft simulate`: plays the campaign headless, level after level, with the game's own
// tables, units, AI, navigation and projectiles, and writes per-level and per-run tables, a
// summary and an HTML report with plots.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "src/player/UnitEntity.h"
#include "src/services/RemoteValues.h"

namespace fc::app {

struct SimulateOptions {
  std::string assets;
  std::string remote;  // a remote-config document (JSON object of key: value)
  int fromLevel = 1, toLevel = 60;
  int runs = 100;
  uint64_t seed = 1;
  std::string strategy = "greedy";
  int jobs = 0;  // 0: the machine's cores
  std::string out = "simulate-out";
  bool json = false;
  int shardIndex = 1, shardCount = 1;
  std::string wheel = "spin";  // "spin" (drawn as a player lands it) or "xN"
  bool meta = false;
  // The player's sessions under --meta on (the model is described where the run builds it):
  // levels finished per session, minutes away between two sessions of a day, sessions a day.
  int sessionLevels = 5;
  double sessionGapMinutes = 120;
  int sessionsPerDay = 4;
  // Boss fights: "config" (as the configuration's enableBoss says), "on" or "off".
  std::string boss = "config";
  // Retries of a lost boss fight before the player collects and plays the level.
  int bossRetries = 2;
  int maxRetries = 20;
  // A fight still undecided after this much simulated time is a draw.
  double fightLimitSeconds = 600;
};

// A remote-config document read as the remote service would answer it: a key the document
// does not define reads as `defaults` has it (the defaults the game registers).
class JsonRemoteValues : public game::IRemoteConfigValues {
 public:
  JsonRemoteValues(nlohmann::json doc, const game::RemoteDefaults& defaults);
  std::optional<bool> GetBool(const std::string& key) override;
  std::optional<int64_t> GetLong(const std::string& key) override;
  std::optional<std::string> GetString(const std::string& key) override;

 private:
  nlohmann::json doc_;
};

// What a strategy sees and may change before a fight: the player's gems and the board.
class Shop {
 public:
  virtual ~Shop() = default;
  virtual int64_t Gems() const = 0;
  virtual int64_t Price(game::Race race) const = 0;
  virtual bool Full() const = 0;
  // A level-0 unit on the first free cell, for gems (false when unaffordable or full).
  virtual bool Buy(game::Race race) = 0;
  // The same unit for a rewarded ad, offered while its price is out of reach.
  virtual bool BuyByAd(game::Race race) = 0;
  // Merges every pair of equal units, the lowest levels first, until none is left.
  virtual int MergeAll() = 0;
  // Strongest units in front: Melee by level in the front cells, Rangers behind them.
  virtual void StrongestInFront() = 0;
  virtual const std::map<int32_t, game::UnitEntity>& Board() const = 0;
  virtual bool LostLastFight() const = 0;
};

// One way of playing: decides the purchases and merges before each fight.
class Strategy {
 public:
  virtual ~Strategy() = default;
  virtual void Prepare(Shop& shop) = 0;
  // Whether the player takes what costs a rewarded ad outside the shop: the gacha's spins, the
  // lucky reward, the unlock bonus and the doubled offline earnings.
  virtual bool TakesAdRewards() const { return false; }
};
std::unique_ptr<Strategy> MakeStrategy(const std::string& name);  // null for an unknown name
std::vector<std::string> StrategyNames();

struct LevelResult {
  int level = 0;
  int fights = 0;
  int draws = 0;
  bool won = false;
  int purchases = 0, merges = 0, ads = 0;
  int64_t gemsBefore = 0, gemsAfter = 0;
  int units = 0;            // units on the board at the last fight
  int topUnitLevel = 0;     // the highest unit level on it
  double fightSeconds = 0;  // the level's fights and its boss fights
  // The boss fight offered at the start of the level (with its retries) and what it paid.
  bool bossOffered = false, bossWon = false;
  int bossFights = 0;
  int64_t bossGems = 0;
  // What the meta features added at this level (--meta on).
  int64_t offlineGems = 0, gachaGems = 0, luckyGems = 0, unlockGems = 0;
  int gachaSpins = 0, gachaUnits = 0, freeUnits = 0;
};

struct RunResult {
  uint64_t seed = 0;
  std::vector<LevelResult> levels;
  int stuckAt = 0;  // the level lost after every retry; 0 when the range was finished
};

// One run seeded `seed`, in this process (its engine, context and records its own). A fixed
// wheel multiplier above 0 replaces the drawn one.
RunResult SimulateOneRun(const SimulateOptions& options, uint64_t seed, int fixedWheel);

nlohmann::json ToJson(const RunResult& r);
RunResult RunFromJson(const nlohmann::json& j);

// The meta and boss options as given on the command line (empty: not given).
struct SimulateMetaText {
  std::string meta = "off";
  std::string sessionLevels, sessionGap, sessionsPerDay, bossRetries;
};
// Checks them and sets them on `options`; the problem in words, or empty when they are good.
std::string ApplyMetaOptions(const SimulateMetaText& text, SimulateOptions& options);

int RunSimulate(const SimulateOptions& options);
// "A-B" or "A", 1 <= A <= B.
bool ParseLevelRange(const std::string& text, int& from, int& to);
int RunSimulateMerge(const std::vector<std::string>& dirs, const std::string& out, bool json);

// Writes levels.csv, runs.csv, summary.json and report.html (with its plots) for these runs.
void WriteReport(const SimulateOptions& options, const std::vector<RunResult>& runs,
                 double wallSeconds);
// The plots of the report as PNG files in `dir`; the names written, or empty without a plotter.
std::vector<std::string> DrawPlots(const std::string& dir, const nlohmann::json& levels);

}  // namespace fc::app
