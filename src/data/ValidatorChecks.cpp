// The table validator's checks of rows and of the tables against each other.
#include <fmt/format.h>

#include <limits>
#include <map>
#include <set>

#include "src/data/BossRsd.h"
#include "src/data/CONST.h"
#include "src/data/LevelManager.h"
#include "src/data/ValidatorInternal.h"
#include "src/data/rsd/RSDConverter.h"
#include "src/data/rsd/RSDSerializer.h"

namespace game::validate {

namespace {

constexpr auto E = FindingSeverity::Error;
constexpr auto W = FindingSeverity::Warning;

// Reads the rows of one sheet, with a finding per integer cell the game would read as 0.
class SheetReader {
 public:
  SheetReader(const Table& t, const std::string& sheet, Findings& f)
      : t_(t), sheet_(sheet), f_(f) {}

  const Json* Rows() const { return t_.Sheet(sheet_); }

  // The row's Lv, or empty (with an error) when it has none the game can use.
  std::optional<int32_t> Lv(const Json& row, int index) {
    auto lv = Int(row, index, std::nullopt, "Lv", true);
    if (lv && *lv < 1)
      Add(W, index, lv, "Lv", fmt::format("Lv {} is never played (level numbers start at 1)", *lv));
    return lv;
  }

  // An integer column: empty, with a finding, when it is missing (`required`) or not an integer.
  std::optional<int32_t> Int(const Json& row, int index, std::optional<int32_t> lv,
                             const std::string& column, bool required) {
    auto cell = row.find(column);
    if (cell == row.end()) {
      if (required) Add(E, index, lv, column, "the cell is missing (the game reads 0)");
      return std::nullopt;
    }
    auto text = RSDCellText(*cell);
    if (!text) {
      Add(E, index, lv, column, "the cell is not a string or number");
      return std::nullopt;
    }
    if (text->empty()) {
      if (required) Add(E, index, lv, column, "the cell is empty (the game reads 0)");
      return std::nullopt;
    }
    auto v = ParseInt32(*text);
    if (!v)
      Add(E, index, lv, column,
          fmt::format("{} is not a 32-bit integer (the game reads 0)", RSDQuoteCell(*text)));
    return v;
  }

  std::optional<std::string> Text(const Json& row, int index, std::optional<int32_t> lv,
                                  const std::string& column) {
    auto cell = row.find(column);
    if (cell == row.end()) return std::string();
    auto text = RSDCellText(*cell);
    if (!text) Add(E, index, lv, column, "the cell is not a string or number");
    return text;
  }

  // Warns about every Lv after the first one: the game only ever finds the first.
  void Duplicate(int index, int32_t lv) {
    auto [it, fresh] = firstRow_.emplace(lv, index);
    if (!fresh)
      Add(W, index, lv, "Lv",
          fmt::format("repeats Lv {} of row {}; this row is never used", lv, it->second));
  }

  // Calls fn(row, index, lv) for every row with a usable Lv, after the duplicate check.
  template <class Fn>
  void ForEachRow(Fn&& fn) {
    const Json* rows = Rows();
    if (!rows) return;
    for (int i = 0; i < static_cast<int>(rows->size()); ++i) {
      const Json& row = (*rows)[static_cast<size_t>(i)];
      auto lv = Lv(row, i);
      if (!lv) continue;
      Duplicate(i, *lv);
      fn(row, i, lv);
    }
  }

  std::set<int32_t> Levels() const {
    std::set<int32_t> s;
    for (const auto& [lv, row] : firstRow_) s.insert(lv);
    return s;
  }

  void Add(FindingSeverity s, int index, std::optional<int32_t> lv, const std::string& column,
           const std::string& m) {
    f_.Add(s, t_.file, sheet_, index, lv, column, m);
  }

