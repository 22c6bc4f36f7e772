#include "engine/net/curl/CurlHttpClient.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/DownloadFile.h"
#include "engine/net/curl/CurlApi.h"

namespace fc {

namespace {

// What a failed download keeps of the server's answer, for the caller's log.
constexpr size_t kErrorBodyBytes = 64u << 10;
// Bytes read from the socket at once for an answer kept in memory. Such answers may be
// compressed, and one read is decompressed whole before the per-poll bound can pause the
// transfer: at the format's best ratio (about 1000:1) a read this small inflates to about a
// megabyte, a few milliseconds of work.
constexpr long kCompressedReadBytes = 1024;

// Body bytes taken in during the current Poll(), shared by its transfers.
struct PollBudget {
  size_t limit = 0;
  size_t taken = 0;
};

// The library's functions; only called once a transfer set exists, so the library is loaded.
const CurlApi& Curl() { return *LoadCurl(); }

bool Is2xx(long status) { return status >= 200 && status <= 299; }

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// One request on the wire, with everything libcurl points into while it runs.
struct Transfer {
  uint64_t id = 0;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  HttpRequest request;
  HttpClient::Callback callback;
  HttpClient::ProgressCallback progress;
  HttpResponse response;
  DownloadFile file;
  long status = 0;  // of the response being received (redirects pass through several)
  std::string writeError;
  uint64_t maxBytes = 0;  // of the body, in memory or in the file
  PollBudget* budget = nullptr;
  bool paused = false;
  int64_t reported = -1;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy) Curl().easy_cleanup(easy);
    if (headerList) Curl().slist_free_all(headerList);
  }
  bool downloading() const { return !request.downloadPath.empty(); }
};

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  std::string line(data, n);
  if (line.rfind("HTTP/", 0) == 0) {
    // A new response begins (after a redirect or a 100 Continue): only the last one counts.
    t->response.headers.clear();
    size_t space = line.find(' ');
    t->status = space == std::string::npos ? 0 : std::atol(line.c_str() + space + 1);
    return n;
  }
  size_t colon = line.find(':');
  if (colon == std::string::npos || colon == 0) return n;
  std::string name = LowerAscii(Trim(line.substr(0, colon)));
  std::string value = Trim(line.substr(colon + 1));
  auto [it, inserted] = t->response.headers.emplace(name, value);
  if (!inserted) it->second += ", " + value;
  return n;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (!t->writeError.empty()) return 0;
  if (t->budget && t->budget->taken >= t->budget->limit) {
    // Unconsumed: libcurl keeps these bytes and hands them over again once unpaused.
    t->paused = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  if (t->budget) t->budget->taken += n;
  if (t->downloading()) {
    if (Is2xx(t->status)) {
      if (static_cast<uint64_t>(t->file.written()) + n > t->maxBytes) {
        t->writeError = "download larger than " + std::to_string(t->maxBytes) + " bytes";
        return 0;
      }
      if (!t->file.Write(data, n, &t->writeError)) return 0;  // aborts with a write error
    } else if (t->response.body.size() < kErrorBodyBytes) {
      t->response.body.append(data, std::min(n, kErrorBodyBytes - t->response.body.size()));
    }
    return n;
  }
  if (t->response.body.size() + n > t->maxBytes) {
    t->writeError = "response body larger than " + std::to_string(t->maxBytes) + " bytes";
    return 0;
  }
  t->response.body.append(data, n);
  return n;
}

}  // namespace

struct CurlHttpClient::Impl {
  // Something to hand to the caller on the next Poll(): a progress report or a completion.
  struct Event {
    uint64_t id = 0;
    bool completion = false;
    std::function<void()> run;
    uint64_t seq = 0;
  };

  Options options;
  CURLM* multi = nullptr;
  bool unavailable = false;  // the library or the transfer set could not be had: said once
  std::unordered_map<uint64_t, std::unique_ptr<Transfer>> transfers;
  std::deque<Event> events;
  uint64_t nextId = 1;
  uint64_t nextSeq = 1;
  bool polling = false;
  PollBudget budget;
  size_t bytesLastPoll = 0;

