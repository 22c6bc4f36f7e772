/*
 * Turns game events into named parameter lists, sends them to the analytics service and keeps a
 * record of what went out. The event methods lead through LogEvent or LogTypedEvent to Send, which
 * checks the settings and the kit, mirrors the event to the log, attaches the stored user
 * properties, delivers and records. Attribution events take their own path in LogAppsFlyerEvent.
 * The ad methods read the placement names from fields, which must be set beforehand.
 */
#include "src/services/AnalyticController.h"

#include <fmt/format.h>

#include <exception>

#include "engine/core/Log.h"
#include "platform/analytics/AnalyticsService.h"
#include "src/data/ConfigGame.h"
#include "src/player/DataManager.h"
#include "src/shell/MainController.h"
#include "src/shell/ShellServices.h"
#include "src/util/GameContext.h"

namespace game {

namespace {
// std::to_string would give a double six decimals; fmt's "{}" writes the shortest form that reads
// back the same, so 0.1 stays "0.1".
std::string Text(const AnalyticValue& v) {
  if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&v)) return fmt::format("{}", *d);
  return std::get<std::string>(v);
}

std::vector<fc::platform::AnalyticsParameter> ToService(const std::vector<AnalyticParameter>& ps) {
  std::vector<fc::platform::AnalyticsParameter> out;
  out.reserve(ps.size());
  for (const auto& p : ps) out.push_back({p.name, p.value});
  return out;
}

bool KitReady() {
  auto* main = BaseController::MainController();
  return main && main->IsFirebaseInitialized;
}

std::string Num(int64_t n) { return std::to_string(n); }

// Adds one to the stored level, so 4 goes out as "5". The level events below send the number they
// are given unchanged.
std::string LevelNumber() { return Num(DataManager::Instance().UserData->CurrentLevel() + 1); }
}  // namespace

SentAnalytics& SentAnalytics::Get() { return Context().Part<SentAnalytics>(); }

// Two parameters give "{level : 5; time : 40}". An empty list gives an empty string, which makes
// LogString leave out the colon.
std::string AnalyticController::Describe(const std::vector<AnalyticParameter>& parameters) {
  if (parameters.empty()) return {};
  std::string out = "{";
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (i) out += "; ";
    out += parameters[i].name + " : " + Text(parameters[i].value);
  }
  return out + "}";
}

void AnalyticController::Start() { LogString("Test analytics"); }

// Runs even with analytics switched off: EnableAnalytics is checked on sending, not here.
void AnalyticController::Update() { ShellServices::Get().analytics->Update(); }

void AnalyticController::LogString(const std::string& eventName, const std::string& desc) {
  if (desc.empty())
    fc::Log::Info(std::string(kMirrorPrefix) + eventName + "</color>");
  else
    fc::Log::Info(std::string(kMirrorPrefix) + eventName + " : " + desc + "</color>");
}

// Nothing is sent here: the value waits in _userProperties and goes out with later events. A value
// set while the kit is not ready is dropped, not kept for later.
void AnalyticController::SetUserProperty(const std::string& name, const std::string& value) {
  if (!ConfigGame::Get().EnableAnalytics || !KitReady()) return;
  _userProperties[name] = value;
}

// The event is taken by value because its service name and user properties are filled in before it
// is recorded. If the service throws, the event is missing from both records, though a mirror line
// may already be written.
void AnalyticController::Send(AnalyticEvent event, Mirror mirror, Kit kit) {
  if (!ConfigGame::Get().EnableAnalytics) return;
  // Skipped silently while the kit is not ready: the service would drop them anyway.
  if (kit == Kit::Required && !KitReady()) return;
  try {
    if (mirror == Mirror::Yes) LogString(event.name, Describe(event.parameters));
    event.service = "analytics";
    event.userProperties = _userProperties;
    ShellServices::Get().analytics->LogEvent(event.name, ToService(event.parameters),
                                             event.userProperties);
    SentAnalytics& record = SentAnalytics::Get();
    // Copy first, move second: the other way round `delivered` would get a moved-from event.
    // `sent` also receives the attribution events, `delivered` does not.
    record.delivered.push_back(event);
    record.sent.push_back(std::move(event));
  } catch (const std::exception& e) {
    // Analytics never breaks a game flow.
    fc::Log::Warning(std::string("Analytics: ") + e.what());
  }
}

