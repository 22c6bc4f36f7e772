// The analytics events of the level flow, the HUD, the shop and the reward popups, sent through
// the main controller's analytics controller; nothing happens without one.
#pragma once

#include <cstdint>
#include <string>

namespace game {

struct FlowAnalytics {
  static void LogEvent(const std::string& name);
  static void LogEvent(const std::string& name, const std::string& param, int64_t value);
  static void LogLevelStart(int32_t level);
  static void LogLevelBoss(int32_t level);
  static void LogGeneralUserActive(int32_t day, int32_t session);
  static void LogCampaignEvent(const std::string& campaignName);
  static void LogEconomyEarn(const std::string& posName, const std::string& type, int64_t val);
  static void LogWatchVideoAd(const std::string& rewardType, const std::string& positionName);
  static void SetAdVideoPositionName(const std::string& name);
  // Unit offers, by offer name ("Melee 5") and level number: shown ("auto_show" or
  // "click_offer"), bought ("ad"), rejected.
  static void LogShowOffer(const std::string& offerName, int32_t level,
                           const std::string& offerType);
  static void LogBuyOffer(const std::string& offerName, int32_t level,
                          const std::string& offerType);
  static void LogRejectOffer(const std::string& offerName, int32_t level);
};

}  // namespace game