  void Queue(uint64_t id, bool completion, std::function<void()> run) {
    events.push_back({id, completion, std::move(run), nextSeq++});
  }

  void Reject(uint64_t id, const HttpRequest& request, HttpClient::Callback callback,
              const std::string& reason) {
    Log::Warningf("http: {} {} rejected: {}", Printable(request.method),
                  Printable(RedactUrl(request.url)), reason);
    HttpResponse response;
    response.error = reason;
    Queue(id, true, [cb = std::move(callback), response] {
      if (cb) cb(response);
    });
  }

  // Sets up the easy handle; returns the reason when libcurl refuses an option.
  std::string Configure(Transfer& t) {
    CURL* e = t.easy;
    const HttpRequest& r = t.request;
    auto timeoutMs = static_cast<long>(std::lround(EffectiveTimeout(r.timeoutSeconds) * 1000));
    CURLcode c = CURLE_OK;
    auto set = [&c](CURLcode result) {
      if (c == CURLE_OK) c = result;
    };
    set(Curl().easy_setopt(e, CURLOPT_URL, r.url.c_str()));
    set(Curl().easy_setopt(e, CURLOPT_PRIVATE, &t));
    set(Curl().easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer));
    set(Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
    set(Curl().easy_setopt(e, CURLOPT_USERAGENT, options.userAgent.c_str()));
    set(Curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L));
    set(Curl().easy_setopt(e, CURLOPT_MAXREDIRS, options.maxRedirects));
    // A redirect must not lead a request off the web either (file://, smb://, …).
    set(Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(Curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    set(Curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs));
    set(Curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader));
    set(Curl().easy_setopt(e, CURLOPT_HEADERDATA, &t));
    set(Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody));
    set(Curl().easy_setopt(e, CURLOPT_WRITEDATA, &t));
    // Compressed answers are welcome in memory; a download stores exactly what was sent and
    // its progress total matches the Content-Length.
    if (!t.downloading()) {
      set(Curl().easy_setopt(e, CURLOPT_ACCEPT_ENCODING, ""));
      set(Curl().easy_setopt(e, CURLOPT_BUFFERSIZE, kCompressedReadBytes));
    } else {
      // A declared length over the limit fails before any byte is written.
      set(Curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBytes)));
    }

    if (r.method == "GET") {
      set(Curl().easy_setopt(e, CURLOPT_HTTPGET, 1L));
    } else if (r.method == "HEAD") {
      set(Curl().easy_setopt(e, CURLOPT_NOBODY, 1L));
    } else {
      if (r.method == "POST") {
        set(Curl().easy_setopt(e, CURLOPT_POST, 1L));
      } else {
        set(Curl().easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str()));
      }
      if (r.method == "POST" || !r.body.empty()) {
        // The body lives in the transfer, which outlives the easy handle's use of it.
        set(Curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                               static_cast<curl_off_t>(r.body.size())));
        set(Curl().easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data()));
      }
    }

    bool hasExpect = false;
    for (auto& [name, value] : r.headers) {
      if (LowerAscii(name) == "expect") hasExpect = true;
      // "Name:" alone would delete a header in libcurl; "Name;" sends it empty.
      std::string line = value.empty() ? name + ";" : name + ": " + value;
      t.headerList = Curl().slist_append(t.headerList, line.c_str());
    }
    // No 100-continue round trip before a body: servers answer it inconsistently and it only
    // adds latency for the small bodies the game sends.
    if (!hasExpect) t.headerList = Curl().slist_append(t.headerList, "Expect:");
    set(Curl().easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList));
    return c == CURLE_OK ? std::string() : Curl().easy_strerror(c);
  }

  // Builds the answer of a finished transfer and queues its completion.
  void Finish(std::unique_ptr<Transfer> t, CURLcode code) {
    HttpResponse& response = t->response;
    // A limit broken while libcurl flushed kept bytes may not surface as a transfer error.
    if (code == CURLE_OK && !t->writeError.empty()) code = CURLE_WRITE_ERROR;
    if (code == CURLE_OK) {
      long status = 0;
      Curl().easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
      response.status = static_cast<int>(status);
      if (t->downloading()) {
        if (Is2xx(status)) {
          if (!t->file.Commit(&response.error))
            Log::Warningf("http: download of {} failed: {}", RedactUrl(t->request.url),
                          response.error);
        } else {
          t->file.Discard();
        }
      }
    } else {
      // No complete answer: a partial body or a half-read header set is not something to act on.
      response.status = 0;
      response.body.clear();
      response.headers.clear();
      if (!t->writeError.empty()) {
        response.error = t->writeError;
      } else {
        response.error = Curl().easy_strerror(code);
        if (t->errorBuffer[0] != '\0') response.error += std::string(": ") + t->errorBuffer;
      }
      t->file.Discard();
      Log::Warningf("http: {} {} failed: {}", t->request.method, RedactUrl(t->request.url),
                    response.error);
    }
    Queue(t->id, true, [cb = std::move(t->callback), r = std::move(response)] {
      if (cb) cb(r);
    });
  }

  void QueueProgress(Transfer& t) {
    if (!t.progress || !t.file.open()) return;
    int64_t received = t.file.written();
    if (received == t.reported) return;
    t.reported = received;
    curl_off_t length = -1;
    if (Curl().easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
      length = -1;
    int64_t total = length < 0 ? -1 : static_cast<int64_t>(length);
    Queue(t.id, false, [cb = t.progress, received, total] { cb(received, total); });
  }

  void Remove(Transfer& t) { Curl().multi_remove_handle(multi, t.easy); }

  // The transfer set, made with the library on the first request.
  bool EnsureMulti() {
    if (multi || unavailable) return multi != nullptr;
    std::string why;
    if (!LoadCurl(&why)) {
      Log::Errorf("http: {}; every request will fail", why);
    } else if (!(multi = Curl().multi_init())) {
      Log::Error("http: cannot create the transfer set; every request will fail");
    }
    unavailable = !multi;
    return multi != nullptr;
  }
};

