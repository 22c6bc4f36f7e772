/*
 * Fetches a flat JSON document over HTTP and answers typed reads from it, with registered defaults
 * behind it. Values move in two steps: a successful Fetch fills fetched_, and Activate copies that
 * to activated_, which the getters search before defaults_. The three maps hold JSON texts, which
 * the typed getters parse on each read. Outcomes that need no request wait in due_ until Update
 * runs them, while a sent request finishes in its HTTP callback. The document, its ETag, the fetch
 * time and the attempt times are kept in the store when there is one.
 */
#include "platform/remoteconfig/RemoteConfigService.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/KeyValueStore.h"

namespace fc::platform {

namespace {
using Json = nlohmann::json;

// Gives defaults the same JSON form as fetched values, so one lookup serves both: the number 5
// becomes 5, the text 5 becomes "5" with its quotes.
std::string DefaultText(const RemoteConfigDefault& value) {
  return std::visit([](const auto& v) { return Json(v).dump(); }, value);
}

// The flat document's values as JSON texts; false (with the reason) when it is not a flat
// object of numbers, booleans and texts.
bool ReadDocument(const std::string& body, std::map<std::string, std::string>* out,
                  std::string* why) {
  std::string error;
  Json root = ParseJson(body, &error);
  if (root.is_discarded()) {
    *why = "not JSON: " + error;
    return false;
  }
  if (!root.is_object()) {
    *why = "not a JSON object";
    return false;
  }
  // Values are gathered aside and moved out at the end, so one null, array or nested object
  // refuses the whole document and leaves the caller's map untouched.
  std::map<std::string, std::string> values;
  for (auto it = root.begin(); it != root.end(); ++it) {
    if (!it->is_number() && !it->is_boolean() && !it->is_string()) {
      *why = "the value of \"" + ShortPrefix(it.key(), 60) + "\" is not a number, boolean or text";
      return false;
    }
    values[it.key()] = it->dump();
  }
  *out = std::move(values);
  return true;
}

// The characters are checked before strtoll, which would skip leading blanks and stop quietly at
// trailing ones: "+12" gives 12, while "12a", " 12" and "-" give nothing. A number outside the
// 64-bit range is refused through ERANGE rather than clamped.
std::optional<int64_t> ParseInteger(const std::string& text) {
  if (text.empty()) return std::nullopt;
  size_t start = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (start == text.size() || text.find_first_not_of("0123456789", start) != std::string::npos)
    return std::nullopt;
  errno = 0;
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE) return std::nullopt;
  return static_cast<int64_t>(v);
}
}  // namespace

const char* LastFetchStatusName(LastFetchStatus status) {
  switch (status) {
    case LastFetchStatus::Success: return "success";
    case LastFetchStatus::Failure: return "failure";
    case LastFetchStatus::Pending: return "pending";
  }
  return "pending";
}

const char* FetchFailureReasonName(FetchFailureReason reason) {
  switch (reason) {
    case FetchFailureReason::Throttled: return "throttled";
    case FetchFailureReason::Error: return "error";
    case FetchFailureReason::None: return nullptr;
  }
  return nullptr;
}

HttpRemoteConfig::HttpRemoteConfig(HttpClient* http, KeyValueStore* store,
                                   HttpRemoteConfigSettings settings)
    : http_(http), store_(store), settings_(std::move(settings)) {
  // The kept document goes straight into activated_ while haveFetched_ stays false, so Activate
  // changes nothing until a fetch has succeeded in this run.
  if (!store_) return;
  // What was last activated stays in force until a new fetch is activated.
  if (auto doc = store_->Get(kDocumentKey)) {
    std::string why;
    if (!ReadDocument(*doc, &activated_, &why))
      Log::Warning("RemoteConfig: the kept document is unreadable (" + why + "); ignored");
  }
  if (auto t = store_->Get(kFetchTimeKey)) info_.fetchTime = DateTime::Parse(*t);
}

// Merges into the defaults already registered: a repeated key takes the later value, and keys not
// named here stay.
void HttpRemoteConfig::SetDefaults(RemoteConfigDefaults defaults, std::function<void()> done) {
  for (auto& [key, value] : defaults) defaults_[key] = DefaultText(value);
  due_.push_back(std::move(done));
}

void HttpRemoteConfig::Update() {
  // The queue is emptied before any continuation runs, so one that calls Fetch or Activate can
  // queue another without disturbing this loop; the new one runs at the next Update.
  auto due = std::move(due_);
  due_.clear();
  for (auto& f : due)
    if (f) f();
}

void HttpRemoteConfig::Finish(FetchTaskOutcome outcome,
                              std::function<void(FetchTaskOutcome)> done) {
  if (done) done(outcome);
}

