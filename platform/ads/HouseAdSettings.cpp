/*
 * Builds the house-ad settings from defaults and a JSON file, answers how long a load takes and
 * whether it fills, and lets fill be changed while running. Load finds and parses the file and
 * passes it to FromJson, which lays it over the defaults and skips faulty members, while ApplyFill
 * takes a whole request or none of it. Both read fills through ParseFill, so a value means the
 * same in either. NextFill uses up scripted answers, so it must be called exactly once for each
 * load.
 */
#include "platform/ads/HouseAdSettings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

namespace fc::platform {

namespace {

constexpr const char* kPrefix = "[HouseAds] ";
constexpr AdKind kKinds[] = {AdKind::Interstitial, AdKind::Rewarded, AdKind::Banner,
                             AdKind::OpenAd};

// Decision: the settings drive test runs and a shown countdown, so their numbers are bounded:
// an hour is far beyond any latency or countdown worth simulating, and a scripted fill of a
// thousand answers (or a few hundred ad units) covers any scenario without letting one request
// make the game allocate without bound.
constexpr double kMaxSeconds = 3600.0;
constexpr size_t kMaxFillList = 1000;
constexpr size_t kMaxUnits = 256;

// Faults inside a usable document are warnings and reading goes on; Load logs an error when the
// file as a whole cannot be used.
void Problem(const std::string& text) { Log::Warning(std::string(kPrefix) + text); }

// A fill value: a bool, a rate from 0 to 1, or a list of bools. Nothing is changed on a fault.
bool ParseFill(const nlohmann::json& v, FillRule& into, std::string* why) {
  if (v.is_boolean()) {
    into.rate = v.get<bool>() ? 1.0 : 0.0;
    into.script.clear();
    return true;
  }
  if (v.is_number()) {
    double r = v.get<double>();
    // The negated range also refuses NaN, which fails both comparisons.
    if (!(r >= 0.0 && r <= 1.0)) {
      *why = "a fill rate is from 0 to 1";
      return false;
    }
    into.rate = r;
    into.script.clear();
    return true;
  }
  if (v.is_array()) {
    if (v.size() > kMaxFillList) {
      *why = "a fill list holds at most " + std::to_string(kMaxFillList) + " answers";
      return false;
    }
    // Collected aside, so a wrong element halfway through leaves the old script in place.
    std::deque<bool> script;
    for (const auto& e : v) {
      if (!e.is_boolean()) {
        *why = "a fill list holds only true and false";
        return false;
      }
      script.push_back(e.get<bool>());
    }
    // The rate is left alone: [false, true] over a rate of 0.8 gives one no-fill, one fill, then
    // 0.8 again. An empty list just drops the pending answers.
    into.script = std::move(script);
    return true;
  }
  *why = "a fill is true, false, a rate from 0 to 1 or a list of true and false";
  return false;
}

// A number of seconds from 0 to kMaxSeconds.
bool ParseSeconds(const nlohmann::json& v, double& into) {
  // `into` is written only on success, so callers keep their earlier value after a fault. Both
  // bounds are accepted.
  if (!v.is_number() || !(v.get<double>() >= 0.0 && v.get<double>() <= kMaxSeconds)) return false;
  into = v.get<double>();
  return true;
}

// Members are read independently: a bad latency does not stop a good fill beside it from taking
// effect.
void ReadKind(const nlohmann::json& j, const std::string& where, KindSettings& k) {
  if (!j.is_object()) {
    Problem(where + " is not an object; its defaults stay");
    return;
  }
  for (const auto& [name, v] : j.items()) {
    std::string why;
    if (name == "latency") {
      if (!ParseSeconds(v, k.latency))
        Problem(where + ".latency is not a number of seconds from 0 to 3600");
    } else if (name == "countdown") {
      if (!ParseSeconds(v, k.countdown))
        Problem(where + ".countdown is not a number of seconds from 0 to 3600");
    } else if (name == "fill") {
      if (!ParseFill(v, k.fill, &why)) Problem(where + ".fill: " + why);
    } else if (name == "revenue") {
      // Null removes the default revenue, so none is reported, whereas 0 is kept as a real value
      // of zero.
      if (v.is_null())
        k.revenue.reset();
      else if (v.is_number() && v.get<double>() >= 0.0)
        k.revenue = v.get<double>();
      else
        Problem(where + ".revenue is not a non-negative number or null");
    } else {
      Problem("unknown member " + where + "." + name + " ignored");
    }
  }
}

// A unit may set only latency and fill; a countdown or revenue here is reported as unknown, since
// those belong to the kind.
void ReadUnit(const nlohmann::json& j, const std::string& where, UnitSettings& u) {
  if (!j.is_object()) {
    Problem(where + " is not an object; ignored");
    return;
  }
  for (const auto& [name, v] : j.items()) {
    std::string why;
    if (name == "latency") {
      // Parsed into a local so that a fault leaves the optional unset, and LatencyFor then uses
      // the kind's value.
      double s = 0;
      if (ParseSeconds(v, s))
        u.latency = s;
      else
        Problem(where + ".latency is not a number of seconds from 0 to 3600");
    } else if (name == "fill") {
      if (!ParseFill(v, u.fill, &why)) Problem(where + ".fill: " + why);
    } else {
      Problem("unknown member " + where + "." + name + " ignored");
    }
  }
}

// No rate counts as 1. Rates of 0 and 1 answer without touching the random source, so they do not
// shift later draws. At 0.8 a draw of 0.79 fills and one of 0.8 does not.
bool Draw(const FillRule& rule, std::mt19937_64& rng) {
  double r = rule.rate.value_or(1.0);
  if (r >= 1.0) return true;
  if (r <= 0.0) return false;
  return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < r;
}

// Leaves out what is not set; "next" holds the scripted answers still to come, the next one first.
nlohmann::json RuleState(const FillRule& rule) {
  nlohmann::json j = nlohmann::json::object();
  if (rule.rate) j["rate"] = *rule.rate;
  if (!rule.script.empty()) j["next"] = std::vector<bool>(rule.script.begin(), rule.script.end());
  return j;
}

}  // namespace

// Only departures from the KindSettings defaults are set, so an interstitial keeps its 0.5 s
// latency and 5 s countdown.
HouseAdSettings::HouseAdSettings() {
  kind(AdKind::Interstitial).revenue = 0.01;
  kind(AdKind::Rewarded).countdown = 15;
  kind(AdKind::Rewarded).revenue = 0.02;
  kind(AdKind::Banner).countdown = 0;
  kind(AdKind::Banner).revenue = 0.0005;
  kind(AdKind::OpenAd).revenue = 0.0015;
}

HouseAdSettings HouseAdSettings::Load(const std::string& dataDir) {
  // Joining an empty folder would give the bare file name and read from the working directory.
  if (dataDir.empty()) return HouseAdSettings();
  const std::filesystem::path path = std::filesystem::path(dataDir) / kFileName;
  std::error_code ec;
  // With the error_code overload a failed lookup does not throw; it gives false and counts as a
  // missing file.
  if (!std::filesystem::exists(path, ec)) return HouseAdSettings();
  std::ifstream in(path);
  if (!in) {
    Log::Error(std::string(kPrefix) + "cannot read " + path.string() + "; using the defaults");
    return HouseAdSettings();
  }
  std::stringstream text;
  text << in.rdbuf();
  auto document = ParseJson(text.str());
  // FromJson checks this too, but only here can the message name the file.
  if (!document.is_object()) {
    Log::Error(std::string(kPrefix) + path.string() + " is not a JSON object; using the defaults");
    return HouseAdSettings();
  }
  Log::Info(std::string(kPrefix) + "settings from " + path.string());
  return FromJson(document);
}

HouseAdSettings HouseAdSettings::FromJson(const nlohmann::json& document) {
  HouseAdSettings s;
  if (!document.is_object()) {
    Problem("the settings are not a JSON object; using the defaults");
    return s;
  }
  for (const auto& [name, v] : document.items()) {
    if (auto k = AdKindFromName(name)) {
      ReadKind(v, name, s.kind(*k));
    } else if (name == "units") {
      if (!v.is_object()) {
        Problem("units is not an object; ignored");
        continue;
      }
      // Too many units drops the whole member, not just the excess: with 257 entries none is read.
      if (v.size() > kMaxUnits) {
        Problem("units holds more than " + std::to_string(kMaxUnits) + " ad units; ignored");
        continue;
      }
      // Indexing creates the entry before it is read, so a unit with a faulty value still exists,
      // with nothing set, and follows its kind.
      for (const auto& [id, u] : v.items())
        ReadUnit(u, "units." + ShortPrefix(id, 64), s.units[id]);
    } else if (name == "rewardedRetry") {
      if (!ParseSeconds(v, s.rewardedRetrySeconds))
        Problem("rewardedRetry is not a number of seconds from 0 to 3600");
    } else if (name == "autoClose") {
      if (v.is_boolean())
        s.autoClose = v.get<bool>();
      else
        Problem("autoClose is not true or false");
    } else if (name == "seed") {
      // A parsed 7 is stored as unsigned; -1 and 1.5 are not, and leave the seed as it was.
      if (v.is_number_unsigned())
        s.seed = v.get<uint64_t>();
      else
        Problem("seed is not a non-negative integer");
    } else {
      Problem("unknown member " + ShortPrefix(name, 64) + " ignored");
    }
  }
  return s;
}

double HouseAdSettings::LatencyFor(AdKind k, const std::string& unitId) const {
  // find, not indexing, so asking about an unlisted unit adds no entry. A unit listed only for its
  // fill still gets the kind's latency.
  if (auto it = units.find(unitId); it != units.end() && it->second.latency)
    return *it->second.latency;
  return kind(k).latency;
}

bool HouseAdSettings::NextFill(AdKind k, const std::string& unitId, std::mt19937_64& rng) {
  FillRule* unit = nullptr;
  if (auto it = units.find(unitId); it != units.end()) unit = &it->second.fill;
  FillRule& kindRule = kind(k).fill;
  // The kind's script is shared by its units. With unit script [false], unit rate 1 and kind
  // script [true, false], three loads of that unit give false, true, false, and from then on its
  // own rate fills each one.
  for (FillRule* rule : {unit, &kindRule}) {
    if (rule && !rule->script.empty()) {
      bool answer = rule->script.front();
      rule->script.pop_front();
      return answer;
    }
  }
  if (unit && unit->rate) return Draw(*unit, rng);
  return Draw(kindRule, rng);
}

// Stricter than FromJson: an unknown member or bad value ends the request. `error` may be null,
// and a success does not write to it.
bool HouseAdSettings::ApplyFill(const nlohmann::json& request, std::string* error) {
  std::string why;
  auto fail = [&](const std::string& text) {
    if (error) *error = text;
    return false;
  };
  if (!request.is_object()) return fail("fill must be an object");
  // Checked on copies, then applied: a fault in one member changes nothing.
  HouseAdSettings changed = *this;
  for (const auto& [name, v] : request.items()) {
    if (auto k = AdKindFromName(name)) {
      if (!ParseFill(v, changed.kind(*k).fill, &why)) return fail(name + ": " + why);
    } else if (name == "units") {
      if (!v.is_object()) return fail("units must be an object of ad-unit ids");
      for (const auto& [id, f] : v.items()) {
        if (id.empty()) return fail("an ad-unit id is empty");
        if (!ParseFill(f, changed.units[id].fill, &why))
          return fail("units." + ShortPrefix(id, 64) + ": " + why);
      }
      // Counts the merged units, those from the file included, so repeated small requests cannot
      // pass the limit either.
      if (changed.units.size() > kMaxUnits)
        return fail("at most " + std::to_string(kMaxUnits) + " ad units");
    } else if (name == "autoClose") {
      if (!v.is_boolean()) return fail("autoClose must be true or false");
      changed.autoClose = v.get<bool>();
    } else {
      return fail("unknown member \"" + ShortPrefix(name, 64) + "\"");
    }
  }
  *this = std::move(changed);
  return true;
}

nlohmann::json HouseAdSettings::FillState() const {
  nlohmann::json j = nlohmann::json::object();
  for (AdKind k : kKinds) {
    nlohmann::json f = RuleState(kind(k).fill);
    // A kind without a rate shows the 1 that Draw would use. A unit without one is left bare
    // below, because its kind's rate applies.
    if (!f.contains("rate")) f["rate"] = 1.0;
    f["latency"] = kind(k).latency;
    j[AdKindName(k)] = f;
  }
  nlohmann::json u = nlohmann::json::object();
  for (const auto& [id, unit] : units) {
    nlohmann::json f = RuleState(unit.fill);
    if (unit.latency) f["latency"] = *unit.latency;
    u[id] = f;
  }
  j["units"] = u;
  j["autoClose"] = autoClose;
  return j;
}

}  // namespace fc::platform
