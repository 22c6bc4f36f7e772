/*
 * Replaces the game's settings with values from the remote configuration service.
 * InitializeFirebase registers the current settings as defaults, then starts a fetch;
 * FetchComplete looks at the service's status and, on success, activates the values and writes
 * them into ISCONST, ConfigGame and GameConfig. `_isFetchDone` is set when the fetch is pending or
 * failed, or after the values are applied, and the loading screen waits for it. The asset's
 * settings must be copied into ISCONST before InitializeFirebase, or the defaults would be the
 * start values.
 */
#include "src/services/RemoteConfigController.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Log.h"
#include "src/data/ConfigGame.h"
#include "src/data/GameConfig.h"
#include "src/services/ISCONST.h"
#include "src/services/RemoteValues.h"
#include "src/shell/ShellServices.h"

namespace game {

namespace {

using fc::platform::FetchFailureReason;
using fc::platform::FetchTaskOutcome;
using fc::platform::LastFetchStatus;
using fc::platform::RemoteConfigService;

RemoteConfigService& Service() { return *ShellServices::Get().remoteConfig; }

// The activated values as GameConfig reads them.
class ServiceValues : public IRemoteConfigValues {
 public:
  explicit ServiceValues(RemoteConfigService& s) : s_(s) {}
  std::optional<bool> GetBool(const std::string& key) override { return s_.GetBool(key); }
  std::optional<int64_t> GetLong(const std::string& key) override { return s_.GetLong(key); }
  std::optional<std::string> GetString(const std::string& key) override {
    return s_.GetString(key);
  }

 private:
  // Borrowed, not owned: the service must outlive the adapter, which InitGameConfig builds on the
  // stack for a single call.
  RemoteConfigService& s_;
};

// One service-level key: the field of ISCONST.RemoteConfig or ConfigGame that carries it,
// found in their declaration lists by remote key.
template <class Holder, class F>
bool WithField(Holder& holder, const std::string& key, F&& f) {
  for (const auto& field : Holder::Fields())
    if (field.hasRemoteKey() && key == field.remoteKey) {
      // `f` is compiled for each field type the variant can hold, so it must accept them all. It
      // receives the live field by reference, and writing to it changes the setting itself.
      std::visit([&](auto member) { f(holder.*member); }, field.member);
      return true;
    }
  return false;
}

// Looks in ISCONST first and stops there on a match, so ConfigGame is searched only for keys
// ISCONST lacks. A key added to DefaultKeys needs a field in one of the two lists, or this throws.
template <class F>
void WithKey(const std::string& key, F&& f) {
  if (WithField(ISCONST::Get().RemoteConfig, key, f)) return;
  if (WithField(ConfigGame::Get(), key, f)) return;
  throw std::logic_error("no setting carries the remote key " + key);
}

// Reads one key into its field: booleans with the service's boolean conversion, integers as
// 64-bit and then their low 32 bits (two's complement). Throws when the value does not convert.
void Apply(RemoteConfigService& service, const std::string& key) {
  WithKey(key, [&](auto& value) {
    using T = std::decay_t<decltype(value)>;
    if constexpr (std::is_same_v<T, bool>) {
      auto v = service.GetBool(key);
      if (!v) throw std::invalid_argument("the value of " + key + " is not a boolean");
      value = *v;
    } else if constexpr (std::is_same_v<T, int32_t>) {
      auto v = service.GetLong(key);
      if (!v) throw std::invalid_argument("the value of " + key + " is not an integer");
      // Large values wrap here, unlike in the settings asset, where they are refused: 4294967297
      // becomes 1 and 4294967295 becomes -1.
      value = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(*v)));
    } else {
      auto v = service.GetString(key);
      if (!v) throw std::invalid_argument("the value of " + key + " is not a text");
      value = *v;
    }
  });
}

}  // namespace

const std::vector<std::string>& RemoteConfigController::DefaultKeys() {
  // The last four entries must stay last and in these pairs, because ApplyKeys swaps the pairs by
  // position. CurrentValuesJson writes its members in this order too.
  static const std::vector<std::string> keys = {"latest_version_code",
                                                "rate_show_inter_reward",
                                                "first_time_show_inter",
                                                "show_inter_when_click_button",
                                                "inter_frequency",
                                                "inter_video_frequency",
                                                "open_ads_frequency",
                                                "first_level_show_rate",
                                                "frequency_level_show_rate",
                                                "enable_gdpr",
                                                "enable_cross_promo",
                                                "level_show_cross_promo",
                                                "level_start_check_internet",
                                                "check_only_internet_reach_ability"};
  return keys;
}

const std::vector<std::string>& RemoteConfigController::ApplyKeys() {
  // The same keys; the two connectivity keys are applied before the two cross-promotion keys.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k = DefaultKeys();
    // Moves the last two keys in front of the two before them, giving level_start_check_internet,
    // check_only_internet_reach_ability, enable_cross_promo, level_show_cross_promo. The order
    // counts when a value fails to convert, since the keys after it are not applied.
    std::rotate(k.end() - 4, k.end() - 2, k.end());
    return k;
  }();
  return keys;
}