// A throttled failure keeps throttledEndTime, which Fetch set before queuing it; any other failure
// clears the end time left by an earlier one.
void HttpRemoteConfig::Fail(FetchFailureReason reason, std::function<void(FetchTaskOutcome)> done) {
  info_.status = LastFetchStatus::Failure;
  info_.reason = reason;
  if (reason != FetchFailureReason::Throttled) info_.throttledEndTime.reset();
  Finish(FetchTaskOutcome::Failed, std::move(done));
}

// Keeps the stored order, so the newest attempt is last, as Fetch expects. Times later than now,
// as after the clock was set back, are dropped and cannot hold up fetching. A text that is not a
// JSON array counts as no attempts.
std::vector<int64_t> HttpRemoteConfig::RecentAttempts(int64_t nowTicks) const {
  std::vector<int64_t> out;
  if (!store_) return out;
  auto text = store_->Get(kAttemptsKey);
  if (!text) return out;
  Json list = ParseJson(*text);
  if (!list.is_array()) return out;
  for (const auto& t : list)
    if (t.is_number_integer() && t.get<int64_t>() > nowTicks - DateTime::kTicksPerHour &&
        t.get<int64_t>() <= nowTicks)
      out.push_back(t.get<int64_t>());
  return out;
}

void HttpRemoteConfig::SaveAttempts(const std::vector<int64_t>& attempts) {
  if (store_) store_->Set(kAttemptsKey, Json(attempts).dump());
}

void HttpRemoteConfig::Fetch(double cacheExpirationSeconds,
                             std::function<void(FetchTaskOutcome)> done) {
  info_.status = LastFetchStatus::Pending;
  info_.reason = FetchFailureReason::None;
  const DateTime now = Clock::UtcNow();
  // A recent enough fetch is served from the cache.
  if (haveFetched_ && info_.fetchTime && cacheExpirationSeconds > 0 &&
      info_.fetchTime->AddSeconds(cacheExpirationSeconds).Ticks() > now.Ticks()) {
    // Reached only with haveFetched_ set: a fetch time restored from the store does not count as a
    // cache hit, because fetched_ is still empty then.
    info_.status = LastFetchStatus::Success;
    due_.push_back([this, done] { Finish(FetchTaskOutcome::Completed, done); });
    return;
  }
  if (settings_.url.empty() || !http_) {
    due_.push_back([this, done] { Fail(FetchFailureReason::Error, done); });
    return;
  }
  std::vector<int64_t> attempts = RecentAttempts(now.Ticks());
  std::optional<int64_t> endTicks;
  if (!attempts.empty() && settings_.minimumFetchIntervalSeconds > 0) {
    // With an interval of 60 seconds and the last attempt 20 seconds ago, the next one is allowed
    // 40 seconds from now.
    int64_t next = attempts.back() + static_cast<int64_t>(settings_.minimumFetchIntervalSeconds *
                                                          DateTime::kTicksPerSecond);
    if (next > now.Ticks()) endTicks = next;
  }
  if (settings_.maxFetchesPerHour > 0 &&
      static_cast<int>(attempts.size()) >= settings_.maxFetchesPerHour) {
    // A place comes free when enough old attempts leave the hour. With a limit of 30 and 30
    // attempts, index 0 decides; with 32, say after the limit was lowered, index 2 does. The later
    // of the two limits wins.
    int64_t next =
        attempts[attempts.size() - settings_.maxFetchesPerHour] + DateTime::kTicksPerHour;
    if (!endTicks || next > *endTicks) endTicks = next;
  }
  if (endTicks) {
    info_.throttledEndTime = now.AddTicks(*endTicks - now.Ticks());
    due_.push_back([this, done] { Fail(FetchFailureReason::Throttled, done); });
    return;
  }
  // Recorded before sending, so a request that fails counts towards the throttling too. Saving the
  // filtered list also drops attempts older than an hour.
  attempts.push_back(now.Ticks());
  SaveAttempts(attempts);

  HttpRequest request;
  request.url = settings_.url;
  request.timeoutSeconds = settings_.timeoutSeconds;
  request.maxBytes = settings_.maxBytes;
  request.headers["Accept"] = "application/json";
  std::string etag = store_ ? store_->GetString(kEtagKey) : std::string();
  // A 304 answer carries no document, so the ETag is sent only when there is a kept copy to fall
  // back on.
  bool haveDocument = store_ && store_->Has(kDocumentKey);
  if (!etag.empty() && haveDocument) request.headers["If-None-Match"] = etag;
  // The callback works on this object, which must therefore still exist when the answer arrives.
  // haveDocument is captured so that the answer is judged by what was known when the request was
  // built; when true, it also implies a store.
  http_->Send(std::move(request), [this, done, haveDocument](const HttpResponse& response) {
    std::map<std::string, std::string> values;
    if (response.status == 304 && haveDocument) {
      std::string why;
      if (!ReadDocument(store_->GetString(kDocumentKey), &values, &why)) {
        Log::Warning("RemoteConfig: the kept document is unreadable (" + why + ")");
        Fail(FetchFailureReason::Error, done);
        return;
      }
    } else if (response.ok()) {
      std::string why;
      if (!ReadDocument(response.body, &values, &why)) {
        Log::Warning("RemoteConfig: the document from " + RedactUrl(settings_.url) +
                     " is refused: " + why);
        Fail(FetchFailureReason::Error, done);
        return;
      }
      // Stored only after the body was read successfully, so a refused document leaves the last
      // good one in place. The ETag is replaced or removed along with it, since an old tag would
      // describe a different document.
      if (store_) {
        store_->Set(kDocumentKey, response.body);
        auto tag = response.headers.find("etag");
        if (tag != response.headers.end())
          store_->Set(kEtagKey, tag->second);
        else
          store_->Remove(kEtagKey);
      }
    } else {
      Log::Warning("RemoteConfig: fetch from " + RedactUrl(settings_.url) + " failed: " +
                   (response.error.empty() ? "status " + std::to_string(response.status)
                                           : Printable(ShortPrefix(response.error))));
      Fail(FetchFailureReason::Error, done);
      return;
    }
    // From here the fetch has succeeded by either route, but the getters see no change until
    // Activate.
    fetched_ = std::move(values);
    haveFetched_ = true;
    info_.status = LastFetchStatus::Success;
    info_.reason = FetchFailureReason::None;
    info_.throttledEndTime.reset();
    info_.fetchTime = Clock::UtcNow();
    if (store_) store_->Set(kFetchTimeKey, info_.fetchTime->ToIsoString());
    Finish(FetchTaskOutcome::Completed, done);
  });
}