CurlHttpClient::CurlHttpClient() : CurlHttpClient(Options{}) {}

CurlHttpClient::CurlHttpClient(Options options) : impl_(std::make_unique<Impl>()) {
  // The library is loaded by the first request (or by Preload), not here: the client is made
  // at start-up, before the first picture, and many runs never send anything.
  impl_->options = std::move(options);
}

void CurlHttpClient::Preload() { LoadCurl(); }

CurlHttpClient::~CurlHttpClient() {
  for (auto& [id, t] : impl_->transfers) impl_->Remove(*t);
  impl_->transfers.clear();
  if (impl_->multi) Curl().multi_cleanup(impl_->multi);
}

uint64_t CurlHttpClient::Start(HttpRequest request, Callback callback, ProgressCallback progress) {
  Impl& m = *impl_;
  uint64_t id = m.nextId++;
  if (!m.EnsureMulti()) {
    m.Reject(id, request, std::move(callback), "the network library is not available");
    return id;
  }
  if (std::string reason = CheckRequest(request); !reason.empty()) {
    m.Reject(id, request, std::move(callback), reason);
    return id;
  }

  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->request = std::move(request);
  t->callback = std::move(callback);
  t->progress = std::move(progress);
  t->maxBytes = t->request.maxBytes ? t->request.maxBytes
                : t->downloading()  ? m.options.maxDownloadBytes
                                    : m.options.maxBodyBytes;
  t->budget = &m.budget;
  t->easy = Curl().easy_init();
  std::string reason;
  if (!t->easy) reason = "cannot create a transfer";
  if (reason.empty()) reason = m.Configure(*t);
  if (reason.empty() && t->downloading()) t->file.Open(t->request.downloadPath, &reason);
  if (reason.empty()) {
    CURLMcode mc = Curl().multi_add_handle(m.multi, t->easy);
    if (mc != CURLM_OK) reason = Curl().multi_strerror(mc);
  }
  if (!reason.empty()) {
    m.Reject(id, t->request, std::move(t->callback), reason);
    return id;
  }
  m.transfers.emplace(id, std::move(t));
  return id;
}