void AnalyticController::LogEvent(const std::string& eventName) { Send({eventName, {}}); }

// The three single-value overloads keep the value's type up to the service; Text turns it into a
// string just for the mirror.
void AnalyticController::LogEvent(const std::string& eventName, const std::string& paramName,
                                  int64_t paramValue) {
  Send({eventName, {{paramName, paramValue}}});
}

void AnalyticController::LogEvent(const std::string& eventName, const std::string& paramName,
                                  double paramValue) {
  Send({eventName, {{paramName, paramValue}}});
}

void AnalyticController::LogEvent(const std::string& eventName, const std::string& paramName,
                                  const std::string& paramValue) {
  Send({eventName, {{paramName, paramValue}}});
}

// Values given as pairs go out as text; use LogTypedEvent to keep a number a number.
void AnalyticController::LogEvent(
    const std::string& eventName,
    const std::vector<std::pair<std::string, std::string>>& parameters) {
  AnalyticEvent event{eventName, {}};
  for (const auto& [name, value] : parameters) event.parameters.push_back({name, value});
  Send(std::move(event));
}

void AnalyticController::LogTypedEvent(const std::string& eventName,
                                       const std::vector<AnalyticParameter>& parameters) {
  Send({eventName, parameters});
}

void AnalyticController::LogEventFirebase(const std::string& eventName,
                                          const std::vector<AnalyticParameter>& parameters) {
  // Decision: the prepared lists (the ads' revenue events) are the one kind of analytics event
  // that is not held back while the kit is not ready; the service queues them all the same.
  Send({eventName, parameters}, Mirror::No, Kit::NotRequired);
}

// Goes past Send: no user properties are attached, and the kit's state decides just whether the
// mirror line is written. The event object serves the mirror and the record; the service gets
// `values` as they came.
void AnalyticController::LogAppsFlyerEvent(
    const std::string& eventName, const std::vector<std::pair<std::string, std::string>>& values) {
  if (!ConfigGame::Get().EnableAnalytics) return;
  try {
    AnalyticEvent event{eventName, {}};
    for (const auto& [name, value] : values) event.parameters.push_back({name, value});
    if (KitReady()) LogString(eventName, Describe(event.parameters));
    event.service = "attribution";
    // Sent whether or not the kit is ready: the attribution service is not part of it.
    ShellServices::Get().attribution->LogEvent(eventName, values);
    SentAnalytics::Get().sent.push_back(std::move(event));
  } catch (const std::exception& e) {
    fc::Log::Warning(std::string("Analytics: ") + e.what());
  }
}

// The save must be loaded before this is called. Callers other than LogLevelBoss build their
// parameters before Send looks at EnableAnalytics, so this holds with analytics switched off too.
std::vector<AnalyticParameter> AnalyticController::DaySession() const {
  const SaveGameData& save = *DataManager::Instance().SaveGameData;
  return {{"day", int64_t{save.UserActiveDay}}, {"session", int64_t{save.UserActiveSession}}};
}

void AnalyticController::LogLevelStart(int level) {
  // Set before sending, so that level_start itself already carries the new level_reach.
  SetUserProperty("level_reach", Num(level));
  std::vector<AnalyticParameter> p{{"level_name", Num(level)}};
  for (auto& ds : DaySession()) p.push_back(ds);
  p.push_back({"level", Num(level)});
  LogTypedEvent("level_start", p);
}

void AnalyticController::LogLevelBoss(int level) {
  // Checked here as well as in Send, because this method writes its own mirror line first.
  if (!ConfigGame::Get().EnableAnalytics || !KitReady()) return;
  std::vector<AnalyticParameter> p{{"level_name", "boss" + Num(level)}};
  for (auto& ds : DaySession()) p.push_back(ds);
  // The mirror shows the bare number.
  std::vector<AnalyticParameter> shown = p;
  // Relies on level_name being first in the list. For level 10 the service gets "boss10" and the
  // log shows 10; Mirror::No then keeps Send from logging the event again.
  shown[0].value = Num(level);
  LogString("level_start", Describe(shown));
  Send({"level_start", p}, Mirror::No);
}

void AnalyticController::LogLevelEnd(int level, int64_t defeatTimes) {
  std::vector<AnalyticParameter> p{{"level_name", Num(level)}, {"defeat_times", defeatTimes}};
  for (auto& ds : DaySession()) p.push_back(ds);
  LogTypedEvent("level_end", p);
}