void HttpRemoteConfig::Activate(std::function<void(bool)> done) {
  // Compared before the copy, which would make both maps equal. A second Activate without a new
  // fetch therefore reports false, as does a fetch that brought the same values.
  bool changed = haveFetched_ && fetched_ != activated_;
  if (haveFetched_) activated_ = fetched_;
  due_.push_back([done, changed] {
    if (done) done(changed);
  });
}

std::optional<std::string> HttpRemoteConfig::Raw(const std::string& key) const {
  if (auto it = activated_.find(key); it != activated_.end()) return it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  return std::nullopt;
}

// Conversions as the service defines them: a boolean reads "true"/"false" (any case), "1"/"0",
// and the numbers 1 and 0; an integer reads a whole number, a text of digits or a number with no
// fraction. A key known nowhere reads as false or 0. Anything else does not convert.
std::optional<bool> HttpRemoteConfig::GetBool(const std::string& key) const {
  auto raw = Raw(key);
  if (!raw) return false;
  Json v = ParseJson(*raw);
  if (v.is_boolean()) return v.get<bool>();
  // Covers whole numbers only: 1.0 is parsed as a floating-point number and does not convert, and
  // neither does 2.
  if (v.is_number_integer()) {
    if (v.get<int64_t>() == 1) return true;
    if (v.get<int64_t>() == 0) return false;
    return std::nullopt;
  }
  if (v.is_string()) {
    std::string s = LowerAscii(v.get<std::string>());
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
  }
  return std::nullopt;
}

std::optional<int64_t> HttpRemoteConfig::GetLong(const std::string& key) const {
  auto raw = Raw(key);
  if (!raw) return 0;
  Json v = ParseJson(*raw);
  // Tested first because the JSON library also counts unsigned numbers as integers.
  if (v.is_number_unsigned()) {
    // Above the signed range: kept as its two's-complement bits, as the wire carries them.
    return static_cast<int64_t>(v.get<uint64_t>());
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_float()) {
    double d = v.get<double>();
    // The bound lies just below 2^63, about 9.223e18, so the cast cannot overflow: 3.0 gives 3,
    // while 3.5 does not convert.
    if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.2e18)
      return static_cast<int64_t>(d);
    return std::nullopt;
  }
  if (v.is_string()) return ParseInteger(v.get<std::string>());
  return std::nullopt;
}

// Every value converts here: a text loses its JSON quotes, a number or boolean keeps its JSON
// spelling, such as true, and an unknown key gives an empty text.
std::optional<std::string> HttpRemoteConfig::GetString(const std::string& key) const {
  auto raw = Raw(key);
  if (!raw) return std::string();
  Json v = ParseJson(*raw);
  if (v.is_string()) return v.get<std::string>();
  return v.dump();
}

std::map<std::string, std::string> HttpRemoteConfig::Values() const {
  // Starts from the defaults and lays the activated values over them, the same precedence as Raw.
  std::map<std::string, std::string> out = defaults_;
  for (const auto& [k, v] : activated_) out[k] = v;
  return out;
}

}  // namespace fc::platform
