/*
 * The parts of an HTTP client that do not depend on how requests travel: checks on a request, text
 * helpers for logs and errors, and the convenience calls. Send, Get, PostJson and Download each
 * fill in an HttpRequest and pass it to the virtual Start, which returns the id. None of them
 * validates; that is left to Start, which can call CheckRequest.
 */
#include "engine/net/HttpClient.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace fc {

namespace {

constexpr double kDefaultTimeoutSeconds = 30;

// The characters HTTP allows in a method or a header name.
bool IsTokenChar(unsigned char c) {
  // strchr also finds the terminating null of its string, so a zero byte has to be excluded first.
  return std::isalnum(c) || (c != 0 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

bool IsToken(const std::string& text) {
  if (text.empty()) return false;
  for (unsigned char c : text)
    if (!IsTokenChar(c)) return false;
  return true;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  // Only the text is lowered, so the prefix must be given in lower case.
  return text.size() >= prefix.size() && LowerAscii(text.substr(0, prefix.size())) == prefix;
}

}  // namespace

std::string Printable(std::string text) {
  // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
  // replaced, which would spoil UTF-8 text.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return text;
}

std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

double EffectiveTimeout(double timeoutSeconds) {
  // NaN, infinity, zero and negative values all fall back to the default.
  if (!std::isfinite(timeoutSeconds) || timeoutSeconds <= 0) return kDefaultTimeoutSeconds;
  return timeoutSeconds;
}

// Returns the reason for refusing the request, or an empty string when it passes. The first
// failing check decides.
std::string CheckRequest(const HttpRequest& request) {
  if (!IsToken(request.method)) return "invalid method \"" + Printable(request.method) + "\"";
  if (request.url.empty()) return "empty url";
  for (unsigned char c : request.url)
    if (c <= 0x20 || c == 0x7f) return "invalid character in url";
  // Only the web: a URL from configuration must never reach file://, ftp:// and the rest.
  if (!StartsWithNoCase(request.url, "http://") && !StartsWithNoCase(request.url, "https://"))
    return "unsupported url scheme (only http and https)";
  size_t hostStart = request.url.find("://") + 3;
  size_t hostEnd = request.url.find_first_of("/?#", hostStart);
  if (hostEnd == hostStart || hostStart == request.url.size()) return "url has no host";
  for (auto& [name, value] : request.headers) {
    if (!IsToken(name)) return "invalid header name \"" + Printable(name) + "\"";
    // A line break would end the header early and turn the rest of the value into a header of its
    // own.
    for (unsigned char c : value)
      if (c == '\r' || c == '\n' || c == '\0')
        return "invalid character in header \"" + name + "\"";
  }
  return {};
}

std::string RedactUrl(const std::string& url) {
  std::string out = url.substr(0, url.find_first_of("?#"));
  auto scheme = out.find("://");
  size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
  auto pathStart = out.find('/', hostStart);
  auto at = out.rfind('@', pathStart == std::string::npos ? std::string::npos : pathStart);
  if (at != std::string::npos && at >= hostStart) out.erase(hostStart, at + 1 - hostStart);
  return out;
}

uint64_t HttpClient::Send(HttpRequest request, Callback callback) {
  return Start(std::move(request), std::move(callback), {});
}

uint64_t HttpClient::Send(HttpRequest request, Callback callback, ProgressCallback progress) {
  return Start(std::move(request), std::move(callback), std::move(progress));
}

uint64_t HttpClient::Get(const std::string& url, Callback callback) {
  HttpRequest request;
  request.url = url;
  return Start(std::move(request), std::move(callback), {});
}

uint64_t HttpClient::PostJson(const std::string& url, const std::string& jsonBody,
                              const std::map<std::string, std::string>& headers,
                              Callback callback) {
  HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.body = jsonBody;
  request.headers = headers;
  bool hasType = false;
  // Header names ignore case but the map does not, so a plain lookup would miss "content-type" and
  // a second type would be added beside the caller's.
  for (auto& [name, value] : headers)
    if (LowerAscii(name) == "content-type") hasType = true;
  if (!hasType) request.headers["Content-Type"] = "application/json";
  return Start(std::move(request), std::move(callback), {});
}

uint64_t HttpClient::Download(const std::string& url, const std::string& filePath,
                              Callback callback, ProgressCallback progress) {
  HttpRequest request;
  request.url = url;
  request.downloadPath = filePath;
  return Start(std::move(request), std::move(callback), std::move(progress));
}

}  // namespace fc
