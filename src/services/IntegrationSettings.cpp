#include "src/services/IntegrationSettings.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "src/services/ISCONST.h"
#include "src/util/GameContext.h"

namespace game {

void ISCONST::ResetForTests() {
  General::PackageNameIOS.clear();
  General::LinkPolicy.clear();
  RemoteConfig::LevelStartForShowInterAd = 0;
  RemoteConfig::WaitTimeBetweenShowInterAd = 0;
  RemoteConfig::WaitTimeAfterShowVideoAd = 0;
  RemoteConfig::WaitTimeBetweenShowOpenAd = 0;
  RemoteConfig::RateShowRewardInter = 0;
  RemoteConfig::FirstLevelShowRate = 0;
  RemoteConfig::NumberLevelBetweenShowRate = 0;
  RemoteConfig::LevelForTutorial = 0;
  RemoteConfig::EnableGDPR = false;
  RemoteConfig::ShowInterWhenClickButton = false;
  Debugging::EnableDebug = false;
  Debugging::EnableButtonDebug = false;
  Debugging::EnableDebugLog = false;
  Debugging::EnableFPS = false;
  Debugging::EnableSkipReward = false;
}

void PLUGIN_ID::ResetForTests() {
  for (std::string* s :
       {&IRONSOURCE_ANDROID_APP_KEY, &IRONSOURCE_ANDROID_BANNER, &IRONSOURCE_ANDROID_INTERSTITIAL,
        &IRONSOURCE_ANDROID_REWARD, &ADMOB_ANDROID_OPEN, &ADMOB_ANDROID_OPEN_2,
        &ADMOB_ANDROID_OPEN_3, &IRONSOURCE_IOS_APP_KEY, &IRONSOURCE_IOS_BANNER,
        &IRONSOURCE_IOS_INTERSTITIAL, &IRONSOURCE_IOS_REWARD, &ADMOB_IOS_OPEN, &ADMOB_IOS_OPEN_2,
        &ADMOB_IOS_OPEN_3})
    s->clear();
}

namespace {

using Json = nlohmann::json;

std::unique_ptr<ISSettings>& Loaded() {
  // One per run: a part of the run's context.
  struct Slot {
    std::unique_ptr<ISSettings> held;
  };
  return Context().Part<Slot>().held;
}

// Reads one member into `out` when present; the wrong type is logged and leaves `out`.
template <class T>
void Read(const Json& group, const std::string& groupName, const char* member, T& out) {
  auto it = group.find(member);
  if (it == group.end()) return;
  bool fits = false;
  if constexpr (std::is_same_v<T, bool>)
    fits = it->is_boolean();
  else if constexpr (std::is_same_v<T, int32_t>)
    fits = it->is_number_integer() && it->template get<int64_t>() >= INT32_MIN &&
           it->template get<int64_t>() <= INT32_MAX;
  else
    fits = it->is_string();
  if (!fits) {
    fc::Log::Error("ISSettings: " + groupName + "." + member +
                   " has the wrong type: " + it->dump());
    return;
  }
  out = it->template get<T>();
}

const Json& Group(const Json& root, const char* name) {
  static const Json empty = Json::object();
  auto it = root.find(name);
  if (it == root.end()) return empty;
  if (!it->is_object()) {
    fc::Log::Error(std::string("ISSettings: ") + name + " is not an object");
    return empty;
  }
  return *it;
}

}  // namespace

ISSettings ISSettings::FromJsonText(const std::string& text) {
  ISSettings s;
  Json root = Json::parse(text, nullptr, false);
  if (!root.is_object()) {
    fc::Log::Error("ISSettings: the settings asset is not a JSON object");
    return s;
  }
  const Json& g = Group(root, "General");
  Read(g, "General", "PackageNameIOS", s.General.PackageNameIOS);
  Read(g, "General", "LinkPolicy", s.General.LinkPolicy);
  const Json& r = Group(root, "RemoteConfig");
  const std::string rc = "RemoteConfig";
  Read(r, rc, "LevelStartShowInter", s.RemoteConfig.LevelStartShowInter);
  Read(r, rc, "WaitTimeBetweenShowInter", s.RemoteConfig.WaitTimeBetweenShowInter);
  Read(r, rc, "WaitTimeAfterShowReward", s.RemoteConfig.WaitTimeAfterShowReward);
  Read(r, rc, "WaitTimeBetweenShowOpenAd", s.RemoteConfig.WaitTimeBetweenShowOpenAd);
  Read(r, rc, "RateShowRewardInter", s.RemoteConfig.RateShowRewardInter);
  Read(r, rc, "FirstLevelShowRate", s.RemoteConfig.FirstLevelShowRate);
  Read(r, rc, "NumberLevelBetweenShowRate", s.RemoteConfig.NumberLevelBetweenShowRate);
  Read(r, rc, "LevelForTutorial", s.RemoteConfig.LevelForTutorial);
  Read(r, rc, "EnableGDPR", s.RemoteConfig.EnableGDPR);
  Read(r, rc, "ShowInterWhenClickButton", s.RemoteConfig.ShowInterWhenClickButton);
  const Json& a = Group(root, "AdConfig");
  auto& ad = s.AdConfig;
  const std::string ac = "AdConfig";
  Read(a, ac, "IronsourceAndroidAppId", ad.IronsourceAndroidAppId);
  Read(a, ac, "IronsourceAndroidBanner", ad.IronsourceAndroidBanner);
  Read(a, ac, "IronsourceAndroidInter", ad.IronsourceAndroidInter);
  Read(a, ac, "IronsourceAndroidReward", ad.IronsourceAndroidReward);
  Read(a, ac, "AdmobAndroidOpenAd", ad.AdmobAndroidOpenAd);
  Read(a, ac, "AdmobAndroidOpenAd2", ad.AdmobAndroidOpenAd2);
  Read(a, ac, "AdmobAndroidOpenAd3", ad.AdmobAndroidOpenAd3);
  Read(a, ac, "IronsourceIOSAppId", ad.IronsourceIOSAppId);
  Read(a, ac, "IronsourceIOSBanner", ad.IronsourceIOSBanner);
  Read(a, ac, "IronsourceIOSInter", ad.IronsourceIOSInter);
  Read(a, ac, "IronsourceIOSReward", ad.IronsourceIOSReward);
  Read(a, ac, "AdmobIOSOpenAd", ad.AdmobIOSOpenAd);
  Read(a, ac, "AdmobIOSOpenAd2", ad.AdmobIOSOpenAd2);
  Read(a, ac, "AdmobIOSOpenAd3", ad.AdmobIOSOpenAd3);
  const Json& d = Group(root, "Debugging");
  const std::string dg = "Debugging";
  Read(d, dg, "EnableDebug", s.Debugging.EnableDebug);
  Read(d, dg, "EnableButtonDebug", s.Debugging.EnableButtonDebug);
  Read(d, dg, "EnableDebugLog", s.Debugging.EnableDebugLog);
  Read(d, dg, "EnableFPS", s.Debugging.EnableFPS);
  Read(d, dg, "EnableSkipReward", s.Debugging.EnableSkipReward);
  return s;
}

const ISSettings& ISSettings::Get() {
  auto& loaded = Loaded();
  if (!loaded) {
    auto asset = fc::Resources::LoadText(kAssetPath);
    if (!asset) {
      fc::Log::Error(std::string("ISSettings: the settings asset ") + kAssetPath +
                     " was not found");
      loaded = std::make_unique<ISSettings>();
    } else {
      loaded = std::make_unique<ISSettings>(FromJsonText(asset->text));
    }
  }
  return *loaded;
}

void ISSettings::ResetForTests() { Loaded().reset(); }

void IntegrationSettingManager::Start() {
  InitAdmobConfig();
  InitRemoteConfig();
}

void IntegrationSettingManager::InitAdmobConfig() {
  const auto& ad = Settings().AdConfig;
  PLUGIN_ID::IRONSOURCE_ANDROID_APP_KEY = ad.IronsourceAndroidAppId;
  PLUGIN_ID::IRONSOURCE_ANDROID_BANNER = ad.IronsourceAndroidBanner;
  PLUGIN_ID::IRONSOURCE_ANDROID_INTERSTITIAL = ad.IronsourceAndroidInter;
  PLUGIN_ID::IRONSOURCE_ANDROID_REWARD = ad.IronsourceAndroidReward;
  PLUGIN_ID::ADMOB_ANDROID_OPEN = ad.AdmobAndroidOpenAd;
  PLUGIN_ID::ADMOB_ANDROID_OPEN_2 = ad.AdmobAndroidOpenAd2;
  PLUGIN_ID::ADMOB_ANDROID_OPEN_3 = ad.AdmobAndroidOpenAd3;
  PLUGIN_ID::IRONSOURCE_IOS_APP_KEY = ad.IronsourceIOSAppId;
  PLUGIN_ID::IRONSOURCE_IOS_BANNER = ad.IronsourceIOSBanner;
  PLUGIN_ID::IRONSOURCE_IOS_INTERSTITIAL = ad.IronsourceIOSInter;
  PLUGIN_ID::IRONSOURCE_IOS_REWARD = ad.IronsourceIOSReward;
  PLUGIN_ID::ADMOB_IOS_OPEN = ad.AdmobIOSOpenAd;
  PLUGIN_ID::ADMOB_IOS_OPEN_2 = ad.AdmobIOSOpenAd2;
  PLUGIN_ID::ADMOB_IOS_OPEN_3 = ad.AdmobIOSOpenAd3;
}

void IntegrationSettingManager::InitRemoteConfig() {
  const ISSettings& s = Settings();
  ISCONST::General::LinkPolicy = s.General.LinkPolicy;
  ISCONST::General::PackageNameIOS = s.General.PackageNameIOS;
  ISCONST::RemoteConfig::LevelStartForShowInterAd = s.RemoteConfig.LevelStartShowInter;
  ISCONST::RemoteConfig::WaitTimeBetweenShowInterAd = s.RemoteConfig.WaitTimeBetweenShowInter;
  ISCONST::RemoteConfig::WaitTimeAfterShowVideoAd = s.RemoteConfig.WaitTimeAfterShowReward;
  ISCONST::RemoteConfig::WaitTimeBetweenShowOpenAd = s.RemoteConfig.WaitTimeBetweenShowOpenAd;
  ISCONST::RemoteConfig::RateShowRewardInter = s.RemoteConfig.RateShowRewardInter;
  ISCONST::RemoteConfig::FirstLevelShowRate = s.RemoteConfig.FirstLevelShowRate;
  ISCONST::RemoteConfig::NumberLevelBetweenShowRate = s.RemoteConfig.NumberLevelBetweenShowRate;
  ISCONST::RemoteConfig::LevelForTutorial = s.RemoteConfig.LevelForTutorial;
  ISCONST::RemoteConfig::EnableGDPR = s.RemoteConfig.EnableGDPR;
  ISCONST::RemoteConfig::ShowInterWhenClickButton = s.RemoteConfig.ShowInterWhenClickButton;
  ISCONST::Debugging::EnableDebug = s.Debugging.EnableDebug;
  ISCONST::Debugging::EnableButtonDebug = s.Debugging.EnableButtonDebug;
  ISCONST::Debugging::EnableDebugLog = s.Debugging.EnableDebugLog;
  ISCONST::Debugging::EnableFPS = s.Debugging.EnableFPS;
  ISCONST::Debugging::EnableSkipReward = s.Debugging.EnableSkipReward;
}

}  // namespace game
