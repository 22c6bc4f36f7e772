// The remote-configuration service as the game sees it: defaults by key, a fetch of the server's
// values with a cache expiration, the record of the last fetch, activation of what was fetched,
// and reading one activated value (or, for a key the server does not define, its default) as a
// boolean or a 64-bit integer. Every continuation runs on the main thread, from a later Update()
// or HTTP poll, never inside the call that started it.
#pragma once

#include <cstdint>
#include <functional>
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

// A default as registered: integers are boxed as 32-bit integers.
using RemoteConfigDefault = std::variant<bool, int32_t, int64_t, std::string>;
using RemoteConfigDefaults = std::vector<std::pair<std::string, RemoteConfigDefault>>;

enum class FetchTaskOutcome { Completed, Failed, Canceled };
enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { None, Throttled, Error };

// "success", "failure", "pending"; "throttled", "error" (null for None).
const char* LastFetchStatusName(LastFetchStatus status);
const char* FetchFailureReasonName(FetchFailureReason reason);

struct LastFetchInfo {
  LastFetchStatus status = LastFetchStatus::Pending;
  FetchFailureReason reason = FetchFailureReason::None;
  // Set when the reason is Throttled: no fetch reaches the server before this instant (UTC).
  std::optional<DateTime> throttledEndTime;
  // The instant (UTC) of the last successful fetch, if any.
  std::optional<DateTime> fetchTime;
};

class RemoteConfigService {
 public:
  virtual ~RemoteConfigService() = default;

  virtual void SetDefaults(RemoteConfigDefaults defaults, std::function<void()> done) = 0;
  // Asks the server afresh unless the last successful fetch is younger than
  // `cacheExpirationSeconds`.
  virtual void Fetch(double cacheExpirationSeconds, std::function<void(FetchTaskOutcome)> done) = 0;
  virtual LastFetchInfo Info() const = 0;
  // Makes the fetched values the ones read; `done` gets whether anything changed.
  virtual void Activate(std::function<void(bool)> done) = 0;
  // Empty: the value does not convert to the asked type (the caller logs it as an error).
  virtual std::optional<bool> GetBool(const std::string& key) const = 0;
  virtual std::optional<int64_t> GetLong(const std::string& key) const = 0;
  virtual std::optional<std::string> GetString(const std::string& key) const = 0;
  // Every key the service knows (defaults and activated values) with its value as a JSON text.
  virtual std::map<std::string, std::string> Values() const = 0;
  // Runs the continuations that are due; called once a frame on the main thread.
  virtual void Update() = 0;
};

struct HttpRemoteConfigSettings {
  // The JSON document of parameters (a flat object of key to number, boolean or text). Empty:
  // nothing to fetch, every fetch fails at once as an error.
  std::string url;
  // A silent server is given up after this long, so loading never waits on it.
  double timeoutSeconds = 5;
  // Client-side throttling: fetches that reach the server are at least this far apart, and at
  // most this many within any hour. A throttled fetch reports when the throttling ends.
  double minimumFetchIntervalSeconds = 0;
  int maxFetchesPerHour = 30;
  // The largest document accepted.
  uint64_t maxBytes = 256 * 1024;
};

// The service over HTTP: a GET of the document with If-None-Match when an ETag is known. The
// last good document and its ETag are kept in the store, so a start without network still reads
// the values last activated, and a 304 answer keeps them. The store also keeps the times of the
// recent fetches for the throttling, across restarts. Either of `http` and `store` may be null.
class HttpRemoteConfig : public RemoteConfigService {
 public:
  static constexpr const char* kDocumentKey = "remoteconfig.document";
  static constexpr const char* kEtagKey = "remoteconfig.etag";
  static constexpr const char* kFetchTimeKey = "remoteconfig.fetchTime";
  static constexpr const char* kAttemptsKey = "remoteconfig.attempts";

  HttpRemoteConfig(HttpClient* http, KeyValueStore* store, HttpRemoteConfigSettings settings);

  void SetDefaults(RemoteConfigDefaults defaults, std::function<void()> done) override;
  void Fetch(double cacheExpirationSeconds, std::function<void(FetchTaskOutcome)> done) override;
  LastFetchInfo Info() const override { return info_; }
  void Activate(std::function<void(bool)> done) override;
  std::optional<bool> GetBool(const std::string& key) const override;
  std::optional<int64_t> GetLong(const std::string& key) const override;
  std::optional<std::string> GetString(const std::string& key) const override;
  std::map<std::string, std::string> Values() const override;
  void Update() override;

  const HttpRemoteConfigSettings& settings() const { return settings_; }

 private:
  // The JSON text of a key's value: activated first, then the default; empty when unknown.
  std::optional<std::string> Raw(const std::string& key) const;
  void Finish(FetchTaskOutcome outcome, std::function<void(FetchTaskOutcome)> done);
  void Fail(FetchFailureReason reason, std::function<void(FetchTaskOutcome)> done);
  // The recent fetch times (UTC ticks) within the last hour.
  std::vector<int64_t> RecentAttempts(int64_t nowTicks) const;
  void SaveAttempts(const std::vector<int64_t>& attempts);

  HttpClient* http_;
  KeyValueStore* store_;
  HttpRemoteConfigSettings settings_;
  std::map<std::string, std::string> defaults_;
  std::map<std::string, std::string> fetched_;
  std::map<std::string, std::string> activated_;
  bool haveFetched_ = false;
  LastFetchInfo info_;
  std::vector<std::function<void()>> due_;
};

}  // namespace fc::platform
