/*
 * Turns the JSON settings asset into this run's settings in two steps: the text is read into an
 * ISSettings, whose members are then copied into ISCONST and PLUGIN_ID. Both steps expand the
 * field lists of ISCONST.h, so a field added there is read and copied with no change here. A fault
 * does not stop the reading; it is gathered in `problems`, from which StartupError builds its
 * message. The loaded asset and both holders belong to the run's context.
 */
#include "src/services/IntegrationSettings.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "src/services/ISCONST.h"
#include "src/util/GameContext.h"

namespace game {

ISCONST& ISCONST::Get() { return Context().Part<ISCONST>(); }

PLUGIN_ID& PLUGIN_ID::Get() { return Context().Part<PLUGIN_ID>(); }

const std::vector<SettingField<ISCONST::RemoteConfigValues>>&
ISCONST::RemoteConfigValues::Fields() {
// `#name` is the holder's name for the field, not the asset's. Fields without a remote key, such
// as LevelForTutorial, are listed too, so a search by key has to check hasRemoteKey first.
#define FC_FIELD(type, name, start, group, member, key) {#name, key, &RemoteConfigValues::name},
  static const std::vector<SettingField<RemoteConfigValues>> fields = {
      FC_ISCONST_REMOTE_CONFIG_FIELDS(FC_FIELD)};
#undef FC_FIELD
  return fields;
}

namespace {

using Json = nlohmann::json;

std::unique_ptr<ISSettings>& Loaded() {
  // One per run: a part of the run's context.
  struct Slot {
    // Null until ISSettings::Get first runs in this run.
    std::unique_ptr<ISSettings> held;
  };
  return Context().Part<Slot>().held;
}

// Reads one member into `out` when present; the wrong type is logged and leaves `out`.
template <class T>
void Read(const Json& group, const std::string& groupName, const char* member, T& out,
          std::vector<std::string>& problems) {
  // A missing member leaves `out` at its start value, which need not be zero:
  // CrossPromoDownloadTimeoutSeconds stays 60.
  auto it = group.find(member);
  if (it == group.end()) {
    problems.push_back(groupName + "." + member + " is missing");
    return;
  }
  // The integer is compared as 64 bits before it is narrowed, so 3000000000 is refused instead of
  // wrapping. 5.0 is refused as well, because the parser holds it as a floating-point number.
  bool fits = false;
  if constexpr (std::is_same_v<T, bool>)
    fits = it->is_boolean();
  else if constexpr (std::is_same_v<T, int32_t>)
    fits = it->is_number_integer() && it->template get<int64_t>() >= INT32_MIN &&
           it->template get<int64_t>() <= INT32_MAX;
  else
    fits = it->is_string();
  if (!fits) {
    std::string why =
        groupName + "." + member + " has the wrong type: " + fc::ShortPrefix(it->dump(), 80);
    fc::Log::Error("ISSettings: " + why);
    problems.push_back(why);
    return;
  }
  out = it->template get<T>();
}

// Returns a reference into `root`, which must outlive it, or the shared empty object. With the
// empty object every Read of that group reports its member as missing, so an absent group needs no
// entry of its own.
const Json& Group(const Json& root, const char* name, std::vector<std::string>& problems) {
  static const Json empty = Json::object();
  auto it = root.find(name);
  if (it == root.end()) return empty;
  if (!it->is_object()) {
    fc::Log::Error(std::string("ISSettings: ") + name + " is not an object");
    problems.push_back(std::string(name) + " is not an object");
    return empty;
  }
  return *it;
}

}  // namespace

ISSettings ISSettings::FromJsonText(const std::string& text) {
  ISSettings s;
  Json root = fc::ParseJson(text);
  if (!root.is_object()) {
    fc::Log::Error("ISSettings: the settings asset is not a JSON object");
    s.problems.push_back("the text is not a JSON object");
    return s;
  }
  // Group by group, in the asset's order; each group is looked up once.
  const Json& General = Group(root, "General", s.problems);
  const Json& RemoteConfig = Group(root, "RemoteConfig", s.problems);
  const Json& AdConfig = Group(root, "AdConfig", s.problems);
  const Json& Debugging = Group(root, "Debugging", s.problems);
// `group` stands for both the local reference above and the member of `s`, so those locals must be
// named as in the lists. For LevelStartForShowInterAd the call reads "LevelStartShowInter" from
// RemoteConfig into s.RemoteConfig.LevelStartShowInter.
#define FC_READ(type, name, start, group, member, key) \
  Read(group, #group, #member, s.group.member, s.problems);
  FC_ISCONST_GENERAL_FIELDS(FC_READ)
  FC_ISCONST_REMOTE_CONFIG_FIELDS(FC_READ)
  FC_PLUGIN_ID_FIELDS(FC_READ)
  FC_ISCONST_DEBUGGING_FIELDS(FC_READ)
#undef FC_READ
  return s;
}

const ISSettings& ISSettings::Get() {
  auto& loaded = Loaded();
  if (!loaded) {
    auto asset = fc::Resources::LoadText(kAssetPath);
    if (!asset) {
      fc::Log::Error(std::string("ISSettings: the settings asset ") + kAssetPath +
                     " was not found");
      // Default settings are kept even when the asset is not found, so the load is not tried again
      // and StartupError has a problem to report.
      loaded = std::make_unique<ISSettings>();
      loaded->problems.push_back("the file was not found");
    } else {
      loaded = std::make_unique<ISSettings>(FromJsonText(asset->text));
    }
  }
  return *loaded;
}

std::string ISSettings::StartupError() {
  const ISSettings& s = Get();
  if (s.problems.empty()) return {};
  // With three problems the text ends in the first one followed by " (and 2 more)".
  return std::string("the settings asset ") + kAssetPath + ".json: " + s.problems.front() +
         (s.problems.size() > 1 ? " (and " + std::to_string(s.problems.size() - 1) + " more)" : "");
}

void IntegrationSettingManager::Start() {
  InitAdmobConfig();
  InitRemoteConfig();
}

void IntegrationSettingManager::InitAdmobConfig() {
  const ISSettings& s = Settings();
  PLUGIN_ID& ids = PLUGIN_ID::Get();
#define FC_COPY(type, name, start, group, member, key) ids.name = s.group.member;
  FC_PLUGIN_ID_FIELDS(FC_COPY)
#undef FC_COPY
}

// Overwrites every field of ISCONST, including those with a remote key, so calling it after the
// remote values were applied would bring the asset's values back.
void IntegrationSettingManager::InitRemoteConfig() {
  const ISSettings& s = Settings();
  ISCONST& is = ISCONST::Get();
#define FC_COPY(type, name, start, group, member, key) is.group.name = s.group.member;
  FC_ISCONST_GENERAL_FIELDS(FC_COPY)
  FC_ISCONST_REMOTE_CONFIG_FIELDS(FC_COPY)
  FC_ISCONST_DEBUGGING_FIELDS(FC_COPY)
#undef FC_COPY
  if (Context().host.debug) {
    // The aids a tester asks for with --debug: the debug button and the frame-rate readout. The
    // log console (it covers the board) and the reward skip (it changes play) keep their values.
    is.Debugging.EnableDebug = true;
    is.Debugging.EnableButtonDebug = true;
    is.Debugging.EnableFPS = true;
  }
}

}  // namespace game
