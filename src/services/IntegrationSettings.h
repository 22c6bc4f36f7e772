// The integration settings asset ("config/ISSettings": ad-service ids, pacing and rating
// defaults, debug switches) and the manager that copies it into ISCONST and PLUGIN_ID before
// anything reads them.
#pragma once

#include <cstdint>
#include <string>

#include "src/util/BaseController.h"

namespace game {

struct ISSettings {
  static constexpr const char* kAssetPath = "config/ISSettings";

  struct GeneralSettings {
    std::string PackageNameIOS;
    std::string LinkPolicy;
  } General;
  struct RemoteConfigSettings {
    int32_t LevelStartShowInter = 0;
    int32_t WaitTimeBetweenShowInter = 0;
    int32_t WaitTimeAfterShowReward = 0;
    int32_t WaitTimeBetweenShowOpenAd = 0;
    int32_t RateShowRewardInter = 0;
    int32_t FirstLevelShowRate = 0;
    int32_t NumberLevelBetweenShowRate = 0;
    int32_t LevelForTutorial = 0;
    bool EnableGDPR = false;
    bool ShowInterWhenClickButton = false;
  } RemoteConfig;
  struct AdConfigSettings {
    std::string IronsourceAndroidAppId, IronsourceAndroidBanner, IronsourceAndroidInter,
        IronsourceAndroidReward, AdmobAndroidOpenAd, AdmobAndroidOpenAd2, AdmobAndroidOpenAd3;
    std::string IronsourceIOSAppId, IronsourceIOSBanner, IronsourceIOSInter, IronsourceIOSReward,
        AdmobIOSOpenAd, AdmobIOSOpenAd2, AdmobIOSOpenAd3;
  } AdConfig;
  struct DebuggingSettings {
    bool EnableDebug = false;
    bool EnableButtonDebug = false;
    bool EnableDebugLog = false;
    bool EnableFPS = false;
    bool EnableSkipReward = false;
  } Debugging;

  // The shipped asset, loaded on first use. The game has no fallback for it: a missing or
  // unreadable asset is logged as an error and every value stays zero, false or empty.
  static const ISSettings& Get();
  // The settings in an asset text: groups and members by name; a member of the wrong type is
  // logged and keeps its zero value.
  static ISSettings FromJsonText(const std::string& text);
  static void ResetForTests();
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