void RemoteConfigController::Awake() {
  // Switched off: the loading screen must not wait for a fetch.
  if (!ConfigGame::Get().EnableRemoteConfig) _isFetchDone = true;
}

void RemoteConfigController::Update() { Service().Update(); }

void RemoteConfigController::InitializeFirebase() {
  fc::platform::RemoteConfigDefaults defaults;
  for (const std::string& key : DefaultKeys()) {
    if (key == "latest_version_code") {
      // The static starts at 1 so that no fetch means no update popup; the server's silence on
      // a successful fetch means 0.
      defaults.emplace_back(key, int32_t{0});
      continue;
    }
    // The setting's present value becomes the default, so a key the server does not set reads back
    // as what the game already had.
    WithKey(key, [&](const auto& value) { defaults.emplace_back(key, value); });
  }
  for (auto& entry : GameConfig::Instance().DefaultConfigs()) defaults.push_back(entry);
  // The callback may run after this controller is gone, so it tests the reference before using it.
  // Fetching from inside the callback keeps the fetch behind the defaults.
  fc::Ref<RemoteConfigController> self(this);
  Service().SetDefaults(std::move(defaults), [self] {
    if (!self) return;
    fc::Log::Info("RemoteConfig configured and ready!");
    self->FetchDataAsync();
  });
}

void RemoteConfigController::FetchDataAsync() {
  fc::Log::Info("Fetching data...");
  fc::Ref<RemoteConfigController> self(this);
  Service().Fetch(0, [self](FetchTaskOutcome outcome) {
    if (self) self->FetchComplete(outcome);
  });
}

void RemoteConfigController::FetchComplete(FetchTaskOutcome outcome) {
  // The outcome only picks the log line; what happens next depends on the status the service
  // reports below.
  if (outcome == FetchTaskOutcome::Canceled)
    fc::Log::Info("Fetch canceled.");
  else if (outcome == FetchTaskOutcome::Failed)
    fc::Log::Info("Fetch encountered an error.");
  else
    fc::Log::Info("Fetch completed successfully!");

  RemoteConfigService& service = Service();
  const fc::platform::LastFetchInfo info = service.Info();
  switch (info.status) {
    case LastFetchStatus::Pending:
      fc::Log::Info("Latest Fetch call still pending.");
      // Nothing is applied in this case: the settings keep their values and the wait ends, with
      // `_isPending` telling it apart from a finished fetch.
      _isFetchDone = true;
      _isPending = true;
      break;
    case LastFetchStatus::Failure:
      if (info.reason == FetchFailureReason::Throttled)
        fc::Log::Info("Fetch throttled until " +
                      (info.throttledEndTime ? info.throttledEndTime->ToIsoString() : ""));
      else
        fc::Log::Info("Fetch failed for unknown reason");
      // A failed fetch also ends the wait, so the game goes on with the settings it has.
      _isFetchDone = true;
      break;
    case LastFetchStatus::Success: {
      fc::Ref<RemoteConfigController> self(this);
      // The callback's bool is ignored, so the values are applied whichever it is. `_isFetchDone`
      // is set after both Init calls, so code waiting for it finds the new values; both catch
      // standard exceptions, so a bad value does not keep the flag from being set.
      service.Activate([self](bool) {
        if (!self) return;
        self->InitGeneralConfig();
        self->InitGameConfig();
        self->_isFetchDone = true;
        auto t = Service().Info().fetchTime;
        fc::Log::Info("Remote data loaded and ready (last fetch time " +
                      (t ? t->ToIsoString() : std::string()) + ").");
      });
      break;
    }
  }
}

void RemoteConfigController::InitGeneralConfig() {
  RemoteConfigService& service = Service();
  try {
    // Values are written one by one and not rolled back: if inter_frequency, the fifth key, does
    // not convert, the four before it are already changed and the nine after it are not.
    for (const std::string& key : ApplyKeys()) Apply(service, key);
  } catch (const std::exception& e) {
    // The keys after the one that failed keep their values.
    fc::Log::Error(std::string("RemoteConfig: ") + e.what());
  }
}

void RemoteConfigController::InitGameConfig() {
  try {
    // Runs in its own try block, apart from InitGeneralConfig, so a bad service-level key does not
    // stop the game's own configuration from being updated.
    ServiceValues values(Service());
    GameConfig::Instance().UpdateConfigsFromRemote(values);
  } catch (const std::exception& e) {
    fc::Log::Error(std::string("RemoteConfig: ") + e.what());
  }
}

std::string RemoteConfigController::CurrentValuesJson() {
  // The ordered type keeps the members in insertion order, where the plain JSON type would sort
  // them by key. The values come from the live settings, not from the service, so before a
  // successful fetch they are the local ones.
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const std::string& key : DefaultKeys())
    WithKey(key, [&](const auto& value) { out[key] = value; });
  return out.dump();
}

}  // namespace game