void AnalyticController::LogLevelWin(int level, int time) {
  // Stored first, so that the win event goes out with the current day count.
  SetUserProperty("days_playing", Num(DataManager::Instance().SaveGameData->UserActiveDay));
  LogTypedEvent("level_win", {{"level", Num(level)}, {"time", Num(time)}});
}

void AnalyticController::LogLevelLose(int level, int time) {
  LogTypedEvent("level_lose", {{"level", Num(level)}, {"time", Num(time)}});
}

void AnalyticController::LogEconomySpend(const std::string& posName, const std::string& type,
                                         int64_t val) {
  // Spending names its target in item_name, earning its origin in source; the amount stays a
  // number in both.
  std::vector<AnalyticParameter> p{
      {"item_name", posName}, {"virtual_currency_name", type}, {"value", val}};
  for (auto& ds : DaySession()) p.push_back(ds);
  LogTypedEvent("spend_virtual_currency", p);
}

void AnalyticController::LogEconomyEarn(const std::string& posName, const std::string& type,
                                        int64_t val) {
  std::vector<AnalyticParameter> p{
      {"source", posName}, {"virtual_currency_name", type}, {"value", val}};
  for (auto& ds : DaySession()) p.push_back(ds);
  LogTypedEvent("earn_virtual_currency", p);
}

void AnalyticController::LogGeneralUserActive(int day, int session) {
  // Day and session come from the arguments, not from the save as in DaySession.
  LogTypedEvent("general_user_active", {{"day", int64_t{day}}, {"session", int64_t{session}}});
}

void AnalyticController::LogCampaignEvent(const std::string& campaignName) {
  LogTypedEvent(campaignName, DaySession());
}

void AnalyticController::LogShowOffer(const std::string& offerName, int level,
                                      const std::string& offerType) {
  LogTypedEvent(
      "unit_offer_show",
      {{"offer_name", offerName}, {"level_name", Num(level)}, {"offer_show_type", offerType}});
}

void AnalyticController::LogBuyOffer(const std::string& offerName, int level,
                                     const std::string& offerType) {
  LogTypedEvent(
      "unit_offer_buy",
      {{"offer_name", offerName}, {"level_name", Num(level)}, {"offer_buy_type", offerType}});
}

void AnalyticController::LogRejectOffer(const std::string& offerName, int level) {
  LogTypedEvent("unit_offer_reject", {{"offer_name", offerName}, {"level_name", Num(level)}});
}

void AnalyticController::LogWatchVideoAd(const std::string& rewardType,
                                         const std::string& positionName) {
  // The position is first in the list but second in the arguments; both are strings, so the
  // compiler will not notice a swap.
  LogTypedEvent("ad_video_reward",
                {{"ad_video_position", positionName}, {"ad_video_rewardType", rewardType}});
}

std::vector<std::pair<std::string, std::string>> AnalyticController::LevelPlacement(
    const std::string& placement) const {
  // Both values are text, so that the same list fits LogEvent and LogAppsFlyerEvent.
  return {{"level", LevelNumber()}, {"placement", placement}};
}

// One shown ad gives three events: ad_video_show and rewarded_video_show to analytics, then
// rewarded_video_show to attribution. Building `values` once gives both services the same level
// and placement.
void AnalyticController::LogShowVideoAd() {
  LogEvent("ad_video_show", "ad_video_position", AdVideoPositionName);
  const auto values = LevelPlacement(AdVideoPositionName);
  LogEvent("rewarded_video_show", values);
  LogAppsFlyerEvent("rewarded_video_show", values);
}

void AnalyticController::LogAdInterShow() {
  const auto values = LevelPlacement(AdInterPositionName);
  LogEvent("interstitial_show", values);
  LogAppsFlyerEvent("interstitial_show", values);
}

void AnalyticController::LogAdInterLoad(bool rs) {
  // The result is part of the event name here, while LogAppOpenShowAd sends it as a parameter.
  LogEvent(rs ? "ad_inter_load_success" : "ad_inter_load_failed", "ad_inter_position",
           AdInterPositionName);
}

void AnalyticController::LogAppOpenShowAd(bool isSuccess) {
  LogEvent("ad_open_show", "app_open_result", isSuccess ? "success" : "failed");
}

}  // namespace game
