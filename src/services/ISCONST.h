// The integration settings as the rest of the game reads them, filled at start from the shipped
// settings asset (IntegrationSettingManager), some later overridden by the remote configuration.
// They are per-run state (a part of the run's GameContext): every run starts at zero, false or
// empty until the copy runs.
//
// Each field is declared once below, X(type, name, start value, asset group, asset member,
// remote key or ""): the list makes the holder's member, the settings asset's member of the
// same group (ISSettings), the reading of the asset, the copy into the holder and the remote key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/util/SettingField.h"

namespace game {

#define FC_ISCONST_GENERAL_FIELDS(X)                                                              \
  X(std::string, PackageNameIOS, "", General, PackageNameIOS, "")                                 \
  X(std::string, LinkPolicy, "", General, LinkPolicy, "")                                         \
  X(std::string, PackageName, "", General, PackageName, "")                                       \
  X(std::string, SERVER_API_URL_FORMAT, "", General, ServerApiUrlFormat, "")                      \
  X(int32_t, CrossPromoMaxDownloadBytes, 20 * 1024 * 1024, General, CrossPromoMaxDownloadBytes,   \
    "")                                                                                           \
  X(int32_t, CrossPromoDownloadTimeoutSeconds, 60, General, CrossPromoDownloadTimeoutSeconds, "") \
  X(std::string, CrossPromoStoreUrlFormat, "", General, CrossPromoStoreUrlFormat, "")

#define FC_ISCONST_REMOTE_CONFIG_FIELDS(X)                                                        \
  X(int32_t, LevelStartForShowInterAd, 0, RemoteConfig, LevelStartShowInter,                      \
    "first_time_show_inter")                                                                      \
  X(int32_t, WaitTimeBetweenShowInterAd, 0, RemoteConfig, WaitTimeBetweenShowInter,               \
    "inter_frequency")                                                                            \
  X(int32_t, WaitTimeAfterShowVideoAd, 0, RemoteConfig, WaitTimeAfterShowReward,                  \
    "inter_video_frequency")                                                                      \
  X(int32_t, WaitTimeBetweenShowOpenAd, 0, RemoteConfig, WaitTimeBetweenShowOpenAd,               \
    "open_ads_frequency")                                                                         \
  X(int32_t, RateShowRewardInter, 0, RemoteConfig, RateShowRewardInter, "rate_show_inter_reward") \
  X(int32_t, FirstLevelShowRate, 0, RemoteConfig, FirstLevelShowRate, "first_level_show_rate")    \
  X(int32_t, NumberLevelBetweenShowRate, 0, RemoteConfig, NumberLevelBetweenShowRate,             \
    "frequency_level_show_rate")                                                                  \
  X(int32_t, LevelForTutorial, 0, RemoteConfig, LevelForTutorial, "")                             \
  X(bool, EnableGDPR, false, RemoteConfig, EnableGDPR, "enable_gdpr")                             \
  X(bool, ShowInterWhenClickButton, false, RemoteConfig, ShowInterWhenClickButton,                \
    "show_inter_when_click_button")

#define FC_ISCONST_DEBUGGING_FIELDS(X)                                \
  X(bool, EnableDebug, false, Debugging, EnableDebug, "")             \
  X(bool, EnableButtonDebug, false, Debugging, EnableButtonDebug, "") \
  X(bool, EnableDebugLog, false, Debugging, EnableDebugLog, "")       \
  X(bool, EnableFPS, false, Debugging, EnableFPS, "")                 \
  X(bool, EnableSkipReward, false, Debugging, EnableSkipReward, "")

// The ad-service ids.
#define FC_PLUGIN_ID_FIELDS(X)                                                              \
  X(std::string, IRONSOURCE_ANDROID_APP_KEY, "", AdConfig, IronsourceAndroidAppId, "")      \
  X(std::string, IRONSOURCE_ANDROID_BANNER, "", AdConfig, IronsourceAndroidBanner, "")      \
  X(std::string, IRONSOURCE_ANDROID_INTERSTITIAL, "", AdConfig, IronsourceAndroidInter, "") \
  X(std::string, IRONSOURCE_ANDROID_REWARD, "", AdConfig, IronsourceAndroidReward, "")      \
  X(std::string, ADMOB_ANDROID_OPEN, "", AdConfig, AdmobAndroidOpenAd, "")                  \
  X(std::string, ADMOB_ANDROID_OPEN_2, "", AdConfig, AdmobAndroidOpenAd2, "")               \
  X(std::string, ADMOB_ANDROID_OPEN_3, "", AdConfig, AdmobAndroidOpenAd3, "")               \
  X(std::string, IRONSOURCE_IOS_APP_KEY, "", AdConfig, IronsourceIOSAppId, "")              \
  X(std::string, IRONSOURCE_IOS_BANNER, "", AdConfig, IronsourceIOSBanner, "")              \
  X(std::string, IRONSOURCE_IOS_INTERSTITIAL, "", AdConfig, IronsourceIOSInter, "")         \
  X(std::string, IRONSOURCE_IOS_REWARD, "", AdConfig, IronsourceIOSReward, "")              \
  X(std::string, ADMOB_IOS_OPEN, "", AdConfig, AdmobIOSOpenAd, "")                          \
  X(std::string, ADMOB_IOS_OPEN_2, "", AdConfig, AdmobIOSOpenAd2, "")                       \
  X(std::string, ADMOB_IOS_OPEN_3, "", AdConfig, AdmobIOSOpenAd3, "")

struct ISCONST {
  struct GeneralValues {
    FC_ISCONST_GENERAL_FIELDS(FC_SETTING_MEMBER)
  } General;
  struct RemoteConfigValues {
    FC_ISCONST_REMOTE_CONFIG_FIELDS(FC_SETTING_MEMBER)
    // The fields in declaration order, with their remote keys.
    static const std::vector<SettingField<RemoteConfigValues>>& Fields();
  } RemoteConfig;
  struct DebuggingValues {
    FC_ISCONST_DEBUGGING_FIELDS(FC_SETTING_MEMBER)
  } Debugging;

  // This run's values.
  static ISCONST& Get();
};

struct PLUGIN_ID {
  FC_PLUGIN_ID_FIELDS(FC_SETTING_MEMBER)

  // This run's ids.
  static PLUGIN_ID& Get();
};

}  // namespace game