void CurlHttpClient::Cancel(uint64_t id) {
  Impl& m = *impl_;
  if (auto it = m.transfers.find(id); it != m.transfers.end()) {
    m.Remove(*it->second);
    m.transfers.erase(it);  // the download's temporary file goes with it
  }
  std::erase_if(m.events, [id](const Impl::Event& e) { return e.id == id; });
}

void CurlHttpClient::Poll() {
  Impl& m = *impl_;
  if (m.polling) {
    Log::Warning("http: Poll called from inside a callback; ignored");
    return;
  }
  m.polling = true;

  m.budget.limit = std::max<size_t>(1, m.options.bytesPerPoll);
  m.budget.taken = 0;
  if (m.multi && !m.transfers.empty()) {
    // Transfers paused by the last Poll's bound go on (libcurl may hand over what it kept at
    // once, within this Poll's bound).
    std::vector<std::pair<uint64_t, CURLcode>> failed;
    for (auto& [id, t] : m.transfers) {
      if (!t->paused) continue;
      t->paused = false;
      // What libcurl hands over here may already break a limit; the transfer then ends.
      CURLcode code = Curl().easy_pause(t->easy, CURLPAUSE_CONT);
      if (code != CURLE_OK || !t->writeError.empty())
        failed.emplace_back(id, code != CURLE_OK ? code : CURLE_WRITE_ERROR);
    }
    for (auto [id, code] : failed) {
      auto it = m.transfers.find(id);
      std::unique_ptr<Transfer> t = std::move(it->second);
      m.transfers.erase(it);
      m.Remove(*t);
      m.Finish(std::move(t), code);
    }
    int running = 0;
    CURLMcode mc = Curl().multi_perform(m.multi, &running);
    if (mc != CURLM_OK) Log::Errorf("http: transfer step failed: {}", Curl().multi_strerror(mc));

    // Progress first, so a finished download reports its last bytes before it completes.
    for (auto& [id, t] : m.transfers) m.QueueProgress(*t);

    int left = 0;
    while (CURLMsg* msg = Curl().multi_info_read(m.multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* raw = nullptr;
      Curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
      CURLcode code = msg->data.result;  // msg is invalid once the handle is removed
      auto it = raw ? m.transfers.find(raw->id) : m.transfers.end();
      if (it == m.transfers.end()) {
        Curl().multi_remove_handle(m.multi, msg->easy_handle);
        continue;
      }
      std::unique_ptr<Transfer> t = std::move(it->second);
      m.transfers.erase(it);
      m.Remove(*t);
      m.Finish(std::move(t), code);
    }
  }

  m.bytesLastPoll = m.budget.taken;

  // Only what is queued now: anything a callback starts is delivered by the next Poll().
  const uint64_t end = m.nextSeq;
  while (!m.events.empty() && m.events.front().seq < end) {
    Impl::Event e = std::move(m.events.front());
    m.events.pop_front();
    try {
      e.run();
    } catch (const std::exception& ex) {
      Log::Errorf("http: a callback failed: {}", ex.what());
    } catch (...) {
      Log::Error("http: a callback failed");
    }
  }
  m.polling = false;
}

size_t CurlHttpClient::pending() const {
  size_t queued = std::count_if(impl_->events.begin(), impl_->events.end(),
                                [](const Impl::Event& e) { return e.completion; });
  return impl_->transfers.size() + queued;
}

size_t CurlHttpClient::bytesLastPoll() const { return impl_->bytesLastPoll; }

void CurlHttpClient::WaitForActivity(int timeoutMs) {
  Impl& m = *impl_;
  if (!m.multi || m.transfers.empty() || !m.events.empty()) return;
  for (auto& [id, t] : m.transfers)
    if (t->paused) return;  // waits for the next Poll, not for the network
  int fds = 0;
  Curl().multi_poll(m.multi, nullptr, 0, std::max(0, timeoutMs), &fds);
}

}  // namespace fc