 private:
  const Table& t_;
  std::string sheet_;
  Findings& f_;
  std::map<int32_t, int> firstRow_;
};

// A configuration value as a finding shows it: a text quoted like a cell, anything else as JSON,
// cut to the same short prefix.
std::string Quoted(const Json& value) {
  if (value.is_string()) return RSDQuoteCell(value.get_ref<const std::string&>());
  const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  const size_t keep = RSDQuotePrefix(text);
  if (keep == text.size()) return text;
  return fmt::format("{}… ({} bytes)", text.substr(0, keep), text.size());
}

// The most units of one race a player is taken to own when prices are checked. A player buys a
// few units a level, so even a thousand levels stay far below it, while any price row that
// overflows within it is a real risk.
constexpr int64_t kOwnedUnitsBound = 10000;

// The price the game computes, in its 32-bit arithmetic that wraps.
int32_t WrappedPrice(int32_t cost, int32_t inc, int64_t owned) {
  return static_cast<int32_t>(static_cast<uint32_t>(cost + int64_t{inc} * owned));
}

// The smallest owned count up to kOwnedUnitsBound for which Cost + IncPerUnit × owned leaves the
// 32-bit range, or none.
std::optional<int64_t> FirstWrappingOwnedCount(int32_t cost, int32_t inc) {
  constexpr int64_t lo = std::numeric_limits<int32_t>::min();
  constexpr int64_t hi = std::numeric_limits<int32_t>::max();
  const int64_t c = cost, step = inc;
  if (step == 0) return std::nullopt;
  const int64_t owned = step > 0 ? (hi - c) / step + 1 : (c - lo) / -step + 1;
  if (owned > kOwnedUnitsBound) return std::nullopt;
  return owned;
}

std::set<int32_t> LevelsOf(const Table& t, const std::string& sheet) {
  std::set<int32_t> out;
  if (const Json* rows = t.Sheet(sheet))
    for (const auto& row : *rows)
      if (auto it = row.find("Lv"); it != row.end())
        if (auto text = RSDCellText(*it))
          if (auto v = ParseInt32(*text)) out.insert(*v);
  return out;
}

void CheckRange(SheetReader& r, const Json& row, int i, int32_t lv, const char* minCol,
                const char* maxCol) {
  auto lo = r.Int(row, i, lv, minCol, true);
  auto hi = r.Int(row, i, lv, maxCol, true);
  if (lo && hi && *hi < *lo)
    r.Add(E, i, lv, maxCol, fmt::format("{} {} is below {} {}", maxCol, *hi, minCol, *lo));
  if (lo && *lo < 0)
    r.Add(W, i, lv, minCol, fmt::format("{} {} pays a negative amount", minCol, *lo));
}

void CheckEarnSheet(const Table& t, Findings& f) {
  SheetReader r(t, "Earn", f);
  r.ForEachRow([&](const Json& row, int i, std::optional<int32_t> lv) {
    CheckRange(r, row, i, *lv, "LoseMin", "LoseMax");
    CheckRange(r, row, i, *lv, "WinMin", "WinMax");
  });
}

}  // namespace

std::vector<std::string> SheetsOf(TableKind kind) {
  switch (kind) {
    case TableKind::Level: return {LevelManager::kSheet};
    case TableKind::Gem:
      return {GemManager::kCostSheet, GemManager::kEarnSheet, GemManager::kOfflineSheet,
              GemManager::kRewardSheet};
    case TableKind::Boss: return {BossRsd::kBossSheet, BossRsd::kEarnSheet};
  }
  return {};
}

void CheckLevelTable(const Table& t, Findings& f) {
  SheetReader r(t, LevelManager::kSheet, f);
  const Json* rows = r.Rows();
  if (!rows) return;
  for (int i = 0; i < static_cast<int>(rows->size()); ++i) {
    const Json& row = (*rows)[static_cast<size_t>(i)];
    auto lv = r.Lv(row, i);
    if (lv) r.Duplicate(i, *lv);
    int units = 0;
    for (int c = 0; c < 15; ++c) {
      const std::string column = LevelDOB::CellName(c);
      auto text = r.Text(row, i, lv, column);
      if (!text || text->empty()) continue;
      LevelCell cell = LevelCell::Parse(*text);
      if (cell.kind == LevelCell::Kind::Bad) {
        auto level = ParseInt32(std::string_view(*text).substr(1));
        if (level)
          r.Add(E, i, lv, column,
                fmt::format("{} is not a unit: unit levels run from 0 to {}", RSDQuoteCell(*text),
                            CONST::MAX_UNIT_LEVEL - 1));
        else
          r.Add(E, i, lv, column, fmt::format("{} is not a unit", RSDQuoteCell(*text)));
        continue;
      }
      ++units;
      if ((*text)[0] != 'M' && (*text)[0] != 'R')
        r.Add(W, i, lv, column,
              fmt::format("{}: the race letter '{}' is neither M nor R; the game reads a Ranger",
                          RSDQuoteCell(*text), (*text)[0]));
    }
    if (units == 0) r.Add(W, i, lv, "", "the formation has no enemies; the fight is won at once");
  }
}

void CheckGemTable(const Table& t, Findings& f) {
  {
    SheetReader r(t, GemManager::kCostSheet, f);
    r.ForEachRow([&](const Json& row, int i, std::optional<int32_t> lv) {
      auto cost = r.Int(row, i, lv, "Cost", true);
      auto inc = r.Int(row, i, lv, "IncPerUnit", true);
      if (cost && *cost <= 0)
        r.Add(W, i, lv, "Cost", fmt::format("Cost {} makes the first unit free", *cost));
      if (inc && *inc < 0)
        r.Add(W, i, lv, "IncPerUnit", fmt::format("IncPerUnit {} makes units cheaper", *inc));
      if (cost && inc)
        if (auto owned = FirstWrappingOwnedCount(*cost, *inc))
          r.Add(W, i, lv, "IncPerUnit",
                fmt::format("Cost {} + IncPerUnit {} × {} units owned is past the 32-bit range: "
                            "the game's price wraps to {}{}",
                            *cost, *inc, *owned, WrappedPrice(*cost, *inc, *owned),
                            WrappedPrice(*cost, *inc, *owned) < 0
                                ? ", and buying a unit pays the player"
                                : ""));
    });
  }
  CheckEarnSheet(t, f);
  {
    SheetReader r(t, GemManager::kOfflineSheet, f);
    r.ForEachRow([&](const Json& row, int i, std::optional<int32_t> lv) {
      auto text = r.Text(row, i, lv, "GemPerMinute");
      if (!text) return;
      if (!ParseInt32(*text))
        r.Add(E, i, lv, "GemPerMinute",
              fmt::format("{} is not a 32-bit decimal integer (no offline earnings)",
                          RSDQuoteCell(*text)));
    });
  }
  {
    SheetReader r(t, GemManager::kRewardSheet, f);
    r.ForEachRow([&](const Json& row, int i, std::optional<int32_t> lv) {
      auto m = r.Int(row, i, lv, "Multiply", true);
      if (m && *m <= 0)
        r.Add(W, i, lv, "Multiply", fmt::format("Multiply {} pays no lucky reward", *m));
    });
  }
}

// The checks of one boss row; false when the game leaves the row out (a count, template or slot
// it cannot play, read as 0 when not an integer, or no boss Earn row).
bool CheckBossRow(SheetReader& r, const Json& row, int i, int32_t lv,
                  const std::set<int32_t>& earned) {
  auto c = r.Int(row, i, lv, "C", true);
  if (!c) return false;
  if (*c < 1 || *c > 2) {
    r.Add(E, i, lv, "C", fmt::format("C {} is not 1 or 2 (a row describes one or two bosses)", *c));
    return false;
  }
  bool playable = true;
  for (int b = 1; b <= *c; ++b) {
    const std::string n = std::to_string(b);
    auto id = r.Int(row, i, lv, "Id" + n, true);
    if (id && (*id < 1 || *id > BossRsd::kBossTemplates))
      r.Add(E, i, lv, "Id" + n,
            fmt::format("{} is not a boss template (1-{})", *id, BossRsd::kBossTemplates));
    auto pos = r.Int(row, i, lv, "Pos" + n, true);
    if (pos && (*pos < 1 || *pos > BossRsd::kEnemySlots))
      r.Add(E, i, lv, "Pos" + n,
            fmt::format("{} is not an enemy slot (1-{})", *pos, BossRsd::kEnemySlots));
    playable = playable && id && *id >= 1 && *id <= BossRsd::kBossTemplates && pos && *pos >= 1 &&
               *pos <= BossRsd::kEnemySlots;
    auto hp = r.Int(row, i, lv, "Hp" + n, true);
    if (hp && *hp <= 0)
      r.Add(W, i, lv, "Hp" + n, fmt::format("health {} dies at the first hit", *hp));
    r.Int(row, i, lv, "Dmg" + n, true);
    r.Int(row, i, lv, "AtkRate" + n, true);
  }
  if (*c == 2) {
    auto p1 = ParseInt32(RSDCellText(row.value("Pos1", Json())).value_or(""));
    auto p2 = ParseInt32(RSDCellText(row.value("Pos2", Json())).value_or(""));
    if (p1 && p2 && *p1 == *p2)
      r.Add(W, i, lv, "Pos2", fmt::format("both bosses stand on slot {}", *p1));
  }
  if (!earned.count(lv)) {
    r.Add(E, i, lv, "",
          fmt::format("boss level {} has no row in the boss Earn sheet (no payout)", lv));
    return false;
  }
  return playable;
}

void CheckBossTable(const Table& t, Findings& f) {
  CheckEarnSheet(t, f);
  const std::set<int32_t> earned = LevelsOf(t, BossRsd::kEarnSheet);
  SheetReader r(t, BossRsd::kBossSheet, f);
  const Json* rows = r.Rows();
  if (!rows) return;
  // The game leaves unplayable rows out before it looks a level up, so of the rows with one Lv
  // it plays the first playable one, which need not be the first.
  std::map<int32_t, int> played, leftOut;
  for (int i = 0; i < static_cast<int>(rows->size()); ++i) {
    const Json& row = (*rows)[static_cast<size_t>(i)];
    auto lv = r.Lv(row, i);
    if (!lv) continue;
    if (!CheckBossRow(r, row, i, *lv, earned)) {
      leftOut.emplace(*lv, i);
      continue;
    }
    auto [first, fresh] = played.emplace(*lv, i);
    if (!fresh)
      r.Add(W, i, *lv, "Lv",
            fmt::format("repeats Lv {} of row {}; this row is never used", *lv, first->second));
    else if (auto out = leftOut.find(*lv); out != leftOut.end())
      r.Add(W, i, *lv, "Lv",
            fmt::format("repeats Lv {} of row {}, which the game leaves out; the game plays this "
                        "row",
                        *lv, out->second));
  }
}

void CheckAcross(const Table& level, const Table& gem, const Table& boss, const Json* config,
                 Findings& f) {
  const Json* levelRows = level.Sheet(LevelManager::kSheet);
  const int32_t played = levelRows ? static_cast<int32_t>(levelRows->size()) : 0;
  if (played == 0)
    f.Add(E, level.file, LevelManager::kSheet, -1, std::nullopt, "", "there is no level to play");

  // The level flow plays level numbers 1 .. number of rows, whatever the Lv values say.
  const std::set<int32_t> levels = LevelsOf(level, LevelManager::kSheet);
  for (int32_t n = 1; n <= played; ++n)
    if (!levels.count(n))
      f.Add(E, level.file, LevelManager::kSheet, -1, n, "",
            fmt::format("level {} is played (the table has {} rows) but no row has Lv {}", n,
                        played, n));
  for (int32_t lv : levels)
    if (lv > played)
      f.Add(W, level.file, LevelManager::kSheet, -1, lv, "",
            fmt::format("Lv {} is never played: only levels 1 to {} are", lv, played));

  for (const auto& sheet : SheetsOf(TableKind::Gem)) {
    if (!gem.Sheet(sheet)) continue;
    const std::set<int32_t> have = LevelsOf(gem, sheet);
    for (int32_t n = 1; n <= played; ++n)
      if (!have.count(n))
        f.Add(E, gem.file, sheet, -1, n, "",
              fmt::format("level {} is played but has no {} row", n, sheet));
  }

  // The gacha pays one victory of the previous level, from the first level that shows it on.
  // A missing row of a played level is reported above; left is the level before the first.
  int32_t gachaFrom = 5;
  if (config && config->contains("levelStartShowGacha") &&
      (*config)["levelStartShowGacha"].is_number_integer())
    gachaFrom = (*config)["levelStartShowGacha"].get<int32_t>();
  if (gem.Sheet(GemManager::kEarnSheet)) {
    const std::set<int32_t> have = LevelsOf(gem, GemManager::kEarnSheet);
    for (int32_t n = std::max(1, gachaFrom); n <= played; ++n)
      if (n - 1 < 1 && !have.count(n - 1))
        f.Add(E, gem.file, GemManager::kEarnSheet, -1, n - 1, "",
              fmt::format(
                  "the gacha on level {} pays from the Earn row of level {}, which does not exist",
                  n, n - 1));
  }

  for (int32_t lv : LevelsOf(boss, BossRsd::kBossSheet))
    if (lv > played)
      f.Add(W, boss.file, BossRsd::kBossSheet, -1, lv, "",
            fmt::format("boss level {} is never played: only levels 1 to {} are", lv, played));
}

void CheckConfig(const Json& config, const ValidationOptions& options, Findings& f) {
  const std::string file = "GameConfig";
  auto add = [&](FindingSeverity s, const std::string& column, const std::string& m) {
    f.Add(s, file, "", -1, std::nullopt, column, m);
  };
  static const std::map<std::string, int> kRewards = {{"Coin", 1},      {"CoinX3", 2},
                                                      {"MeleeMin", 3},  {"MeleeMax", 4},
                                                      {"RangerMin", 5}, {"RangerMax", 6}};
  auto gacha = config.find("gachaRewards");
  if (gacha == config.end() || !gacha->is_array()) {
    add(E, "gachaRewards",
        fmt::format("there are no gacha prizes for the {} cells of the wheel", options.gachaCells));
  } else {
    int usable = 0;
    for (size_t i = 0; i < gacha->size(); ++i) {
      const Json& e = (*gacha)[i];
      const std::string where = fmt::format("gachaRewards[{}]", i);
      Json reward = e.is_object() ? e.value("reward", Json()) : Json();
      bool known =
          (reward.is_string() && kRewards.count(reward.get<std::string>())) ||
          (reward.is_number_integer() && reward.get<int64_t>() >= 1 && reward.get<int64_t>() <= 6);
      if (!known) {
        add(E, where,
            fmt::format(
                "{} is not a prize kind (Coin, CoinX3, MeleeMin, MeleeMax, RangerMin, RangerMax)",
                Quoted(reward)));
        continue;
      }
      ++usable;
      Json weight = e.value("weight", Json());
      if (!weight.is_number_integer())
        add(E, where, "the weight is not an integer");
      else if (weight.get<int64_t>() < 1)
        add(W, where, fmt::format("weight {} counts as 1", weight.get<int64_t>()));
    }
    if (usable < options.gachaCells)
      add(E, "gachaRewards",
          fmt::format("{} prizes for the {} cells of the gacha wheel", usable, options.gachaCells));
  }

  if (config.contains("minOfferUnitLevel") && config["minOfferUnitLevel"].is_number_integer()) {
    const int64_t stored = config["minOfferUnitLevel"].get<int64_t>();
    if (stored < 1 || stored > CONST::MAX_UNIT_LEVEL)
      add(E, "minOfferUnitLevel",
          fmt::format("{} is out of range (1 to {}): the game keeps 4", stored,
                      CONST::MAX_UNIT_LEVEL));
  }

  auto offers = config.find("offerAdConfig");
  if (offers != config.end() && offers->is_array() && !offers->empty()) {
    for (size_t i = 0; i < offers->size(); ++i)
      if (!(*offers)[i].is_number_integer())
        add(E, fmt::format("offerAdConfig[{}]", i), "is not an integer");
    // The offers cover every unit level from minOfferUnitLevel (as shown, from 1) to the highest.
    // A value the game refuses (outside 1 to MAX_UNIT_LEVEL) leaves the game's own 4; the
    // arithmetic is 64-bit so no stored value can overflow it.
    int64_t minLevel = 4;
    if (config.contains("minOfferUnitLevel") && config["minOfferUnitLevel"].is_number_integer()) {
      const int64_t stored = config["minOfferUnitLevel"].get<int64_t>();
      if (stored >= 1 && stored <= CONST::MAX_UNIT_LEVEL) minLevel = stored;
    }
    const int64_t needed = std::max<int64_t>(0, CONST::MAX_UNIT_LEVEL - minLevel + 1);
    if (static_cast<int64_t>(offers->size()) < needed)
      add(E, "offerAdConfig",
          fmt::format("{} entries for {} offers per race (unit levels {} to {})", offers->size(),
                      needed, minLevel, CONST::MAX_UNIT_LEVEL));
  }
}

}  // namespace game::validate
