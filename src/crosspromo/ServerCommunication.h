// The client of the cross-promotion server. Each operation takes a success action (the parsed
// answer) and a failure action (an error text); transfers complete in the web client's Poll on
// the main thread. The server's address is the setting ISCONST.General.SERVER_API_URL_FORMAT:
// its base URL, "/" and the placeholder "{0}" for the operation's path. Left empty, it is the
// service host's cross-promotion API ("<ServicesUrl>/crosspromo/{0}") when a service host is
// set, else empty: then no request is made and no action runs.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "src/crosspromo/CrossPromoData.h"

namespace game {

struct ServerConfig {
  static constexpr const char* API_GET_CROSS_VERSION = "version";
  static constexpr const char* API_GET_CROSS_INFO = "crossApps";
};

class ServerCommunication {
 public:
  template <class T>
  using Success = std::function<void(const T&)>;
  using Failure = std::function<void(const std::string&)>;

  // GET crossApps?package_name=<this app>&operation=0
  void GetTelvarCrossData(Success<CrossPromoServerResponse> onSuccess, Failure onFail);
  // POST crossApps with {"package_name": <this app>, "operation": 0}
  void PostTelvarCrossData(Success<CrossPromoServerResponse> onSuccess, Failure onFail);
  void GetCrossAdVersion(Success<CrossPromoVersionData> onSuccess, Failure onFail);
  void GetCrossAdData(Success<std::vector<CrossPromoData>> onSuccess, Failure onFail);

  // The URL format in use (see above).
  static std::string UrlFormat();
  // Whether a server is configured (and a web client is there to reach it).
  static bool Configured();
  // The format with its placeholder replaced by `path`.
  static std::string ApiUrl(const std::string& format, const std::string& path);
  // Query-component escaping of everything but unreserved characters.
  static std::string EscapeQuery(const std::string& text);

 private:
  using TextAction = std::function<void(const std::string& body)>;
  // GET, or POST with `body` as JSON. `onText` receives an answered 2xx body.
  void SendRequest(const std::string& url, std::optional<std::string> body, TextAction onText,
                   Failure onFail);
  // Parses the body into T; a text that is not JSON runs neither action (logged).
  template <class T>
  static TextAction ParseResponse(Success<T> onSuccess);
};

}  // namespace game
