#include "src/battle/FlowAnalytics.h"

#include <utility>
#include <vector>

#include "src/player/DataManager.h"
#include "src/services/AnalyticController.h"
#include "src/shell/MainController.h"
#include "src/util/BaseController.h"

namespace game {

namespace {

AnalyticController* Analytics() {
  auto* main = BaseController::MainController();
  return main ? main->AnalyticController.Get() : nullptr;
}

// The analytics controller carries typed values one parameter at a time; events of several
// parameters go as texts until its typed operations arrive with the analytics work.
using Params = std::vector<std::pair<std::string, std::string>>;

Params DaySession() {
  const SaveGameData& save = *DataManager::Instance().SaveGameData;
  return {{"day", std::to_string(save.UserActiveDay)},
          {"session", std::to_string(save.UserActiveSession)}};
}

}  // namespace

void FlowAnalytics::LogEvent(const std::string& name) {
  if (auto* a = Analytics()) a->LogEvent(name);
}

void FlowAnalytics::LogEvent(const std::string& name, const std::string& param, int64_t value) {
  if (auto* a = Analytics()) a->LogEvent(name, param, value);
}

void FlowAnalytics::LogLevelStart(int32_t level) {
  auto* a = Analytics();
  if (!a) return;
  Params p{{"level_name", std::to_string(level)}};
  for (auto& ds : DaySession()) p.push_back(ds);
  p.emplace_back("level", std::to_string(level));
  a->LogEvent("level_start", p);
}

void FlowAnalytics::LogLevelBoss(int32_t level) {
  auto* a = Analytics();
  if (!a) return;
  Params p{{"level_name", "boss" + std::to_string(level)}};
  for (auto& ds : DaySession()) p.push_back(ds);
  a->LogEvent("level_start", p);
}

void FlowAnalytics::LogGeneralUserActive(int32_t day, int32_t session) {
  if (auto* a = Analytics())
    a->LogEvent("general_user_active",
                {{"day", std::to_string(day)}, {"session", std::to_string(session)}});
}

void FlowAnalytics::LogCampaignEvent(const std::string& campaignName) {
  if (auto* a = Analytics()) a->LogEvent(campaignName, DaySession());
}

void FlowAnalytics::LogEconomyEarn(const std::string& posName, const std::string& type,
                                   int64_t val) {
  if (auto* a = Analytics()) {
    Params p{{"source", posName}, {"virtual_currency_name", type}, {"value", std::to_string(val)}};
    for (auto& ds : DaySession()) p.push_back(ds);
    a->LogEvent("earn_virtual_currency", p);
  }
}

void FlowAnalytics::LogWatchVideoAd(const std::string& rewardType,
                                    const std::string& positionName) {
  if (auto* a = Analytics())
    a->LogEvent("ad_video_reward",
                {{"ad_video_position", positionName}, {"ad_video_rewardType", rewardType}});
}

void FlowAnalytics::SetAdVideoPositionName(const std::string& name) {
  if (auto* a = Analytics()) a->AdVideoPositionName = name;
}

void FlowAnalytics::LogShowOffer(const std::string& offerName, int32_t level,
                                 const std::string& offerType) {
  if (auto* a = Analytics())
    a->LogEvent("unit_offer_show", {{"offer_name", offerName},
                                    {"level_name", std::to_string(level)},
                                    {"offer_show_type", offerType}});
}

void FlowAnalytics::LogBuyOffer(const std::string& offerName, int32_t level,
                                const std::string& offerType) {
  if (auto* a = Analytics())
    a->LogEvent("unit_offer_buy", {{"offer_name", offerName},
                                   {"level_name", std::to_string(level)},
                                   {"offer_buy_type", offerType}});
}

void FlowAnalytics::LogRejectOffer(const std::string& offerName, int32_t level) {
  if (auto* a = Analytics())
    a->LogEvent("unit_offer_reject",
                {{"offer_name", offerName}, {"level_name", std::to_string(level)}});
}

}  // namespace game
