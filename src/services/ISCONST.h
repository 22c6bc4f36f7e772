// The integration settings as the rest of the game reads them: static holders filled at start
// from the shipped settings asset (IntegrationSettingManager), some later overridden by the
// remote configuration. All start at zero, false or empty until the copy runs.
#pragma once

#include <cstdint>
#include <string>

namespace game {

struct ISCONST {
  struct General {
    static inline std::string PackageNameIOS;
    static inline std::string LinkPolicy;
  };
  struct RemoteConfig {
    static inline int32_t LevelStartForShowInterAd = 0;
    static inline int32_t WaitTimeBetweenShowInterAd = 0;
    static inline int32_t WaitTimeAfterShowVideoAd = 0;
    static inline int32_t WaitTimeBetweenShowOpenAd = 0;
    static inline int32_t RateShowRewardInter = 0;
    static inline int32_t FirstLevelShowRate = 0;
    static inline int32_t NumberLevelBetweenShowRate = 0;
    static inline int32_t LevelForTutorial = 0;
    static inline bool EnableGDPR = false;
    static inline bool ShowInterWhenClickButton = false;
  };
  struct Debugging {
    static inline bool EnableDebug = false;
    static inline bool EnableButtonDebug = false;
    static inline bool EnableDebugLog = false;
    static inline bool EnableFPS = false;
    static inline bool EnableSkipReward = false;
  };

  // Back to the start values (a new app start, or a test).
  static void ResetForTests();
};

// The ad-service ids of the integration settings.
struct PLUGIN_ID {
  static inline std::string IRONSOURCE_ANDROID_APP_KEY;
  static inline std::string IRONSOURCE_ANDROID_BANNER;
  static inline std::string IRONSOURCE_ANDROID_INTERSTITIAL;
  static inline std::string IRONSOURCE_ANDROID_REWARD;
  static inline std::string ADMOB_ANDROID_OPEN;
  static inline std::string ADMOB_ANDROID_OPEN_2;
  static inline std::string ADMOB_ANDROID_OPEN_3;
  static inline std::string IRONSOURCE_IOS_APP_KEY;
  static inline std::string IRONSOURCE_IOS_BANNER;
  static inline std::string IRONSOURCE_IOS_INTERSTITIAL;
  static inline std::string IRONSOURCE_IOS_REWARD;
  static inline std::string ADMOB_IOS_OPEN;
  static inline std::string ADMOB_IOS_OPEN_2;
  static inline std::string ADMOB_IOS_OPEN_3;

  static void ResetForTests();
};

}  // namespace game
