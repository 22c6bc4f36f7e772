// Asynchronous web requests (GET, POST with a JSON body, download into a file), pumped from the
// main thread: Poll() runs once a frame and is the only place callbacks are invoked.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace fc {

struct HttpResponse {
  // 0 when no HTTP answer arrived (refused, DNS failure, timeout, bad request…).
  int status = 0;
  // For a download the body went to the file; only a failed download keeps the server's answer
  // here (capped), so the caller can log why.
  std::string body;
  // Empty whenever an HTTP answer arrived, whatever its status (a 404 is a transport success);
  // otherwise a readable reason.
  std::string error;
  // Header names are lower-cased (they are case-insensitive on the wire); repeated headers are
  // joined with ", ". Only the final response's headers are kept when redirects were followed.
  std::map<std::string, std::string> headers;

  bool ok() const { return error.empty() && status >= 200 && status <= 299; }
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::map<std::string, std::string> headers;
  std::string body;
  // Whole-transfer limit. Zero, negative or not finite means the default of 30 s: a request
  // that can wait forever would keep pending() above zero forever.
  double timeoutSeconds = 30;
  // When set, the body is streamed into this file (see HttpClient::Download).
  std::string downloadPath;
  // The largest body this caller accepts: decoded bytes kept in memory, or bytes written to the
  // download's file. A larger answer fails the request. 0: the client's default for its kind.
  uint64_t maxBytes = 0;
};

class HttpClient {
 public:
  using Callback = std::function<void(const HttpResponse&)>;
  // (bytes received so far, total bytes or -1 when the server did not say)
  using ProgressCallback = std::function<void(int64_t received, int64_t total)>;

  virtual ~HttpClient() = default;

  // Starts a request and returns its id (never 0). The callback runs exactly once, inside a
  // later Poll(), unless the request is cancelled first; it never runs inside Send, even for a
  // request rejected at once, so callers never see re-entrant completions.
  uint64_t Send(HttpRequest request, Callback callback);
  uint64_t Send(HttpRequest request, Callback callback, ProgressCallback progress);

  uint64_t Get(const std::string& url, Callback callback);
  // Sets Content-Type: application/json unless `headers` already names a Content-Type (in any
  // case), so a caller can add a charset.
  uint64_t PostJson(const std::string& url, const std::string& jsonBody,
                    const std::map<std::string, std::string>& headers, Callback callback);
  // Streams the body into a temporary file beside `filePath` and renames it into place only on
  // a 2xx answer; any failure or cancel removes the temporary file and leaves an existing
  // `filePath` untouched. Missing parent folders are created.
  uint64_t Download(const std::string& url, const std::string& filePath, Callback callback,
                    ProgressCallback progress = {});

  // Drops a request: its callback will not run and a download leaves no file. Unknown or
  // finished ids are ignored.
  virtual void Cancel(uint64_t id) = 0;
  // Advances the transfers without blocking and delivers progress and completions. A Poll()
  // from inside a callback is ignored (logged): the outer one is still delivering.
  virtual void Poll() = 0;
  // Requests started and not yet delivered or cancelled.
  virtual size_t pending() const = 0;

 protected:
  virtual uint64_t Start(HttpRequest request, Callback callback, ProgressCallback progress) = 0;
};

// Checks what a request carries before it reaches the wire: an http(s) URL without spaces or
// control characters, a method made of token characters, header names that are tokens and
// values without line breaks (which would let a value inject headers). Returns the reason, or
// an empty string when the request is sound.
std::string CheckRequest(const HttpRequest& request);

// The URL as it may appear in a log: without user info, query or fragment, which is where
// tokens and keys travel.
std::string RedactUrl(const std::string& url);

// The text with control characters replaced by '?', so a value from outside cannot break or
// forge lines of the log.
std::string Printable(std::string text);

// Lower-cases ASCII letters (header names).
std::string LowerAscii(std::string text);

// The effective timeout in seconds (see HttpRequest::timeoutSeconds).
double EffectiveTimeout(double timeoutSeconds);

}  // namespace fc
