// The refresh of a sheet-data asset from the sheet-export service.
#include <chrono>
#include <thread>

#include "engine/core/JsonText.h"
#include "engine/net/HttpClient.h"
#include "src/data/rsd/RSDAsset.h"

namespace game {

namespace {

// Percent-encodes everything but the unreserved characters, as a query value needs.
std::string EscapeDataString(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string WithSlash(const std::string& base) {
  if (!base.empty() && base.back() == '/') return base;
  return base + "/";
}

void RemoveAll(std::string& text, const std::string& piece) {
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at))
    text.erase(at, piece.size());
}

// An answer counts as the service's data only when the transfer worked and the service said
// so: an error page (404, 500 …) is not sheet data and must never replace the cached text.
std::string FailureOf(const fc::HttpResponse& r) {
  if (!r.error.empty()) return r.error;
  if (r.status < 200 || r.status > 299) return "HTTP " + std::to_string(r.status);
  return {};
}

}  // namespace

// The spreadsheet id is escaped like the request data: it is a setting, but one that must not be
// able to add parameters to the query.
std::string RSDAsset::SheetsAddress(const std::string& serverURL, const std::string& spreadsheetId,
                                    const std::string& requestData) {
  return WithSlash(serverURL) + "getSheets?spreadsheetId=" + EscapeDataString(spreadsheetId) +
         "&requestData=" + EscapeDataString(requestData);
}

std::string RSDAsset::SheetAddress(const std::string& serverURL, const std::string& spreadsheetId,
                                   const std::string& sheetName) {
  return WithSlash(serverURL) + "getData?spreadsheetId=" + EscapeDataString(spreadsheetId) +
         "&sheetName=" + EscapeDataString(sheetName);
}

std::string RSDAsset::RequestData() const {
  std::string out;
  for (size_t i = 0; i < _sheets.size(); ++i) {
    if (i) out += ',';
    out += _sheets[i].SheetName() + ":" + DimensionName(_sheets[i].MajorDimension());
  }
  return out;
}

bool RSDAsset::PullData(bool cache, bool deserialize, std::function<void(bool)> onCompleted) {
  fc::Log::Info(std::string("[RSDAsset] PullData : ") + (cache ? "Cache" : "Do not cache") + ", " +
                (deserialize ? "Deserialize" : "Do not deserialize"));
  if (!_http) {
    fc::Log::Error("[RSDAsset] PullData : no HTTP client is set");
    return false;
  }
  if (_serverURL.empty()) {
    fc::Log::Error("[RSDAsset] PullData : _serverURL is empty");
    return false;
  }
  const std::string address = SheetsAddress(_serverURL, _spreadsheetId, RequestData());
  // The query carries the spreadsheet id, which can be all it takes to read a shared sheet, so
  // the log shows the address without it.
  const std::string shown = fc::RedactUrl(address);
  const bool async = _hasParent;
  const char* tag =
      async ? "[RSDFetchRequestAsync] RequestCoroutine : " : "[RSDFetchRequestSync] FetchSheet : ";
  fc::Log::Info(std::string(tag) + "'" + shown + "' ...");

  std::weak_ptr<bool> alive = _alive;
  auto done = std::make_shared<bool>(false);
  fc::Ref<fc::GameObject> owner = _parent;
  auto complete = [this, alive, done, owner, async, tag, cache, deserialize,
                   onCompleted](const fc::HttpResponse& response) {
    *done = true;
    auto a = alive.lock();
    if (!a || !*a) return;
    // An asynchronous refresh lives as long as its owner, like any routine.
    if (async && !owner) return;
    std::string failure = FailureOf(response);
    if (!failure.empty()) {
      fc::Log::Error(std::string(tag) + "Server returned '" + failure + "'");
      OnFetched(false, "{}", cache, deserialize, onCompleted);
    } else {
      OnFetched(true, response.body, cache, deserialize, onCompleted);
    }
  };
  _http->Get(address, complete);
  if (async) return true;

  // Waited for in place: pump the client until this answer arrives. The deadline covers a Poll
  // that cannot deliver (called from inside another request's callback).
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration<double>(fc::EffectiveTimeout(0) + 5.0);
  while (!*done) {
    _http->Poll();
    if (*done || _http->pending() == 0) break;
    if (std::chrono::steady_clock::now() > deadline) {
      fc::Log::Error(std::string(tag) + "Server returned 'no answer in time'");
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void RSDAsset::OnFetched(bool success, std::string text, bool cache, bool deserialize,
                         const std::function<void(bool)>& onCompleted) {
  fc::Log::Info(std::string("Fetch Data Success: ") + (success ? "true" : "false") + " " +
                fc::ShortPrefix(text));
  RemoveAll(text, "!A1:Z1000");
  if (success) {
    // Only sheet data may become the cached text; anything else would break the next load.
    std::vector<std::string> names;
    for (const auto& s : _sheets) names.push_back(s.SheetName());
    std::string bad = RSDSerializerDefaultLit::CheckShape(text, names);
    if (!bad.empty()) {
      fc::Log::Error("[RSDAsset] PullData : the answer is not sheet data: " + bad);
      success = false;
    }
  }
  if (success) {
    if (cache) _cachedJsonData = text;
    if (deserialize) success = DeserializeData(text);
  }
  if (onCompleted) onCompleted(success);
}

}  // namespace game
