// The simulator's driver: checks the tables, spreads the runs over worker processes (each run
// forked on its own, so its engine, context and records start fresh and the result does not
// depend on how many workers there are), shows progress and writes the tables and the report.
#include "app/Simulate.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "src/data/GameConfig.h"
#include "src/data/Validator.h"

namespace fc::app {

namespace fs = std::filesystem;

namespace {

// The three digits used by default also set the precision of the CSV and HTML cells: 2/3 prints as
// 0.667.
std::string Fixed(double v, int digits = 3) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

// An empty list gives 0 rather than 0/0, so a level that no run reached still has a number in
// every column.
double Mean(const std::vector<double>& v) {
  if (v.empty()) return 0;
  double s = 0;
  for (double x : v) s += x;
  return s / static_cast<double>(v.size());
}

// The nearest-rank 90th percentile.
double P90(std::vector<double> v) {
  // The vector is taken by value, so sorting it leaves the caller's order alone.
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // Ranks count from 1, hence the -1 at the index. With 12 values, 0.9 * 12 = 10.8 rounds up to
  // rank 11, the eleventh smallest; with 5, 4.5 rounds up to rank 5, the largest.
  const size_t rank = static_cast<size_t>(std::ceil(0.9 * static_cast<double>(v.size())));
  return v[std::max<size_t>(rank, 1) - 1];
}

// Turns the wheel option into a number: 0 for "spin", the multiplier for "x1" to "x100", -1 for
// other text. RunSimulate hands the result to each run and refuses a negative one.
int FixedWheel(const std::string& wheel) {
  if (wheel == "spin") return 0;
  if (wheel.size() >= 2 && wheel[0] == 'x') {
    try {
      size_t used = 0;
      const int m = std::stoi(wheel.substr(1), &used);
      // The characters used must reach the end of the text, so "x5a" is refused. stoi throws when
      // there is no number or it overflows; the empty catch lets that fall through to -1.
      if (used == wheel.size() - 1 && m >= 1 && m <= 100) return m;
    } catch (...) {
    }
  }
  return -1;
}

// The options as they open summary.json. A merge compares these between folders, so an option
// added here must match in every folder merged. The shard numbers are left out on purpose of that
// comparison: shards of one simulation have to come out equal.
nlohmann::json OptionsJson(const SimulateOptions& o) {
  nlohmann::json j = {{"levels", std::to_string(o.fromLevel) + "-" + std::to_string(o.toLevel)},
                      {"runs", o.runs},
                      {"seed", o.seed},
                      {"strategy", o.strategy},
                      {"wheel", o.wheel},
                      {"meta", o.meta ? "on" : "off"},
                      {"boss", o.boss},
                      {"bossRetries", o.bossRetries},
                      {"maxRetries", o.maxRetries},
                      {"remote", o.remote}};
  // Session settings have no effect on the record while meta is off, so they are written only with
  // it on.
  if (o.meta)
    j["sessions"] = {{"levelsPerSession", o.sessionLevels},
                     {"gapMinutes", o.sessionGapMinutes},
                     {"perDay", o.sessionsPerDay}};
  return j;
}

// The options a merge takes back from a shard's summary.
void OptionsFromJson(const nlohmann::json& j, SimulateOptions& o) {
  // at() throws when a key is absent, while value() below keeps a default. The level range is not
  // read here: RunSimulateMerge parses it from the "levels" text.
  o.runs = j.at("runs");
  o.seed = j.at("seed");
  o.strategy = j.at("strategy");
  o.wheel = j.at("wheel");
  o.meta = j.at("meta") == "on";
  o.boss = j.value("boss", "config");
  o.bossRetries = j.value("bossRetries", o.bossRetries);
  o.maxRetries = j.at("maxRetries");
  o.remote = j.at("remote");
  if (j.contains("sessions")) {
    const auto& s = j["sessions"];
    o.sessionLevels = s.value("levelsPerSession", o.sessionLevels);
    o.sessionGapMinutes = s.value("gapMinutes", o.sessionGapMinutes);
    o.sessionsPerDay = s.value("perDay", o.sessionsPerDay);
  }
}

// A whole number in [lo, hi] written in full, or nothing.
std::optional<long long> WholeIn(const std::string& text, long long lo, long long hi) {
  long long v = 0;
  // from_chars takes no leading space or plus sign and reports empty or overflowing text through
  // ec. Comparing end with the end of the text refuses a tail, as in "30m".
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi)
    return std::nullopt;
  return v;
}

// The per-level means over every run that reached the level: the key and the value of a run.
struct LevelMean {
  const char* key;
  // Lambdas without captures convert to plain function pointers, which keeps the table below
  // simple constant data.
  double (*of)(const LevelResult&);
};
// Each key here is also named in kLevelColumns and fetched from the row with at(): dropping or
// renaming one in a single table makes the writers throw.
const LevelMean kLevelMeans[] = {
    {"fightsPlayedMean", [](const LevelResult& l) { return double(l.fights); }},
    {"purchasesMean", [](const LevelResult& l) { return double(l.purchases); }},
    {"mergesMean", [](const LevelResult& l) { return double(l.merges); }},
    {"adsMean", [](const LevelResult& l) { return double(l.ads); }},
    {"gemsBeforeMean", [](const LevelResult& l) { return double(l.gemsBefore); }},
    {"gemsAfterMean", [](const LevelResult& l) { return double(l.gemsAfter); }},
    {"unitsMean", [](const LevelResult& l) { return double(l.units); }},
    {"topUnitLevelMean", [](const LevelResult& l) { return double(l.topUnitLevel); }},
    {"fightSecondsMean", [](const LevelResult& l) { return l.fightSeconds; }},
    {"bossGemsMean", [](const LevelResult& l) { return double(l.bossGems); }},
    {"offlineGemsMean", [](const LevelResult& l) { return double(l.offlineGems); }},
    {"gachaGemsMean", [](const LevelResult& l) { return double(l.gachaGems); }},
    {"gachaUnitsMean", [](const LevelResult& l) { return double(l.gachaUnits); }},
    {"freeUnitsMean", [](const LevelResult& l) { return double(l.freeUnits); }},
    {"luckyGemsMean", [](const LevelResult& l) { return double(l.luckyGems); }},
    {"unlockGemsMean", [](const LevelResult& l) { return double(l.unlockGems); }},
};

// Per-level statistics over the runs that reached each level of the range.
nlohmann::json LevelStats(const SimulateOptions& opt, const std::vector<RunResult>& runs) {
  nlohmann::json rows = nlohmann::json::array();
  // Each level of the range gets a row, even one no run reached; its rates and means are then 0.
  for (int level = opt.fromLevel; level <= opt.toLevel; ++level) {
    // Pointers into runs, which stays unchanged for the whole call, so no level result is copied.
    std::vector<const LevelResult*> at;
    int stuck = 0;
    for (const auto& r : runs) {
      for (const auto& l : r.levels)
        if (l.level == level) at.push_back(&l);
      // A stuckAt of 0 means the run was not stopped, and levels start at 1, so finished runs
      // match no row.
      if (r.stuckAt == level) ++stuck;
    }
    // fightsToWin takes won levels alone, while fightsPlayedMean takes them all. If one run wins
    // after 2 fights and another loses after 6, fightsMean is 2 and fightsPlayedMean is 4.
    std::vector<double> fightsToWin, bossFights;
    int firstTry = 0, won = 0, draws = 0, bossOffered = 0, bossWon = 0;
    for (const LevelResult* l : at) {
      // Boss rates are measured against offers, not against runs: a boss offered in 4 of 10 runs
      // and beaten in 3 has a win rate of 0.75.
      if (l->bossOffered) {
        ++bossOffered;
        bossFights.push_back(l->bossFights);
      }
      if (l->bossWon) ++bossWon;
      if (l->won) {
        ++won;
        fightsToWin.push_back(l->fights);
        if (l->fights == 1) ++firstTry;
      }
      draws += l->draws;
    }
    // Kept as a double so the rates below are not integer divisions: 3 first-try wins in 4 runs
    // give 0.75, not 0.
    const double n = static_cast<double>(at.size());
    nlohmann::json row = {{"level", level},
                          {"runs", at.size()},
                          {"firstTryWinRate", n > 0 ? firstTry / n : 0.0},
                          {"winRate", n > 0 ? won / n : 0.0},
                          {"fightsMean", Mean(fightsToWin)},
                          {"fightsP90", P90(fightsToWin)},
                          {"draws", draws},
                          {"stuck", stuck},
                          {"bossOffered", bossOffered},
                          {"bossWinRate", bossOffered > 0 ? bossWon / double(bossOffered) : 0.0},
                          {"bossFightsMean", Mean(bossFights)}};
    for (const LevelMean& m : kLevelMeans) {
      std::vector<double> values;
      for (const LevelResult* l : at) values.push_back(m.of(*l));
      row[m.key] = Mean(values);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The columns of levels.csv and the report's level table: the key of a row and its header.
struct Column {
  // Must be a key that LevelStats puts in every row, since the cells are read with at(), which
  // throws on an absent key.
  const char* key;
  const char* header;
};
// The order here is the column order of both levels.csv and the HTML table.
const Column kLevelColumns[] = {
    {"level", "level"},
    {"runs", "runs"},
    {"firstTryWinRate", "first_try_win_rate"},
    {"winRate", "win_rate"},
    {"fightsMean", "fights_to_win_mean"},
    {"fightsP90", "fights_to_win_p90"},
    {"fightsPlayedMean", "fights_played_mean"},
    {"purchasesMean", "purchases_mean"},
    {"mergesMean", "merges_mean"},
    {"adsMean", "ads_mean"},
    {"gemsBeforeMean", "gems_before_mean"},
    {"gemsAfterMean", "gems_after_mean"},
    {"unitsMean", "units_on_board_mean"},
    {"topUnitLevelMean", "top_unit_level_mean"},
    {"fightSecondsMean", "fight_seconds_mean"},
    {"draws", "draws"},
    {"stuck", "stuck_here"},
    {"bossOffered", "boss_offered"},
    {"bossWinRate", "boss_win_rate"},
    {"bossFightsMean", "boss_fights_mean"},
    {"bossGemsMean", "boss_gems_mean"},
    {"offlineGemsMean", "offline_gems_mean"},
    {"gachaGemsMean", "gacha_gems_mean"},
    {"gachaUnitsMean", "gacha_units_mean"},
    {"freeUnitsMean", "free_units_mean"},
    {"luckyGemsMean", "lucky_gems_mean"},
    {"unlockGemsMean", "unlock_gems_mean"},
};

// Means and rates are stored as floats and get three decimals even when whole (2.000); counts are
// stored as integers and print bare (2).
std::string Cell(const nlohmann::json& v) {
  return v.is_number_float() ? Fixed(v.get<double>()) : v.dump();
}

std::string LevelsCsv(const nlohmann::json& rows) {
  std::ostringstream out;
  // The loop variable is a reference into the array, so its address tells the first column, the
  // one without a comma before it. Copying the element here would break that test.
  for (const Column& c : kLevelColumns) out << (&c == kLevelColumns ? "" : ",") << c.header;
  out << "\n";
  for (const auto& row : rows) {
    for (const Column& c : kLevelColumns)
      out << (&c == kLevelColumns ? "" : ",") << Cell(row.at(c.key));
    out << "\n";
  }
  return out.str();
}

// Serves both for one run, through Totals, and for the sum over all runs in WriteReport.
struct RunTotals {
  int reached = 0, won = 0, fights = 0, purchases = 0, ads = 0, draws = 0;
  int bossFights = 0, bossWins = 0, gachaSpins = 0, gachaUnits = 0, freeUnits = 0;
  int64_t gems = 0, bossGems = 0, offlineGems = 0, gachaGems = 0, luckyGems = 0, unlockGems = 0;
  double seconds = 0;
};
// Adds one level to the totals (the level reached and the gems are those of the last added).
void Add(RunTotals& t, const LevelResult& l) {
  t.bossFights += l.bossFights;
  t.bossWins += l.bossWon ? 1 : 0;
  t.bossGems += l.bossGems;
  t.offlineGems += l.offlineGems;
  t.gachaGems += l.gachaGems;
  t.gachaSpins += l.gachaSpins;
  t.gachaUnits += l.gachaUnits;
  t.freeUnits += l.freeUnits;
  t.luckyGems += l.luckyGems;
  t.unlockGems += l.unlockGems;
  // Assigned, not added, as is gems below, so levels must be added in the order they were played.
  // In the sum over all runs these two merely reflect the last run, and WriteReport does not write
  // them.
  t.reached = l.level;
  t.won += l.won ? 1 : 0;
  t.fights += l.fights;
  t.purchases += l.purchases;
  t.ads += l.ads;
  t.draws += l.draws;
  t.gems = l.gemsAfter;
  t.seconds += l.fightSeconds;
}
// A run with no levels keeps the zeros, so its level reached shows as 0.
RunTotals Totals(const RunResult& r) {
  RunTotals t;
  for (const auto& l : r.levels) Add(t, l);
  return t;
}

// ReportHtml splits this text at commas to build its own table, so no cell may contain a comma or
// a line break.
std::string RunsCsv(const std::vector<RunResult>& runs) {
  std::ostringstream out;
  // The names must stay in step with the values streamed below; nothing ties the two lists
  // together but their order.
  out << "seed,level_reached,levels_won,fights,purchases,ads,draws,gems_end,fight_seconds,"
         "stuck_at,boss_fights,boss_wins,boss_gems,offline_gems,gacha_spins,gacha_gems,"
         "gacha_units,free_units,lucky_gems,unlock_gems\n";
  for (const auto& r : runs) {
    const RunTotals t = Totals(r);
    // stuck_at is left empty for a finished run. Being in the middle of the line, the empty cell
    // survives the split in ReportHtml; getline would yield no cell for an empty one at the very
    // end.
    out << r.seed << "," << t.reached << "," << t.won << "," << t.fights << "," << t.purchases
        << "," << t.ads << "," << t.draws << "," << t.gems << "," << Fixed(t.seconds) << ","
        << (r.stuckAt ? std::to_string(r.stuckAt) : "") << "," << t.bossFights << "," << t.bossWins
        << "," << t.bossGems << "," << t.offlineGems << "," << t.gachaSpins << "," << t.gachaGems
        << "," << t.gachaUnits << "," << t.freeUnits << "," << t.luckyGems << "," << t.unlockGems
        << "\n";
  }
  return out.str();
}

// Encodes the plots so that the report can carry them inside its own text.
std::string Base64(const std::string& in) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // Whole groups of three bytes, each giving four symbols. The test adds to i instead of
  // subtracting from the unsigned size, which would wrap for inputs shorter than two bytes.
  for (; i + 2 < in.size(); i += 3) {
    // The casts matter where char is signed: a byte of 0x80 or more would otherwise spread its
    // sign bits over the other two.
    const uint32_t n = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
    for (int s : {18, 12, 6, 0}) out += k[(n >> s) & 63];
  }
  // One or two bytes are left, and the missing symbols become padding: "M" encodes to "TQ==", "Ma"
  // to "TWE=".
  if (i < in.size()) {
    uint32_t n = uint8_t(in[i]) << 16;
    if (i + 1 < in.size()) n |= uint8_t(in[i + 1]) << 8;
    out += k[(n >> 18) & 63];
    out += k[(n >> 12) & 63];
    out += i + 1 < in.size() ? k[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Covers text between tags. Quotes pass unchanged, so the result does not suit an attribute value.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else
      out += c;
  }
  return out;
}

// Replaces a file that exists. It throws on failure, which a worker in RunSimulate catches and
// turns into its exit status.
void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
  // A file that could not be opened leaves the stream failed as well, so one test covers opening
  // and writing.
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

// The same sentence goes to summary.json, the report and the console. The map orders it by level:
// with 2 of 10 runs stopped at level 7 it starts "Stuck at level 7: 2 of 10 runs".
std::string StuckSentence(const SimulateOptions& opt, const std::vector<RunResult>& runs) {
  std::map<int, int> stuck;
  for (const auto& r : runs)
    if (r.stuckAt) ++stuck[r.stuckAt];
  if (stuck.empty())
    return "Every run finished levels " + std::to_string(opt.fromLevel) + "-" +
           std::to_string(opt.toLevel) + ".";
  std::string s;
  for (const auto& [level, n] : stuck)
    s += "Stuck at level " + std::to_string(level) + ": " + std::to_string(n) + " of " +
         std::to_string(runs.size()) + " runs (still lost after " + std::to_string(opt.maxRetries) +
         " retries). ";
  return s;
}

// Builds the page as one string with the plots embedded, so report.html can be moved without its
// folder. The plot files must already be in dir, and summary must already hold "draws",
// "levelsPlayed" and "totals".
std::string ReportHtml(const SimulateOptions& opt, const std::vector<RunResult>& runs,
                       const nlohmann::json& rows, const nlohmann::json& summary,
                       const fs::path& dir, const std::vector<std::string>& plots) {
  std::ostringstream h;
  h << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Campaign balance</title>\n"
       "<style>body{font-family:sans-serif;margin:2em}table{border-collapse:collapse;"
       "font-size:12px}td,th{border:1px solid #bbb;padding:2px 6px;text-align:right}"
       "img{max-width:100%;display:block;margin:1em 0}</style></head><body>\n";
  h << "<h1>Campaign balance: levels " << opt.fromLevel << "-" << opt.toLevel << ", " << runs.size()
    << " runs, strategy " << Escape(opt.strategy) << "</h1>\n";
  h << "<p id=\"stuck\">" << Escape(StuckSentence(opt, runs)) << "</p>\n";
  h << "<p>Seeds " << opt.seed << " onwards; wheel " << Escape(opt.wheel) << "; retries "
    << opt.maxRetries << "; draws " << summary.at("draws") << "; levels played "
    << summary.at("levelsPlayed") << ".</p>\n";
  const nlohmann::json& totals = summary.at("totals");
  h << "<p id=\"meta\">Meta " << (opt.meta ? "on" : "off");
  if (opt.meta)
    h << " (sessions of " << opt.sessionLevels << " levels, " << Fixed(opt.sessionGapMinutes, 0)
      << " minutes apart, " << opt.sessionsPerDay << " a day): offline earnings "
      << totals.at("offlineGems") << " gems, gacha " << totals.at("gachaSpins") << " spins for "
      << totals.at("gachaGems") << " gems and " << totals.at("gachaUnits") << " units, free units "
      << totals.at("freeUnits") << ", lucky rewards " << totals.at("luckyGems")
      << " gems, unlock bonuses " << totals.at("unlockGems") << " gems";
  h << "; rewarded ads " << totals.at("ads") << "; boss fights " << totals.at("bossFights") << " ("
    << totals.at("bossWins") << " won, " << totals.at("bossGems") << " gems), boss offers "
    << Escape(opt.boss) << ".</p>\n";
  for (const auto& p : plots) {
    // Plot names are relative to dir; the bytes are read in binary and embedded whole.
    std::ifstream in(dir / p, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    h << "<img alt=\"" << p << "\" src=\"data:image/png;base64," << Base64(bytes.str()) << "\">\n";
  }
  h << "<h2>Levels</h2>\n<table><tr>";
  for (const Column& c : kLevelColumns) h << "<th>" << c.header << "</th>";
  h << "</tr>\n";
  for (const auto& row : rows) {
    h << "<tr>";
    for (const Column& c : kLevelColumns) h << "<td>" << Cell(row.at(c.key)) << "</td>";
    h << "</tr>\n";
  }
  h << "</table>\n<h2>Runs</h2>\n<table>";
  // The runs table is made by splitting the text of runs.csv, so the file and the page cannot
  // differ in columns or values.
  std::istringstream runsCsv(RunsCsv(runs));
  bool head = true;
  // head is cleared by the loop's step, after the first line's body has run, so just that line
  // gets header cells.
  for (std::string line; std::getline(runsCsv, line); head = false) {
    h << "<tr>";
    std::istringstream cells(line);
    for (std::string c; std::getline(cells, c, ',');)
      h << (head ? "<th>" : "<td>") << c << (head ? "</th>" : "</td>");
    h << "</tr>\n";
  }
  h << "</table></body></html>\n";
  return h.str();
}

// Accepts "5" as the range 5 to 5, and "3-12". "12-3", "0-4", "3-" and "-5" are refused. On false,
// a and b may already have been overwritten, so a caller must not use them.
bool ParseRange(const std::string& text, int& a, int& b) {
  // The first dash splits the text. For "-5" the part before it is empty, stoi throws, and the
  // catch gives false.
  const size_t dash = text.find('-');
  try {
    size_t used = 0;
    if (dash == std::string::npos) {
      a = b = std::stoi(text, &used);
      return used == text.size() && a >= 1;
    }
    a = std::stoi(text.substr(0, dash), &used);
    if (used != dash) return false;
    b = std::stoi(text.substr(dash + 1), &used);
    return used == text.size() - dash - 1 && a >= 1 && b >= a;
  } catch (...) {
    return false;
  }
}

// A bar on stderr: runs done, levels per second and the time left.
class Progress {
 public:
  Progress(int total, bool shown) : total_(total), shown_(shown) {}
  void Update(int done, int levels) {
    // A hidden bar prints nothing, yet the clock below still runs: RunSimulate takes its wall time
    // from Seconds() either way.
    if (!shown_) return;
    const double s = Seconds();
    const double rate = s > 0 ? levels / s : 0;
    // Assumes the remaining runs take as long on average as those done: 3 of 12 runs after 30 s
    // leave 30 / 3 * 9 = 90 s, shown as 01:30.
    const double left = done > 0 ? s / done * (total_ - done) : 0;
    // Integer division rounds the bar down, so it is full just when all runs are done: 3 of 12
    // fill 30 * 3 / 12 = 7 places. With no runs the bar counts as full, which avoids dividing by
    // zero.
    const int width = 30, filled = total_ ? width * done / total_ : width;
    // The carriage return goes back to the start of the line, so each update overdraws the last;
    // Done() ends the line.
    std::fprintf(stderr, "\r[%s%s] %d/%d runs  %.1f levels/s  %02d:%02d left ",
                 std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(width - filled), ' ').c_str(), done, total_, rate,
                 static_cast<int>(left) / 60, static_cast<int>(left) % 60);
    std::fflush(stderr);
  }
  void Done() {
    if (shown_) std::fprintf(stderr, "\n");
  }
  double Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  int total_;
  bool shown_;
  // Starts at construction. The steady clock does not jump when the system time is changed.
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

bool ParseLevelRange(const std::string& text, int& from, int& to) {
  return ParseRange(text, from, to);
}

// Returns an empty string when all is accepted, otherwise the message to show. Options are stored
// as they are checked, so after a message opt may be partly changed.
std::string ApplyMetaOptions(const SimulateMetaText& text, SimulateOptions& opt) {
  if (text.meta != "on" && text.meta != "off") return "--meta takes on or off, not " + text.meta;
  // Set before the number checks, because those marked meta are refused while it is off.
  opt.meta = text.meta == "on";
  if (opt.boss != "config" && opt.boss != "on" && opt.boss != "off")
    return "--boss takes on, off or config, not " + opt.boss;
  struct Whole {
    const char* name;
    // A reference into the caller's text, which outlives the array; the setters likewise hold opt
    // by reference and must not be kept beyond this call.
    const std::string& text;
    long long lo, hi;
    const char* what;
    // True for a setting that makes sense with meta on alone; --boss-retries applies either way.
    bool meta;
    std::function<void(long long)> set;
  };
  // 10080 minutes is a week away; nobody is gone longer between two sessions.
  const Whole checks[] = {
      {"--session-levels", text.sessionLevels, 1, 1000, "levels", true,
       [&](long long v) { opt.sessionLevels = static_cast<int>(v); }},
      {"--session-gap", text.sessionGap, 0, 10080, "minutes", true,
       [&](long long v) { opt.sessionGapMinutes = static_cast<double>(v); }},
      {"--sessions-per-day", text.sessionsPerDay, 1, 48, "sessions", true,
       [&](long long v) { opt.sessionsPerDay = static_cast<int>(v); }},
      {"--boss-retries", text.bossRetries, 0, 100, "retries", false,
       [&](long long v) { opt.bossRetries = static_cast<int>(v); }},
  };
  for (const Whole& c : checks) {
    // Empty text means the option was not given: the value already in opt stands, and meta may be
    // off.
    if (c.text.empty()) continue;
    if (c.meta && !opt.meta) return std::string(c.name) + " applies only with --meta on";
    // Both ends are allowed: a --session-gap of 10080 passes, while 10081 gives "takes a whole
    // number of minutes from 0 to 10080, not 10081".
    const auto v = WholeIn(c.text, c.lo, c.hi);
    if (!v)
      return std::string(c.name) + " takes a whole number of " + c.what + " from " +
             std::to_string(c.lo) + " to " + std::to_string(c.hi) + ", not " + c.text;
    c.set(*v);
  }
  return "";
}

// Shared by a fresh simulation and a merge. The order counts: the summary is complete before the
// page quotes it, and the plots are drawn before the page embeds them. A failed write throws out
// of here.
void WriteReport(const SimulateOptions& opt, const std::vector<RunResult>& runs,
                 double wallSeconds) {
  const fs::path dir(opt.out);
  fs::create_directories(dir);
  const nlohmann::json rows = LevelStats(opt, runs);
  WriteFile(dir / "levels.csv", LevelsCsv(rows));
  WriteFile(dir / "runs.csv", RunsCsv(runs));
  // One complete run per line. RunSimulateMerge reads this file back, so it has to keep all that
  // the statistics are computed from.
  std::ostringstream jsonl;
  for (const auto& r : runs) jsonl << ToJson(r).dump() << "\n";
  WriteFile(dir / "runs.jsonl", jsonl.str());

  int levelsPlayed = 0, finished = 0;
  // The keys are strings so that the JSON library makes an object of the map; with integer keys it
  // would make an array of pairs.
  std::map<std::string, int> stuck;
  RunTotals all;
  for (const auto& r : runs) {
    levelsPlayed += static_cast<int>(r.levels.size());
    for (const auto& l : r.levels) Add(all, l);
    if (r.stuckAt)
      ++stuck[std::to_string(r.stuckAt)];
    else
      ++finished;
  }
  // Begins with the options, then adds results. Each result key added below must also be in the
  // erase list of RunSimulateMerge, or shards with different results would be taken for
  // simulations with other options.
  nlohmann::json summary = OptionsJson(opt);
  summary["runsDone"] = runs.size();
  summary["runsFinished"] = finished;
  summary["stuckAt"] = stuck;
  summary["levelsPlayed"] = levelsPlayed;
  summary["fights"] = all.fights;
  summary["draws"] = all.draws;
  summary["wallSeconds"] = wallSeconds;
  // Guards against a wall time of zero, as when merged summaries carry none.
  summary["levelsPerSecond"] = wallSeconds > 0 ? levelsPlayed / wallSeconds : 0.0;
  summary["stuck"] = StuckSentence(opt, runs);
  // What the boss fights, the meta features and the ads added, summed over the runs.
  summary["totals"] = {{"ads", all.ads},
                       {"bossFights", all.bossFights},
                       {"bossWins", all.bossWins},
                       {"bossGems", all.bossGems},
                       {"offlineGems", all.offlineGems},
                       {"gachaSpins", all.gachaSpins},
                       {"gachaGems", all.gachaGems},
                       {"gachaUnits", all.gachaUnits},
                       {"freeUnits", all.freeUnits},
                       {"luckyGems", all.luckyGems},
                       {"unlockGems", all.unlockGems}};
  summary["levelStats"] = rows;
  WriteFile(dir / "summary.json", summary.dump(2) + "\n");
  // DrawPlots gives back the names of its images, which ReportHtml then opens inside the same
  // folder.
  const std::vector<std::string> plots = DrawPlots(dir.string(), rows);
  WriteFile(dir / "report.html", ReportHtml(opt, runs, rows, summary, dir, plots));
}

// Returns 2 for a refused option, 1 when the tables have errors or a run failed, and 0 once the
// report is written. All checks come before the first fork, so a refused call leaves the output
// folder untouched.
int RunSimulate(const SimulateOptions& optIn) {
  SimulateOptions opt = optIn;
  // The log goes to stderr, which leaves stdout free for the summary in JSON mode.
  Log::AddSink(std::make_shared<StderrSink>(LogLevel::Error));
  if (opt.assets.empty()) opt.assets = Resources::Root();
  if (!fs::is_directory(opt.assets)) {
    std::cerr << "fusecraft simulate: --assets " << opt.assets << " is not a folder\n";
    return 2;
  }
  if (!MakeStrategy(opt.strategy)) {
    std::cerr << "fusecraft simulate: unknown strategy \"" << opt.strategy << "\" (one of:";
    for (const auto& n : StrategyNames()) std::cerr << " " << n;
    std::cerr << ")\n";
    return 2;
  }
  const int fixedWheel = FixedWheel(opt.wheel);
  // 0 is valid here and stands for "spin", so the test is for negative values, not for zero.
  if (fixedWheel < 0) {
    std::cerr << "fusecraft simulate: --wheel takes spin or x1 to x100, not " << opt.wheel << "\n";
    return 2;
  }
  if (!opt.remote.empty()) {
    std::ifstream in(opt.remote);
    // With exceptions turned off, bad JSON yields a discarded value. That is not an object, so the
    // test below refuses it along with arrays and plain values.
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    if (!in.is_open() || !doc.is_object()) {
      std::cerr << "fusecraft simulate: --remote " << opt.remote
                << " is not a JSON object of remote values\n";
      return 2;
    }
    // Applied once to a configuration of its own, so a value the game refuses stops the
    // simulation before it starts.
    game::GameConfig trial;
    JsonRemoteValues values(doc, trial.DefaultConfigs());
    std::string error;
    if (!trial.UpdateConfigsFromRemote(values, &error)) {
      std::cerr << "fusecraft simulate: --remote " << opt.remote << ": " << error << "\n";
      return 2;
    }
  }
  // Tables the validator refuses would make the numbers meaningless: nothing runs.
  const game::ValidationReport check = game::Validate(opt.assets, {});
  if (check.errors > 0) {
    std::cerr << "fusecraft simulate: the tables have " << check.errors
              << " error(s); nothing was simulated:\n";
    for (const auto& f : check.findings)
      if (f.severity == game::FindingSeverity::Error) std::cerr << "  " << f.ToString() << "\n";
    return 1;
  }

  std::vector<uint64_t> seeds;
  // Shards are numbered from 1 and take every shardCount-th run. With 10 runs, seed 100 and shard
  // 2 of 3, i is 1, 4 and 7, so the seeds are 101, 104 and 107. Together the shards cover each run
  // once. shardCount must be at least 1, as it divides.
  for (int i = 0; i < opt.runs; ++i)
    if (i % opt.shardCount == opt.shardIndex - 1) seeds.push_back(opt.seed + uint64_t(i));
  // hardware_concurrency may return 0 when the count is unknown; at least one worker is needed for
  // the loop below to advance.
  const int jobs =
      opt.jobs > 0 ? opt.jobs : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  // Workers share no memory with the parent, so each leaves its result here as a file named by its
  // seed.
  const fs::path work = fs::path(opt.out) / ".runs";
  fs::create_directories(work);

  // The bar redraws its line with carriage returns, so it is shown on a terminal alone, and not in
  // JSON mode.
  Progress progress(static_cast<int>(seeds.size()), !opt.json && isatty(STDERR_FILENO));
  // From a worker's process id to its index in both seeds and results.
  std::map<pid_t, size_t> running;
  // Sized in advance and filled by index, so the results stay in seed order whatever order the
  // workers finish in.
  std::vector<RunResult> results(seeds.size());
  size_t next = 0, done = 0;
  int levels = 0;
  bool failed = false;
  // A child inherits a copy of unwritten stdio buffers and would print them again, so they are
  // emptied before the first fork.
  std::fflush(nullptr);
  // done counts finished workers, failed ones included. After a failure no new run starts, but
  // those under way are still waited for, so no child is left behind.
  while (done < seeds.size()) {
    while (!failed && next < seeds.size() && static_cast<int>(running.size()) < jobs) {
      const pid_t pid = fork();
      if (pid < 0) {
        std::cerr << "fusecraft simulate: cannot start a worker\n";
        failed = true;
        break;
      }
      // The child simulates one run, writes its file and exits; it must not fall out of this
      // block, or it would go on as a second parent.
      if (pid == 0) {
        int rc = 0;
        try {
          // The child has its own copy of next, so the parent's increment after the fork does not
          // change which seed is read here.
          const RunResult r = SimulateOneRun(opt, seeds[next], fixedWheel);
          WriteFile(work / (std::to_string(seeds[next]) + ".json"), ToJson(r).dump());
        } catch (const std::exception& e) {
          std::fprintf(stderr, "fusecraft simulate: run %llu: %s\n",
                       static_cast<unsigned long long>(seeds[next]), e.what());
          rc = 1;
        }
        // _exit skips exit handlers and static destructors, which the child copied from the
        // parent, and it does not flush stdio either, so that is done by hand first.
        std::fflush(nullptr);
        _exit(rc);
      }
      running.emplace(pid, next++);
    }
    // Reached when nothing is under way and nothing more may start, after a failure; waiting would
    // have no child to wait for.
    if (running.empty()) break;
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    auto it = running.find(pid);
    // Covers a process id that is not one of these workers, and the -1 of an interrupted wait: the
    // loop simply goes round again.
    if (it == running.end()) continue;
    const size_t index = it->second;
    running.erase(it);
    ++done;
    const fs::path file = work / (std::to_string(seeds[index]) + ".json");
    // WIFEXITED comes first because the exit status has a meaning only after a normal exit; a
    // worker killed by a signal counts as failed here too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !fs::exists(file)) {
      std::cerr << "fusecraft simulate: run with seed " << seeds[index] << " failed\n";
      failed = true;
      continue;
    }
    std::ifstream in(file);
    results[index] = RunFromJson(nlohmann::json::parse(in));
    levels += static_cast<int>(results[index].levels.size());
    fs::remove(file);
    progress.Update(static_cast<int>(done), levels);
  }
  progress.Done();
  // The scratch folder goes before the failure check, so a failed simulation does not leave it
  // either. No report is written then: its averages would silently lack runs.
  fs::remove_all(work);
  if (failed) return 1;
  const double wall = progress.Seconds();
  WriteReport(opt, results, wall);
  // Opened after WriteReport has finished the file, so JSON mode prints exactly what summary.json
  // holds.
  std::ifstream summary(fs::path(opt.out) / "summary.json");
  if (opt.json) {
    std::cout << summary.rdbuf();
  } else {
    std::cout << "simulated " << levels << " levels in " << Fixed(wall, 1) << " s ("
              << Fixed(wall > 0 ? levels / wall : 0, 1) << " levels/s); "
              << StuckSentence(opt, results)
              << "\nreport: " << (fs::path(opt.out) / "report.html").string() << "\n";
  }
  return 0;
}

// Joins the results of several folders, usually shards, and recomputes all statistics from their
// runs, since means and percentiles cannot be combined from the summaries. At least one folder is
// needed: with none, first stays null and at() throws below.
int RunSimulateMerge(const std::vector<std::string>& dirs, const std::string& out, bool json) {
  std::vector<RunResult> runs;
  SimulateOptions opt;
  double wall = 0;
  nlohmann::json first;
  for (const auto& d : dirs) {
    std::ifstream s(fs::path(d) / "summary.json");
    std::ifstream r(fs::path(d) / "runs.jsonl");
    if (!s || !r) {
      std::cerr << "fusecraft simulate merge: " << d << " holds no simulation results\n";
      return 2;
    }
    const nlohmann::json summary = nlohmann::json::parse(s, nullptr, false);
    if (summary.is_discarded()) {
      std::cerr << "fusecraft simulate merge: " << d << "/summary.json is not JSON\n";
      return 2;
    }
    // With the result keys erased, what remains is the options from OptionsJson. The first folder
    // sets them and each later one must match exactly.
    nlohmann::json same = summary;
    for (const char* k : {"runsDone", "runsFinished", "stuckAt", "levelsPlayed", "fights", "draws",
                          "wallSeconds", "levelsPerSecond", "stuck", "levelStats", "totals"})
      same.erase(k);
    if (first.is_null()) {
      first = same;
    } else if (same != first) {
      std::cerr << "fusecraft simulate merge: " << d << " was simulated with other options than "
                << dirs.front() << "\n";
      return 2;
    }
    // Times add up even if the shards ran side by side: 60 s and 80 s count as 140 s, and the
    // merged levels per second is based on that sum.
    wall += summary.value("wallSeconds", 0.0);
    for (std::string line; std::getline(r, line);)
      if (!line.empty()) runs.push_back(RunFromJson(nlohmann::json::parse(line)));
  }
  // unique drops equal neighbours only, so sorting by seed has to come first. A run found in two
  // folders then counts once.
  std::sort(runs.begin(), runs.end(),
            [](const RunResult& a, const RunResult& b) { return a.seed < b.seed; });
  runs.erase(std::unique(runs.begin(), runs.end(),
                         [](const RunResult& a, const RunResult& b) { return a.seed == b.seed; }),
             runs.end());
  // The range was stored as text such as "3-12", so the command line's parser reads it back.
  if (!ParseRange(first.at("levels").get<std::string>(), opt.fromLevel, opt.toLevel)) return 2;
  OptionsFromJson(first, opt);
  // The output settings come from this call; they are not among the options a summary records.
  opt.out = out;
  opt.json = json;
  WriteReport(opt, runs, wall);
  if (json) {
    std::ifstream summary(fs::path(out) / "summary.json");
    std::cout << summary.rdbuf();
  } else {
    std::cout << "merged " << runs.size() << " runs into "
              << (fs::path(out) / "report.html").string() << "\n";
  }
  return 0;
}

}  // namespace fc::app
