/*
 * Turns events into JSON texts, keeps them queued and posts them to the collector in batches.
 * LogEvent only writes to the journal and the queue; a later Update does the sending. keys_ holds
 * the order of the events while their texts sit in the store, or in memory_ when there is none, so
 * both have to change together. One request is out at a time: its answer either removes the batch
 * or goes to Fail, which sets the time before which Update sends nothing. The attribution class
 * converts its values and revenue reports to parameters and passes them to a queue of its own.
 */
#include "platform/analytics/AnalyticsService.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/Clock.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/KeyValueStore.h"

namespace fc::platform {

namespace {
using Json = nlohmann::ordered_json;

std::string RandomHex(int bytes) {
  // Outside the game's seeded random source, so a replayed run draws the same numbers.
  std::random_device rd;
  // Each byte becomes two hex digits, so the ids made with 8 bytes are 16 characters long.
  std::string out;
  char buf[3];
  for (int i = 0; i < bytes; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned>(rd() & 0xff));
    out += buf;
  }
  return out;
}

// Sequence numbers are written with a fixed width so the store's key order is their order.
std::string SeqText(int64_t seq) {
  // 42 becomes "0000000000000042". Without the padding, "10" would sort before "9".
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016" PRId64, seq);
  return buf;
}
}  // namespace

const char* AnalyticsTypeName(const AnalyticsValue& value) {
  if (std::holds_alternative<int64_t>(value)) return "int";
  if (std::holds_alternative<double>(value)) return "double";
  return "string";
}

QueuedAnalytics::QueuedAnalytics(HttpClient* http, KeyValueStore* store,
                                 QueuedAnalyticsSettings settings)
    : http_(http), store_(store), settings_(std::move(settings)), sessionId_(RandomHex(8)) {
  // With no store nothing outlives this object, so the install id is as short-lived as the session
  // id.
  if (!store_) {
    installId_ = RandomHex(8);
    return;
  }
  // This key carries no service name, so queues over one store share the install id, while their
  // events and dropped counts are kept per service.
  installId_ = store_->GetString("analytics.install");
  if (installId_.empty()) {
    installId_ = RandomHex(8);
    store_->Set("analytics.install", installId_);
  }
  // The prefix ends in a dot, so a service does not pick up the events of another whose name
  // merely begins with its own.
  const std::string prefix = Prefix();
  for (const std::string& key : store_->Keys())
    if (key.rfind(prefix, 0) == 0) keys_.push_back(key);
  if (!keys_.empty()) {
    const std::string& last = keys_.back();
    nextSeq_ = std::strtoll(last.c_str() + prefix.size(), nullptr, 10) + 1;
  }
  dropped_ = std::strtoll(store_->GetString("analytics.dropped." + settings_.service, "0").c_str(),
                          nullptr, 10);
}

void QueuedAnalytics::LogEvent(const std::string& name,
                               const std::vector<AnalyticsParameter>& params,
                               const std::map<std::string, std::string>& userProperties) {
  const int64_t seq = nextSeq_++;
  Json e = Json::object();
  e["id"] = installId_ + "-" + SeqText(seq);
  e["name"] = name;
  Json ps = Json::array();
  for (const auto& p : params) {
    Json v;
    // Assigning the held alternative itself keeps numbers as JSON numbers instead of text, in line
    // with the "type" written beside them.
    std::visit([&](const auto& x) { v = x; }, p.value);
    ps.push_back({{"name", p.name}, {"type", AnalyticsTypeName(p.value)}, {"value", v}});
  }
  e["params"] = std::move(ps);
  Json up = Json::object();
  for (const auto& [k, v] : userProperties) up[k] = v;
  e["userProperties"] = std::move(up);
  e["time"] = Clock::UtcNow().ToIsoString();
  e["session"] = sessionId_;
  e["install"] = installId_;
  const std::string text = e.dump();

  if (!settings_.dataDir.empty()) {
    // The journal is separate from delivery: events are appended before they are queued and are
    // not taken out when sent or dropped. If the file cannot be opened, the event is still queued.
    std::ofstream journal(std::filesystem::path(settings_.dataDir) / (settings_.service + ".jsonl"),
                          std::ios::app);
    if (journal) journal << text << '\n';
  }
  const std::string key = Prefix() + SeqText(seq);
  if (store_)
    store_->Set(key, text);
  else
    memory_[key] = text;
  keys_.push_back(key);
  // Bounded: the oldest go first. A batch in flight keeps its events until it is answered.
  while (keys_.size() > settings_.maxQueued) {
    const std::string oldest = keys_.front();
    keys_.pop_front();
    if (store_)
      store_->Remove(oldest);
    else
      memory_.erase(oldest);
    ++dropped_;
    // Warns at the first drop and then at each hundredth, since a queue that stays full drops one
    // event for every new one.
    if (dropped_ == 1 || dropped_ % 100 == 0)
      Log::Warning("Analytics: the " + settings_.service + " queue is full (" +
                   std::to_string(settings_.maxQueued) + " events): dropped the oldest (" +
                   std::to_string(dropped_) + " dropped so far)");
  }
  if (store_ && dropped_ > 0)
    store_->Set("analytics.dropped." + settings_.service, std::to_string(dropped_));
}

