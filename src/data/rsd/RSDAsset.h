// A sheet-data asset: which sheets it holds and their row types, the JSON text of those sheets,
// and, once parsed, the typed rows. It can also refresh its text from the sheet-export service.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "src/data/rsd/RSDSerializer.h"
#include "src/data/rsd/RSDSheetDesc.h"

namespace fc {
class HttpClient;
}

namespace game {

class RSDAsset {
 public:
  RSDAsset();
  ~RSDAsset();
  RSDAsset(const RSDAsset&) = delete;
  RSDAsset& operator=(const RSDAsset&) = delete;

  // The shipped asset "data/<name>" from the assets folder; null (logged) when it is missing or
  // not an asset. The asset file is an object with "_serverURL", "_spreadsheetId", "_sheets"
  // (objects with "_sheetName", "_targetClass", "_majorDimension") and "_cachedJsonData", the
  // JSON text of the sheets (an embedded object is accepted too and stands for its text).
  static std::shared_ptr<RSDAsset> Load(const std::string& name);
  static std::shared_ptr<RSDAsset> FromText(const std::string& assetText, const std::string& name,
                                            std::string* error = nullptr);
  // The same from the asset's parsed text.
  static std::shared_ptr<RSDAsset> FromJson(const nlohmann::json& root, const std::string& name,
                                            std::string* error = nullptr);

  const std::string& Name() const { return _name; }
  const std::string& ServerURL() const { return _serverURL; }
  void SetServerURL(std::string url) { _serverURL = std::move(url); }
  const std::string& SpreadsheetId() const { return _spreadsheetId; }
  void SetSpreadsheetId(std::string id) { _spreadsheetId = std::move(id); }
  const std::vector<RSDSheetDesc>& Sheets() const { return _sheets; }
  void SetSheets(std::vector<RSDSheetDesc> sheets) { _sheets = std::move(sheets); }
  const std::string& CachedJsonData() const { return _cachedJsonData; }
  void SetCachedJsonData(std::string text) { _cachedJsonData = std::move(text); }
  // The client a refresh uses; it must outlive the asset's requests.
  void SetHttpClient(fc::HttpClient* client) { _http = client; }

  // Keeps both; a null serializer becomes the default parser. Then parses the cached text.
  bool Init(fc::GameObject* parent, std::shared_ptr<IRSDSerializer> serializer);
  // False, keeping earlier rows, for an empty text, a missing parser or a rejected text.
  bool DeserializeData(const std::string& data);
  bool HasData() const { return _cachedData.has_value(); }
  // Whether the parsed data holds that sheet (no message either way).
  bool HasSheet(const std::string& sheet) const { return _cachedData && _cachedData->count(sheet); }

  template <class T>
  std::vector<std::shared_ptr<T>> GetSheet(const std::string& sheet) const;
  template <class T>
  std::shared_ptr<T> GetFromSheet(int index, const std::string& sheet) const;
  template <class T>
  std::shared_ptr<T> GetFromSheet(const std::string& id, const std::string& sheet) const;

  // The refresh from the sheet-export service; returns whether the request was started.
  bool PullData(bool cache, bool deserialize, std::function<void(bool)> onCompleted);
  bool PullData(std::function<void(bool)> onCompleted) {
    return PullData(false, true, std::move(onCompleted));
  }
  bool PullDataAndCache() { return PullData(true, false, nullptr); }
  bool PullDataCacheAndDeserialize() { return PullData(true, true, nullptr); }

  // Addresses of the service: every sheet at once, or one sheet by name.
  static std::string SheetsAddress(const std::string& serverURL, const std::string& spreadsheetId,
                                   const std::string& requestData);
  static std::string SheetAddress(const std::string& serverURL, const std::string& spreadsheetId,
                                  const std::string& sheetName);
  // "name:Dimension" for every sheet, joined by ",".
  std::string RequestData() const;

 private:
  // The sheet's rows, or null: without a message when nothing is parsed, with the warning of
  // `operation` when the sheet is missing.
  const RSDRowMap* FindSheet(const std::string& sheet, const char* operation) const;
  static void LogNotRowType(const std::string& sheet, const std::string& id, const char* type);
  void OnFetched(bool success, std::string text, bool cache, bool deserialize,
                 const std::function<void(bool)>& onCompleted);

  std::string _name;
  std::string _serverURL;
  std::string _spreadsheetId;
  std::vector<RSDSheetDesc> _sheets;
  std::string _cachedJsonData;
  std::optional<RSDSheetMap> _cachedData;
  fc::Ref<fc::GameObject> _parent;
  bool _hasParent = false;
  std::shared_ptr<IRSDSerializer> _serializer;
  fc::HttpClient* _http = nullptr;
  // Read by request callbacks, so one that completes after the asset is gone does nothing.
  std::shared_ptr<bool> _alive;
};

template <class T>
std::vector<std::shared_ptr<T>> RSDAsset::GetSheet(const std::string& sheet) const {
  std::vector<std::shared_ptr<T>> out;
  const RSDRowMap* rows = FindSheet(sheet, "GetSheet");
  if (!rows) return out;
  out.reserve(rows->size());
  for (const auto& [id, record] : rows->Rows()) {
    auto typed = std::dynamic_pointer_cast<T>(record);
    if (!typed) {
      LogNotRowType(sheet, id, T::kRSDName);
      continue;
    }
    out.push_back(std::move(typed));
  }
  return out;
}

template <class T>
std::shared_ptr<T> RSDAsset::GetFromSheet(int index, const std::string& sheet) const {
  if (index < 0) return nullptr;
  auto list = GetSheet<T>(sheet);
  if (static_cast<size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<size_t>(index)];
}

template <class T>
std::shared_ptr<T> RSDAsset::GetFromSheet(const std::string& id, const std::string& sheet) const {
  const RSDRowMap* rows = FindSheet(sheet, "GetFromSheet");
  if (!rows) return nullptr;
  auto record = rows->Find(id);
  if (!record) {
    fc::Log::Warning("[RSDAsset] GetFromSheet : Cannot to find '" + id + "' in 'sheet' ...");
    return nullptr;
  }
  auto typed = std::dynamic_pointer_cast<T>(record);
  if (!typed) LogNotRowType(sheet, id, T::kRSDName);
  return typed;
}

}  // namespace game
