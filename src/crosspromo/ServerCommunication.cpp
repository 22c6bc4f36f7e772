/*
 * Builds the cross-promotion requests, sends them through the web client and hands back typed
 * answers. Each operation forms its URL with ApiUrl and wraps the caller's success action with
 * ParseResponse, and SendRequest joins the two. A failed transfer or HTTP status goes to the
 * failure action. Callers must not count on one of the two actions running: a missing
 * configuration or a body that is not JSON ends in a log line alone.
 */
#include "src/crosspromo/ServerCommunication.h"

#include <cctype>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "src/services/ISCONST.h"
#include "src/shell/ShellSettings.h"
#include "src/util/GameContext.h"

namespace game {

namespace {

std::string Format() { return ServerCommunication::UrlFormat(); }

std::string QueryForThisApp() {
  return "?package_name=" + ServerCommunication::EscapeQuery(ISCONST::Get().General.PackageName) +
         "&operation=0";
}

}  // namespace

std::string ServerCommunication::UrlFormat() {
  const std::string& setting = ISCONST::Get().General.SERVER_API_URL_FORMAT;
  if (!setting.empty()) return setting;
  // Without a deployment address, the service host's cross-promotion API when there is one.
  return ShellSettings::Current().ServiceUrl("crosspromo/{0}");
}

bool ServerCommunication::Configured() {
  // The same two conditions SendRequest checks, so a caller can learn beforehand that a request
  // would be dropped.
  return !Format().empty() && Context().host.http != nullptr;
}

std::string ServerCommunication::ApiUrl(const std::string& format, const std::string& path) {
  std::string url = format;
  const size_t at = url.find("{0}");
  // Replaces the first placeholder only and inserts `path` unescaped: "crosspromo/{0}" with
  // "version" gives "crosspromo/version". A format without a placeholder comes back unchanged.
  if (at != std::string::npos) url.replace(at, 3, path);
  return url;
}

std::string ServerCommunication::EscapeQuery(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // Read as unsigned char because isalnum is undefined for negative values, and so that the shift
  // below yields an index from 0 to 15. A slash, 0x2F, splits into 2 and 15 and becomes "%2F".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

template <class T>
ServerCommunication::TextAction ServerCommunication::ParseResponse(Success<T> onSuccess) {
  return [onSuccess = std::move(onSuccess)](const std::string& body) {
    std::string error;
    const nlohmann::json doc = fc::ParseJson(body, &error);
    if (doc.is_discarded()) {
      // Neither action runs: the answer is no answer of this server.
      fc::Log::Error("ServerCommunication: the answer is not JSON (" + error + ")");
      return;
    }
    T result;
    // T selects the FromJson overload. Valid JSON of the wrong shape, such as a bare 5, still
    // counts as success and delivers a default record.
    FromJson(doc, result);
    if (onSuccess) onSuccess(result);
  };
}

void ServerCommunication::SendRequest(const std::string& url, std::optional<std::string> body,
                                      TextAction onText, Failure onFail) {
  fc::HttpClient* http = Context().host.http;
  // The format is tested again here because the URL alone does not show it: with an empty format,
  // GetTelvarCrossData would still pass its query string.
  if (Format().empty() || !http) {
    fc::Log::Info("ServerCommunication: no cross-promotion server is configured");
    return;
  }
  fc::HttpRequest request;
  request.url = url;
  if (body) {
    request.method = "POST";
    request.body = *body;
    request.headers["Content-Type"] = "application/json";
  }
  http->Send(std::move(request), [onText = std::move(onText),
                                  onFail = std::move(onFail)](const fc::HttpResponse& r) {
    if (!r.ok()) {
      // The client's own error text is preferred; without one the status is reported, for example
      // "HTTP 404".
      const std::string error = !r.error.empty() ? r.error : "HTTP " + std::to_string(r.status);
      fc::Log::Error(error);
      if (onFail) onFail(error);
      return;
    }
    fc::Log::Info(fc::ShortPrefix(fc::Printable(r.body), 1024));
    // Called without a null check, so `onText` must hold a function, as the result of
    // ParseResponse does.
    onText(r.body);
  });
}

void ServerCommunication::GetTelvarCrossData(Success<CrossPromoServerResponse> onSuccess,
                                             Failure onFail) {
  // The query goes at the very end of the URL, after any text that follows the placeholder in the
  // format.
  SendRequest(ApiUrl(Format(), ServerConfig::API_GET_CROSS_INFO) + QueryForThisApp(), std::nullopt,
              ParseResponse(std::move(onSuccess)), std::move(onFail));
}

void ServerCommunication::PostTelvarCrossData(Success<CrossPromoServerResponse> onSuccess,
                                              Failure onFail) {
  CrossPostData post{ISCONST::Get().General.PackageName, 0};
  SendRequest(ApiUrl(Format(), ServerConfig::API_GET_CROSS_INFO), ToJson(post).dump(),
              ParseResponse(std::move(onSuccess)), std::move(onFail));
}

void ServerCommunication::GetCrossAdVersion(Success<CrossPromoVersionData> onSuccess,
                                            Failure onFail) {
  SendRequest(ApiUrl(Format(), ServerConfig::API_GET_CROSS_VERSION), std::nullopt,
              ParseResponse(std::move(onSuccess)), std::move(onFail));
}

void ServerCommunication::GetCrossAdData(Success<std::vector<CrossPromoData>> onSuccess,
                                         Failure onFail) {
  // Same path as GetTelvarCrossData but without a query, and the answer is read as a bare array;
  // an object with "success" and "data" would read as an empty list.
  SendRequest(ApiUrl(Format(), ServerConfig::API_GET_CROSS_INFO), std::nullopt,
              ParseResponse(std::move(onSuccess)), std::move(onFail));
}

}  // namespace game