void QueuedAnalytics::Fail(const std::string& why) {
  ++failures_;
  double wait = settings_.firstRetrySeconds;
  // With the default settings the waits are 2, 4, 8 and so on up to 256 s at the eighth failure;
  // the ninth doubles to 512 and is cut to 300. The loop stops once the limit is reached, so a
  // long outage does not keep doubling the value.
  for (int i = 1; i < failures_ && wait < settings_.maxRetrySeconds; ++i) wait *= 2;
  wait = std::min(wait, settings_.maxRetrySeconds);
  retryAt_ = Clock::UtcNow().AddSeconds(wait);
  Log::Warning("Analytics: delivery to " + RedactUrl(settings_.collectorUrl) + " failed (" + why +
               "); retrying in " + std::to_string(static_cast<int>(wait)) + " s");
}

void QueuedAnalytics::Update() {
  if (inFlight_ || keys_.empty() || settings_.collectorUrl.empty() || !http_) return;
  if (retryAt_ && Clock::UtcNow().Ticks() < retryAt_->Ticks()) return;
  std::vector<std::string> batchKeys;
  std::string body = "{\"events\":[";
  for (const std::string& key : keys_) {
    if (batchKeys.size() >= settings_.batchSize) break;
    std::optional<std::string> text;
    if (store_)
      text = store_->Get(key);
    else if (auto it = memory_.find(key); it != memory_.end())
      text = it->second;
    // The key joins the batch even when its text is gone, so that the answer clears it from keys_;
    // otherwise it would stay at the front and take a place in each later batch.
    batchKeys.push_back(key);
    if (!text) continue;  // lost from the store: nothing to send for it
    // The check for '[' covers lost events at the start: if the first of three is lost, the second
    // is written without a comma and the third with one.
    if (batchKeys.size() > 1 && body.back() != '[') body += ",";
    body += *text;
  }
  body += "]}";
  // Set before Send, so the flag is still cleared correctly should the answer arrive during the
  // call.
  inFlight_ = true;
  HttpRequest request;
  request.method = "POST";
  request.url = settings_.collectorUrl;
  request.headers["Content-Type"] = "application/json";
  request.body = std::move(body);
  request.timeoutSeconds = settings_.timeoutSeconds;
  request.maxBytes = 64 * 1024;
  http_->Send(std::move(request), [this, batchKeys](const HttpResponse& response) {
    inFlight_ = false;
    // A 4xx answer such as 400 counts as final, except 408 (timeout) and 429 (too many requests),
    // which can succeed later. Those two, like transport errors, go to Fail and leave the batch
    // queued.
    const bool refused = response.error.empty() && response.status >= 400 &&
                         response.status < 500 && response.status != 408 && response.status != 429;
    if (!response.ok() && !refused) {
      Fail(response.error.empty() ? "status " + std::to_string(response.status)
                                  : Printable(ShortPrefix(response.error)));
      return;
    }
    if (refused)
      // The collector will never take this batch: keeping it would stop every later event.
      Log::Error("Analytics: the collector refused a batch of " + std::to_string(batchKeys.size()) +
                 " events (status " + std::to_string(response.status) + ": " +
                 Printable(ShortPrefix(response.body)) + "); dropped");
    // Reached by accepted and refused batches alike: both end the back-off and leave the queue.
    failures_ = 0;
    retryAt_.reset();
    for (const std::string& key : batchKeys) {
      if (store_)
        store_->Remove(key);
      else
        memory_.erase(key);
      // LogEvent may have dropped this event from a full queue while the request was out, so its
      // key can be missing here.
      auto it = std::find(keys_.begin(), keys_.end(), key);
      if (it != keys_.end()) keys_.erase(it);
    }
  });
}

const char* MediationNetworkName(MediationNetwork network) {
  switch (network) {
    case MediationNetwork::IronSource: return "ironsource";
    case MediationNetwork::GoogleAdMob: return "google_admob";
  }
  // Reached only by a value outside the enum, for example one made by a cast.
  return "unknown";
}

std::vector<AnalyticsParameter> AdRevenueParameters(const AdRevenueReport& report) {
  std::vector<AnalyticsParameter> ps{
      {"monetization_network", report.monetizationNetwork},
      {"mediation_network", std::string(MediationNetworkName(report.mediationNetwork))},
      {"revenue", report.revenue},
      {"currency", report.currencyCode}};
  for (const auto& [name, value] : report.additionalParameters) ps.push_back({name, value});
  return ps;
}

QueuedAttribution::QueuedAttribution(HttpClient* http, KeyValueStore* store,
                                     QueuedAnalyticsSettings settings)
    : queue_(http, store, std::move(settings)) {}

void QueuedAttribution::LogEvent(const std::string& name,
                                 const std::vector<std::pair<std::string, std::string>>& values) {
  std::vector<AnalyticsParameter> ps;
  ps.reserve(values.size());
  for (const auto& [k, v] : values) ps.push_back({k, v});
  queue_.LogEvent(name, ps, {});
}

void QueuedAttribution::LogAdRevenue(const AdRevenueReport& report) {
  queue_.LogEvent(kAdRevenueEvent, AdRevenueParameters(report), {});
}

}  // namespace fc::platform
