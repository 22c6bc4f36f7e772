// The integration settings asset ("config/ISSettings": ad-service ids, pacing and rating
// defaults, debug switches) and the manager that copies it into this run's ISCONST and PLUGIN_ID
// before anything reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/services/ISCONST.h"
#include "src/util/BaseController.h"

namespace game {

struct ISSettings {
  static constexpr const char* kAssetPath = "config/ISSettings";

  // The asset's groups and members, from the declarations of the fields they fill (ISCONST.h).
#define FC_ASSET_MEMBER(type, name, start, group, member, key) type member = start;
  struct GeneralSettings {
    FC_ISCONST_GENERAL_FIELDS(FC_ASSET_MEMBER)
  } General;
  struct RemoteConfigSettings {
    FC_ISCONST_REMOTE_CONFIG_FIELDS(FC_ASSET_MEMBER)
  } RemoteConfig;
  struct AdConfigSettings {
    FC_PLUGIN_ID_FIELDS(FC_ASSET_MEMBER)
  } AdConfig;
  struct DebuggingSettings {
    FC_ISCONST_DEBUGGING_FIELDS(FC_ASSET_MEMBER)
  } Debugging;
#undef FC_ASSET_MEMBER

  // What is wrong with the asset, one line per fault naming the group and member ("RemoteConfig.
  // LevelStartShowInter is missing"); empty for a complete asset.
  std::vector<std::string> problems;

  // The shipped asset, loaded on first use. The game has no fallback for it: a missing or
  // unreadable asset is logged as an error and every value stays zero, false or empty.
  static const ISSettings& Get();
  // The settings in an asset text: groups and members by name; a member of the wrong type is
  // logged and keeps its zero value. Missing and mistyped members are listed in `problems`.
  static ISSettings FromJsonText(const std::string& text);
  // Empty when the shipped asset is complete; otherwise the reason the game cannot start,
  // naming the file and its first faulty field.
  static std::string StartupError();
};

// Copies the settings into the static holders before its first frame. It sits first on the
// main controller's object, so its copy runs before any other start-up code reads them.
class IntegrationSettingManager : public BaseController {
 public:
  // The settings copied; null takes ISSettings::Get().
  const ISSettings* settings = nullptr;

  void InitAdmobConfig();
  void InitRemoteConfig();

 protected:
  void Start() override;

 private:
  const ISSettings& Settings() const { return settings ? *settings : ISSettings::Get(); }
};

}  // namespace game
