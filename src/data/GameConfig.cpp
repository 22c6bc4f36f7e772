/*
 * Builds the run's balance configuration in layers: member initialisers, then the shipped asset,
 * then remote values written over the same fields. Instance() does the first two steps once and
 * then checks the prize list; the remote step runs only when UpdateConfigsFromRemote is called.
 * The layers fail differently: a bad asset member is logged and skipped while the rest still
 * apply, whereas a bad remote value ends the update at that point. GemManager reads
 * customGemConfig while it is being built, so a remote update has to come before that to affect
 * its tables.
 */
#include "src/data/GameConfig.h"

#include <fmt/format.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <variant>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "src/data/CONST.h"
#include "src/util/GameContext.h"

namespace game {

namespace {

using Json = nlohmann::json;

// Slot is local to this function, so its type differs from the Slot in GemManager.cpp and the
// context keeps a separate object for each.
std::unique_ptr<GameConfig>& Holder() {
  // One per run: a part of the run's context.
  struct Slot {
    std::unique_ptr<GameConfig> held;
  };
  return Context().Part<Slot>().held;
}

constexpr const char* kPrefix = "GameConfig: ";

// Fractions, texts and booleans give no value, and neither does an integer outside 32 bits.
// Unsigned is tested first because the JSON library counts unsigned numbers as integers too:
// 18446744073709551615 read as int64_t would become -1 and pass the range test below.
std::optional<int32_t> AsInt32(const Json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(INT32_MAX)) return std::nullopt;
    return static_cast<int32_t>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.get<int64_t>();
    if (i < INT32_MIN || i > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(i);
  }
  return std::nullopt;
}

// The remote service hands integers out as 64 bits; the fields hold 32 and keep the low half
// (two's complement), as every integer key of the remote configuration does.
int32_t Narrow(int64_t v) {
  // For example 4294967301, which is 2^32 + 5, becomes 5, and 2147483648 becomes -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

using IntField = int32_t GameConfig::*;
using BoolField = bool GameConfig::*;

// The fields the shipped asset may set, by name. The hidden ones (levelsPerSection and the three
// custom table texts) are not here: they keep their code values unless changed remotely.
struct AssetField {
  const char* name;
  std::variant<IntField, BoolField> field;
  // The values an integer field accepts; outside them the code value stays.
  int32_t min = INT32_MIN;
  int32_t max = INT32_MAX;
};
// These names are matched exactly against the asset's member names. Remote keys are spelled
// differently and listed apart, so a new field open to both sources needs an entry here, in
// DefaultConfigs and in UpdateConfigsFromRemote.
const AssetField kAssetFields[] = {
    {"gemGiftFirstOpen", &GameConfig::gemGiftFirstOpen},
    {"gemWinLevel", &GameConfig::gemWinLevel},
    {"gemOfflineMultiplyByWatchAd", &GameConfig::gemOfflineMultiplyByWatchAd},
    {"minOfflineTime", &GameConfig::minOfflineTime},
    {"enableOffer", &GameConfig::enableOffer},
    {"enableOfferByAds", &GameConfig::enableOfferByAds},
    {"levelsForShowOffer", &GameConfig::levelsForShowOffer},
    // A unit level as shown (from 1); the offers count levels down from the highest.
    {"minOfferUnitLevel", &GameConfig::minOfferUnitLevel, 1, CONST::MAX_UNIT_LEVEL},
    {"defeatedTimesForShowOffer", &GameConfig::defeatedTimesForShowOffer},
    {"delayBetweenRewardWave", &GameConfig::delayBetweenRewardWave},
    {"levelPassedForFreeUnit", &GameConfig::levelPassedForFreeUnit},
    {"defeatedTimesForFreeUnit", &GameConfig::defeatedTimesForFreeUnit},
    {"levelStartShowGacha", &GameConfig::levelStartShowGacha},
    {"enableBoss", &GameConfig::enableBoss},
};
// This list only picks the wording of the warning in ApplyAsset; a name that appears in neither
// list is ignored just the same.
const char* const kHiddenFields[] = {"levelsPerSection", "customGemConfig", "customLevelConfig",
                                     "customBossConfig"};

// All or nothing: [1, 2, "x"] gives no value rather than [1, 2]. An empty array is a valid, empty
// list.
std::optional<std::vector<int32_t>> IntList(const Json& v) {
  if (!v.is_array()) return std::nullopt;
  std::vector<int32_t> out;
  out.reserve(v.size());
  for (const Json& e : v) {
    auto i = AsInt32(e);
    if (!i) return std::nullopt;
    out.push_back(*i);
  }
  return out;
}

// A prize entry of the asset: {"reward": 1 or "Coin", "weight": 10}. Entries whose reward has no
// name would give the wheel a cell without a prize, so they are left out (and logged).
std::optional<GachaRewardWeight> GachaEntry(const Json& v, size_t index) {
  // The index is the position in the asset's own list, counted before any entry is dropped, so the
  // log points at the right entry. Returning the empty optional lets each check leave in one
  // statement.
  auto fail = [&](const std::string& why) -> std::optional<GachaRewardWeight> {
    fc::Log::Warning(std::string(kPrefix) + "gachaRewards[" + std::to_string(index) +
                     "] left out: " + why);
    return std::nullopt;
  };
  if (!v.is_object()) return fail("not an object");
  GachaRewardWeight entry;
  auto reward = v.find("reward");
  if (reward == v.end()) return fail("no reward");
  if (reward->is_string()) {
    auto named = GachaRewardFromName(reward->get<std::string>());
    if (!named)
      return fail("unknown reward \"" + fc::ShortPrefix(reward->get<std::string>(), 64) + "\"");
    entry.reward = *named;
  } else {
    auto value = AsInt32(*reward);
    // The enum has int as its underlying type, so casting any 32-bit value is well defined; the
    // name lookup then decides. 1 to 6 pass, while 0 or 7 has no name and is rejected.
    if (!value || !GachaRewardName(static_cast<GachaReward>(*value)))
      return fail("unknown reward " + fc::ShortPrefix(reward->dump(), 64));
    entry.reward = static_cast<GachaReward>(*value);
  }
  auto weight = v.find("weight");
  if (weight == v.end()) return fail("no weight");
  auto w = AsInt32(*weight);
  if (!w) return fail("weight is not a 32-bit integer");
  entry.weight = *w;
  return entry;
}

}  // namespace

const char* GachaRewardName(GachaReward reward) {
  switch (reward) {
    case GachaReward::Coin: return "Coin";
    case GachaReward::CoinX3: return "CoinX3";
    case GachaReward::MeleeMin: return "MeleeMin";
    case GachaReward::MeleeMax: return "MeleeMax";
    case GachaReward::RangerMin: return "RangerMin";
    case GachaReward::RangerMax: return "RangerMax";
  }
  // Reached by values cast from an integer that match no enumerator.
  return nullptr;
}

std::optional<GachaReward> GachaRewardFromName(const std::string& name) {
  // The bounds must follow the enumeration. A value without a name would make GachaRewardName
  // return null, and comparing a std::string with a null pointer is undefined.
  for (int i = 1; i <= 6; ++i) {
    auto r = static_cast<GachaReward>(i);
    if (name == GachaRewardName(r)) return r;
  }
  return std::nullopt;
}

// The prize check runs even when the asset is missing: gachaRewards starts empty, so in that case
// the shipped list is what fills it.
GameConfig& GameConfig::Instance() {
  auto& config = Holder();
  if (!config) {
    config = std::make_unique<GameConfig>();
    if (auto asset = fc::Resources::LoadText(kAssetPath)) {
      config->ApplyAsset(asset->text);
    } else {
      fc::Log::Error(std::string(kPrefix) + "asset \"" + kAssetPath +
                     "\" not found; using the code values");
    }
    config->CheckGachaRewards();
  }
  return *config;
}

// The order is the order of the cells, which is why prizes repeat. The weights add up to 224: Coin
// holds 120 of them over its four cells, while MeleeMax and RangerMax hold 4 each.
std::vector<GachaRewardWeight> GameConfig::ShippedGachaRewards() {
  using R = GachaReward;
  return {{R::Coin, 30}, {R::MeleeMin, 20}, {R::CoinX3, 8}, {R::RangerMin, 20},
          {R::Coin, 30}, {R::MeleeMax, 4},  {R::CoinX3, 8}, {R::RangerMax, 4},
          {R::Coin, 30}, {R::MeleeMin, 20}, {R::Coin, 30},  {R::RangerMin, 20}};
}

bool GameConfig::CheckGachaRewards() {
  // A longer list passes unchanged. A short one is replaced whole, not topped up, so 11 custom
  // prizes lose to the 12 shipped ones.
  if (static_cast<int>(gachaRewards.size()) >= kGachaTrackCells) return true;
  fc::Log::Error(std::string(kPrefix) + "gachaRewards has " + std::to_string(gachaRewards.size()) +
                 " prizes for the " + std::to_string(kGachaTrackCells) +
                 " cells of the gacha track; refused, the shipped list is used");
  gachaRewards = ShippedGachaRewards();
  return false;
}

// References obtained from Instance() before this call dangle afterwards.
void GameConfig::ResetForTests() { Holder().reset(); }

// Works on a separate object and does not run CheckGachaRewards, so the result may hold a short or
// empty prize list.
GameConfig GameConfig::FromAssetText(const std::string& text) {
  GameConfig config;
  config.ApplyAsset(text);
  return config;
}

void GameConfig::ApplyAsset(const std::string& text) {
  const Json doc = fc::ParseJson(text);
  // A text that fails to parse arrives here as a discarded value.
  if (doc.is_discarded() || !doc.is_object()) {
    fc::Log::Error(std::string(kPrefix) + "the asset is not a JSON object; using the code values");
    return;
  }
  // Members are applied independently of each other, so their order does not matter and a field
  // the asset omits keeps its code value.
  for (const auto& [name, value] : doc.items()) {
    const AssetField* field = nullptr;
    for (const auto& f : kAssetFields)
      if (name == f.name) field = &f;
    if (field) {
      // The variant holds one of two pointer types, so when this test fails the std::get in the
      // other branch is certain to match.
      if (auto* intField = std::get_if<IntField>(&field->field)) {
        auto v = AsInt32(value);
        // The range is tested only once the value has converted, so a wrong type falls through to
        // the last branch and gets its own message. For minOfferUnitLevel, 12 is out of range and
        // the 4 stays.
        if (v && (*v < field->min || *v > field->max)) {
          fc::Log::Warning(fmt::format("{}{} is out of range ({} to {}); kept {}", kPrefix, name,
                                       field->min, field->max, this->*(*intField)));
        } else if (v) {
          this->*(*intField) = *v;
        } else {
          fc::Log::Warning(std::string(kPrefix) + name + " is not a 32-bit integer; kept " +
                           std::to_string(this->*(*intField)));
        }
      } else {
        auto boolField = std::get<BoolField>(field->field);
        if (value.is_boolean()) {
          this->*boolField = value.get<bool>();
        } else {
          fc::Log::Warning(std::string(kPrefix) + name + " is not a boolean; kept " +
                           (this->*boolField ? "true" : "false"));
        }
      }
    } else if (name == "offerAdConfig") {
      if (auto list = IntList(value)) {
        offerAdConfig = std::move(*list);
      } else {
        fc::Log::Warning(std::string(kPrefix) +
                         "offerAdConfig is not a list of 32-bit integers; kept");
      }
    } else if (name == "gachaRewards") {
      if (!value.is_array()) {
        fc::Log::Warning(std::string(kPrefix) + "gachaRewards is not a list; kept");
        continue;
      }
      // Collected aside and then moved in whole. Dropped entries shorten the list: one bad entry
      // among 12 leaves 11, and CheckGachaRewards in Instance() then swaps in the shipped list.
      std::vector<GachaRewardWeight> rewards;
      for (size_t i = 0; i < value.size(); ++i)
        if (auto entry = GachaEntry(value[i], i)) rewards.push_back(*entry);
      gachaRewards = std::move(rewards);
    } else {
      bool hidden = false;
      for (const char* h : kHiddenFields) hidden = hidden || name == h;
      fc::Log::Warning(std::string(kPrefix) + name +
                       (hidden ? " is not set by the asset; kept the code value"
                               : " is not a configuration field; ignored"));
    }
  }
}

// Integers and switches carry their values at the moment of the call, so calling this after a
// remote update would register the updated values as defaults.
RemoteDefaults GameConfig::DefaultConfigs() const {
  return {
      {"gem_gift_first_open", gemGiftFirstOpen},
      {"gem_win_level", gemWinLevel},
      {"gem_offline_multiply_by_ads", gemOfflineMultiplyByWatchAd},
      {"min_offline_time", minOfflineTime},
      {"enable_offer", enableOffer},
      {"enable_offer_ad", enableOfferByAds},
      {"level_for_show_offer", levelsForShowOffer},
      {"defeated_times_for_show_offer", defeatedTimesForShowOffer},
      {"offer_ad_config", std::string()},
      {"passed_level_for_free_unit", levelPassedForFreeUnit},
      {"defeated_times_for_free_unit", defeatedTimesForFreeUnit},
      {"enable_boss", enableBoss},
      {"custom_gem_config", std::string()},
      {"custom_level_config", std::string()},
      {"custom_boss_config", std::string()},
  };
}

// The groups below fix the order in which keys are applied, which differs from the order in
// DefaultConfigs. If "enable_boss" does not convert, the nine fields before it (4 + 3 + 2) are
// already updated, while the switches, the offer counts and the offer list keep their values.
bool GameConfig::UpdateConfigsFromRemote(IRemoteConfigValues& remoteInstance, std::string* error) {
  // Returns false so that a failing check can log, report and leave in one statement. On success
  // `error` is not written, so a caller should go by the result.
  auto stop = [&](const std::string& why) {
    const std::string message = std::string(kPrefix) + why;
    fc::Log::Error(message);
    if (error) *error = message;
    return false;
  };
  // The field is written only after a successful read. The ranges of kAssetFields are not applied
  // here; the one field that has a range, minOfferUnitLevel, has no remote key.
  auto readInt = [&](const char* key, int32_t& field) {
    auto v = remoteInstance.GetLong(key);
    if (!v) return false;
    field = Narrow(*v);
    return true;
  };
  auto readBool = [&](const char* key, bool& field) {
    auto v = remoteInstance.GetBool(key);
    if (!v) return false;
    field = *v;
    return true;
  };
  // An empty text counts as a successful read, so the update goes on to the next key.
  auto readText = [&](const char* key, std::string& field) {
    auto v = remoteInstance.GetString(key);
    if (!v) return false;
    if (!v->empty()) field = std::move(*v);
    return true;
  };

  const std::pair<const char*, int32_t*> firstInts[] = {
      {"gem_gift_first_open", &gemGiftFirstOpen},
      {"gem_win_level", &gemWinLevel},
      {"gem_offline_multiply_by_ads", &gemOfflineMultiplyByWatchAd},
      {"min_offline_time", &minOfflineTime},
  };
  for (auto& [key, field] : firstInts)
    if (!readInt(key, *field)) return stop(std::string("remote \"") + key + "\" is not an integer");

  const std::pair<const char*, std::string*> texts[] = {
      {"custom_gem_config", &customGemConfig},
      {"custom_level_config", &customLevelConfig},
      {"custom_boss_config", &customBossConfig},
  };
  for (auto& [key, field] : texts)
    if (!readText(key, *field)) return stop(std::string("remote \"") + key + "\" is not a text");

  const std::pair<const char*, int32_t*> freeUnitInts[] = {
      {"passed_level_for_free_unit", &levelPassedForFreeUnit},
      {"defeated_times_for_free_unit", &defeatedTimesForFreeUnit},
  };
  for (auto& [key, field] : freeUnitInts)
    if (!readInt(key, *field)) return stop(std::string("remote \"") + key + "\" is not an integer");

  const std::pair<const char*, bool*> bools[] = {
      {"enable_boss", &enableBoss},
      {"enable_offer", &enableOffer},
      {"enable_offer_ad", &enableOfferByAds},
  };
  for (auto& [key, field] : bools)
    if (!readBool(key, *field)) return stop(std::string("remote \"") + key + "\" is not a boolean");

  const std::pair<const char*, int32_t*> offerInts[] = {
      {"level_for_show_offer", &levelsForShowOffer},
      {"defeated_times_for_show_offer", &defeatedTimesForShowOffer},
  };
  for (auto& [key, field] : offerInts)
    if (!readInt(key, *field)) return stop(std::string("remote \"") + key + "\" is not an integer");

  auto offerText = remoteInstance.GetString("offer_ad_config");
  if (!offerText) return stop("remote \"offer_ad_config\" is not a text");
  // Only a text of no characters is skipped. "[]" is parsed and replaces offerAdConfig with an
  // empty list.
  if (!offerText->empty()) {
    const Json doc = fc::ParseJson(*offerText);
    // A parse failure and an array with a wrong element both end as no list, so they share one
    // message.
    auto list = doc.is_discarded() ? std::nullopt : IntList(doc);
    if (!list)
      return stop("remote \"offer_ad_config\" is not a JSON array of integers: " +
                  fc::ShortPrefix(*offerText));
    offerAdConfig = std::move(*list);
  }
  return true;
}

}  // namespace game
