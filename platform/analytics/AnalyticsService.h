// The analytics and attribution services as the game sees them: analytics events with typed
// parameters and the user properties in force; attribution in-app events with text values and
// ad-revenue reports. Nothing is ever waited for. Our implementation keeps every event in a
// durable queue in the store and delivers it in batches over HTTP.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/DateTime.h"

namespace fc {
class HttpClient;
class KeyValueStore;
}  // namespace fc

namespace fc::platform {

using AnalyticsValue = std::variant<int64_t, double, std::string>;

struct AnalyticsParameter {
  std::string name;
  AnalyticsValue value;
};

// "string", "int" or "double".
const char* AnalyticsTypeName(const AnalyticsValue& value);

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  // `userProperties`: the properties in force when the event happened.
  virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& params,
                        const std::map<std::string, std::string>& userProperties) = 0;
  // Delivers what is due; called once a frame on the main thread, never blocks.
  virtual void Update() = 0;
};

struct QueuedAnalyticsSettings {
  // "analytics" or "attribution": names the queue and the collector route.
  std::string service = "analytics";
  // Where batches are POSTed; empty: the events stay in the queue (and the journal).
  std::string collectorUrl;
  // Folder of the journal file `<service>.jsonl` ("analytics.jsonl"); empty: no journal.
  std::string dataDir;
  // The queue's bound: past it the oldest events are dropped, counted and logged.
  size_t maxQueued = 10000;
  size_t batchSize = 50;
  double timeoutSeconds = 10;
  // Back-off after a failed delivery: the first wait, doubled each time up to the last.
  double firstRetrySeconds = 2;
  double maxRetrySeconds = 300;
};

// Each event gets an id (install id and a sequence number) before it is stored, so a batch sent
// again after a lost answer is kept once by the collector: delivery is at least once. An event
// leaves the queue only when the collector has answered 2xx for its batch; a kill at any
// instant keeps every event not yet acknowledged.
class QueuedAnalytics : public AnalyticsService {
 public:
  QueuedAnalytics(HttpClient* http, KeyValueStore* store, QueuedAnalyticsSettings settings);

  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& params,
                const std::map<std::string, std::string>& userProperties) override;
  void Update() override;

  size_t queued() const { return keys_.size(); }
  int64_t dropped() const { return dropped_; }
  bool inFlight() const { return inFlight_; }
  const QueuedAnalyticsSettings& settings() const { return settings_; }

 private:
  std::string Prefix() const { return "analytics.queue." + settings_.service + "."; }
  void Fail(const std::string& why);

  HttpClient* http_;
  KeyValueStore* store_;
  QueuedAnalyticsSettings settings_;
  std::string installId_;
  std::string sessionId_;
  int64_t nextSeq_ = 1;
  int64_t dropped_ = 0;
  std::deque<std::string> keys_;               // queued events' keys, oldest first
  std::map<std::string, std::string> memory_;  // the events when there is no store
  bool inFlight_ = false;
  int failures_ = 0;
  std::optional<DateTime> retryAt_;
};

// The mediation-network types of an ad-revenue report to the attribution service.
enum class MediationNetwork { IronSource, GoogleAdMob };
// "ironsource", "google_admob": the text a revenue report carries.
const char* MediationNetworkName(MediationNetwork network);

struct AdRevenueReport {
  // The network that served the ad (the monetisation network).
  std::string monetizationNetwork;
  MediationNetwork mediationNetwork = MediationNetwork::IronSource;
  double revenue = 0;
  std::string currencyCode;
  // Further parameters, in order ("type" = the ad type).
  std::vector<std::pair<std::string, std::string>> additionalParameters;
};

class AttributionService {
 public:
  virtual ~AttributionService() = default;
  // An in-app event with its values, in order.
  virtual void LogEvent(const std::string& name,
                        const std::vector<std::pair<std::string, std::string>>& values) = 0;
  virtual void LogAdRevenue(const AdRevenueReport& report) = 0;
  // Delivers what is due; called once a frame on the main thread, never blocks.
  virtual void Update() = 0;
};

// The event a revenue report is queued and delivered as: "ad_revenue" with, in order,
// "monetization_network", "mediation_network", "revenue" (double), "currency", then the
// additional parameters (strings).
inline constexpr const char* kAdRevenueEvent = "ad_revenue";
std::vector<AnalyticsParameter> AdRevenueParameters(const AdRevenueReport& report);

// Attribution over a durable queue of its own (service "attribution"): in-app events carry
// their values as string parameters, revenue reports go as `kAdRevenueEvent`. No user
// properties: the attribution service has none.
class QueuedAttribution : public AttributionService {
 public:
  QueuedAttribution(HttpClient* http, KeyValueStore* store, QueuedAnalyticsSettings settings);

  void LogEvent(const std::string& name,
                const std::vector<std::pair<std::string, std::string>>& values) override;
  void LogAdRevenue(const AdRevenueReport& report) override;
  void Update() override { queue_.Update(); }

  const QueuedAnalytics& queue() const { return queue_; }

 private:
  QueuedAnalytics queue_;
};

}  // namespace fc::platform
