#include "src/ads/AdSinks.h"

#include <fmt/format.h>

#include <memory>

#include "src/player/DataManager.h"
#include "src/shell/MainController.h"
#include "src/util/GameContext.h"

namespace game {

namespace {

struct State {
  AdSinks chosen;
  std::unique_ptr<AnalyticControllerAdSink> adapter;
  AnalyticController* adapted = nullptr;
};

// One per run: a part of the run's context.
State& S() { return Context().Part<State>(); }

std::string LevelNumber() {
  return std::to_string(DataManager::Instance().UserData->CurrentLevel() + 1);
}

std::string Text(const AnalyticValue& v) {
  if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&v)) return fmt::format("{}", *d);
  return std::get<std::string>(v);
}

}  // namespace

AdSinks AdSinks::Get() {
  State& s = S();
  AdSinks out = s.chosen;
  if (!out.analytics) {
    auto* main = BaseController::MainController();
    AnalyticController* controller = main ? main->AnalyticController.Get() : nullptr;
    if (controller != s.adapted) {
      s.adapter = controller ? std::make_unique<AnalyticControllerAdSink>(*controller) : nullptr;
      s.adapted = controller;
    }
    out.analytics = s.adapter.get();
  }
  return out;
}

void AdSinks::Use(const AdSinks& sinks) { S().chosen = sinks; }

void AnalyticControllerAdSink::LogEvent(const std::string& eventName) {
  _controller.LogEvent(eventName);
}

void AnalyticControllerAdSink::LogShowVideoAd() {
  const std::string& position = _controller.AdVideoPositionName;
  _controller.LogEvent("ad_video_show", "ad_video_position", position);
  _controller.LogEvent("rewarded_video_show", {{"level", LevelNumber()}, {"placement", position}});
}

void AnalyticControllerAdSink::LogAdInterShow() {
  _controller.LogEvent("interstitial_show",
                       {{"level", LevelNumber()}, {"placement", _controller.AdInterPositionName}});
}

void AnalyticControllerAdSink::LogAdInterLoad(bool loaded) {
  _controller.LogEvent(loaded ? "ad_inter_load_success" : "ad_inter_load_failed",
                       "ad_inter_position", _controller.AdInterPositionName);
}

void AnalyticControllerAdSink::LogAppOpenShowAd(bool isSuccess) {
  _controller.LogEvent("ad_open_show", "app_open_result", isSuccess ? "success" : "failed");
}

void AnalyticControllerAdSink::LogCampaignEvent(const std::string& campaignName) {
  const auto& save = *DataManager::Instance().SaveGameData;
  _controller.LogEvent(campaignName, {{"day", std::to_string(save.UserActiveDay)},
                                      {"session", std::to_string(save.UserActiveSession)}});
}

void AnalyticControllerAdSink::LogEventFirebase(const std::string& eventName,
                                                const std::vector<AnalyticParameter>& parameters) {
  std::vector<std::pair<std::string, std::string>> texts;
  for (const auto& p : parameters) texts.push_back({p.name, Text(p.value)});
  _controller.LogEvent(eventName, texts);
}

void AnalyticControllerAdSink::LogString(const std::string& eventName, const std::string& desc) {
  _controller.LogString(eventName, desc);
}

}  // namespace game
