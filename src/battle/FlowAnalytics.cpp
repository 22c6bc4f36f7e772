/*
 * Passes events to the analytics controller held by the main controller. Each method looks that
 * controller up again through one helper and keeps no state, so it can be called at a time when
 * there is none. Events sent then are dropped, not queued for later.
 */
#include "src/battle/FlowAnalytics.h"

#include <utility>
#include <vector>

#include "src/player/DataManager.h"
#include "src/services/AnalyticController.h"
#include "src/shell/MainController.h"
#include "src/util/BaseController.h"

namespace game {

namespace {

// Null both when there is no main controller and when it holds no analytics controller, so callers
// need one check for the two cases.
AnalyticController* Analytics() {
  auto* main = BaseController::MainController();
  return main ? main->AnalyticController.Get() : nullptr;
}

}  // namespace

void FlowAnalytics::LogEvent(const std::string& name) {
  if (auto* a = Analytics()) a->LogEvent(name);
}

void FlowAnalytics::LogEvent(const std::string& name, const std::string& param, int64_t value) {
  if (auto* a = Analytics()) a->LogEvent(name, param, value);
}

void FlowAnalytics::LogLevelStart(int32_t level) {
  if (auto* a = Analytics()) a->LogLevelStart(level);
}

void FlowAnalytics::LogLevelBoss(int32_t level) {
  if (auto* a = Analytics()) a->LogLevelBoss(level);
}

void FlowAnalytics::LogGeneralUserActive(int32_t day, int32_t session) {
  if (auto* a = Analytics()) a->LogGeneralUserActive(day, session);
}

void FlowAnalytics::LogCampaignEvent(const std::string& campaignName) {
  if (auto* a = Analytics()) a->LogCampaignEvent(campaignName);
}

void FlowAnalytics::LogEconomyEarn(const std::string& posName, const std::string& type,
                                   int64_t val) {
  if (auto* a = Analytics()) a->LogEconomyEarn(posName, type, val);
}

void FlowAnalytics::LogWatchVideoAd(const std::string& rewardType,
                                    const std::string& positionName) {
  if (auto* a = Analytics()) a->LogWatchVideoAd(rewardType, positionName);
}

// Sends no event: it stores the name on the analytics controller, where it stays until something
// overwrites it. Without a controller the name is lost and is not applied to one that appears
// later.
void FlowAnalytics::SetAdVideoPositionName(const std::string& name) {
  if (auto* a = Analytics()) a->AdVideoPositionName = name;
}

void FlowAnalytics::LogShowOffer(const std::string& offerName, int32_t level,
                                 const std::string& offerType) {
  if (auto* a = Analytics()) a->LogShowOffer(offerName, level, offerType);
}

void FlowAnalytics::LogBuyOffer(const std::string& offerName, int32_t level,
                                const std::string& offerType) {
  if (auto* a = Analytics()) a->LogBuyOffer(offerName, level, offerType);
}

void FlowAnalytics::LogRejectOffer(const std::string& offerName, int32_t level) {
  if (auto* a = Analytics()) a->LogRejectOffer(offerName, level);
}

}  // namespace game
