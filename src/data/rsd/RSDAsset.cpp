/*
 * Builds an RSDAsset from JSON and turns its cached text into typed rows, in two separate stages.
 * Load reads the text, FromText parses it and FromJson checks its shape, each handing on to the
 * next; the asset they return knows its sheets and cached text but has no rows yet. Rows exist
 * only after Init, or a later DeserializeData, has run the serializer successfully, and until then
 * FindSheet returns null.
 */
#include "src/data/rsd/RSDAsset.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Resources.h"

namespace game {

// PullData's callback holds only a weak pointer to this flag and tests it before using the asset,
// so an answer arriving after destruction is dropped.
RSDAsset::RSDAsset() : _alive(std::make_shared<bool>(true)) {}

RSDAsset::~RSDAsset() { *_alive = false; }

std::shared_ptr<RSDAsset> RSDAsset::Load(const std::string& name) {
  auto text = fc::Resources::LoadText("data/" + name);
  if (!text) {
    fc::Log::Error("[RSDAsset] Load : Cannot find the asset '" + name + "'");
    return nullptr;
  }
  std::string error;
  auto asset = FromText(text->text, name, &error);
  if (!asset)
    fc::Log::Error("[RSDAsset] Load : '" + name + "' is not a sheet-data asset: " + error);
  return asset;
}

std::shared_ptr<RSDAsset> RSDAsset::FromText(const std::string& assetText, const std::string& name,
                                             std::string* error) {
  nlohmann::json root = fc::ParseJson(assetText);
  if (root.is_discarded()) {
    if (error) *error = "the text is not JSON";
    return nullptr;
  }
  return FromJson(root, name, error);
}

std::shared_ptr<RSDAsset> RSDAsset::FromJson(const nlohmann::json& root, const std::string& name,
                                             std::string* error) {
  // Every rejection goes through here, so a caller gets either a fully read asset or null, not a
  // half-filled one.
  auto fail = [&](const std::string& why) -> std::shared_ptr<RSDAsset> {
    if (error) *error = why;
    return nullptr;
  };
  if (!root.is_object()) return fail("the text is not an object");

  auto asset = std::make_shared<RSDAsset>();
  asset->_name = name;
  // A missing or null key leaves the field empty and still succeeds; only a value of another type
  // fails.
  auto text = [&](const char* key, std::string& out) -> bool {
    auto it = root.find(key);
    if (it == root.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
  };
  if (!text("_serverURL", asset->_serverURL)) return fail("_serverURL is not a string");
  if (!text("_spreadsheetId", asset->_spreadsheetId)) return fail("_spreadsheetId is not a string");

  auto sheets = root.find("_sheets");
  if (sheets == root.end() || !sheets->is_array()) return fail("_sheets is not a list of sheets");
  for (size_t i = 0; i < sheets->size(); ++i) {
    const auto& s = (*sheets)[i];
    auto sheetName = s.is_object() ? s.find("_sheetName") : s.end();
    auto targetClass = s.is_object() ? s.find("_targetClass") : s.end();
    // One bad entry rejects the whole asset. The index in the message counts from zero, so the
    // second sheet is reported as "sheet 1".
    if (!s.is_object() || sheetName == s.end() || !sheetName->is_string() ||
        targetClass == s.end() || !targetClass->is_string())
      return fail("sheet " + std::to_string(i) + " needs the texts _sheetName and _targetClass");
    Dimension dim = Dimension::Rows;
    // Accepts the name or the number: "Columns" or 1, "Rows" or 0. A missing key means Rows, but
    // an explicit null or a 2 is refused.
    if (auto d = s.find("_majorDimension"); d != s.end()) {
      if (d->is_string() && d->get<std::string>() == "Columns")
        dim = Dimension::Columns;
      else if (d->is_number_integer() && d->get<int>() == 1)
        dim = Dimension::Columns;
      else if (!(d->is_string() && d->get<std::string>() == "Rows") &&
               !(d->is_number_integer() && d->get<int>() == 0))
        return fail("sheet " + std::to_string(i) + " has an unknown _majorDimension");
    }
    asset->_sheets.emplace_back(sheetName->get<std::string>(), targetClass->get<std::string>(),
                                dim);
  }

  auto data = root.find("_cachedJsonData");
  if (data != root.end()) {
    if (data->is_string())
      asset->_cachedJsonData = data->get<std::string>();
    else if (data->is_object())
      asset->_cachedJsonData = data->dump();
    else if (!data->is_null())
      return fail("_cachedJsonData is neither a text nor an object");
  }
  return asset;
}

bool RSDAsset::Init(fc::GameObject* parent, std::shared_ptr<IRSDSerializer> serializer) {
  _parent = parent;
  // Kept apart from the reference because PullData picks its asynchronous path by whether a parent
  // was given, even if that parent has since gone.
  _hasParent = parent != nullptr;
  _serializer = std::move(serializer);
  if (!_serializer) {
    fc::Log::Info(
        "[RSDAsset] Init : Initializing default RSD serializer 'RSDSerializerDefaultLit'");
    _serializer = std::make_shared<RSDSerializerDefaultLit>();
  }
  // False here, for instance with no cached text, still leaves the parent and serializer set, so a
  // later pull can fill the rows.
  return DeserializeData(_cachedJsonData);
}

bool RSDAsset::DeserializeData(const std::string& data) {
  if (data.empty()) return false;
  if (!_serializer) {
    fc::Log::Warning("[RSDAsset] DeserializeData : _serialized is null");
    return false;
  }
  std::vector<SheetSerializeDesc> descs;
  descs.reserve(_sheets.size());
  for (const auto& s : _sheets) {
    SheetSerializeDesc d;
    d.SheetName = s.SheetName();
    d.TargetType = RSDTypes::Find(s.TargetClass());
    // A sheet whose row type is unknown cannot be read; the other sheets still are.
    if (!d.TargetType)
      fc::Log::Error("[RSDAsset] DeserializeData : Cannot resolve the row type '" +
                     s.TargetClass() + "' of sheet '" + s.SheetName() + "'");
    descs.push_back(std::move(d));
  }
  // Parsed into a local first, so a rejected text leaves the earlier rows in place. Success
  // replaces the whole map, so pointers from FindSheet must not be kept across it.
  auto parsed = _serializer->Deserialize(descs, data);
  if (!parsed) return false;
  _cachedData = std::move(*parsed);
  return true;
}

const RSDRowMap* RSDAsset::FindSheet(const std::string& sheet, const char* operation) const {
  if (!_cachedData) return nullptr;
  auto it = _cachedData->find(sheet);
  if (it == _cachedData->end()) {
    fc::Log::Warning(std::string("[RSDAsset] ") + operation + " : Cannot to find '" + sheet +
                     "' in cached data ...");
    return nullptr;
  }
  return &it->second;
}

// GetSheet skips such a row, which shifts lookups by index: if the second of three rows has the
// wrong type, index 1 yields the third.
void RSDAsset::LogNotRowType(const std::string& sheet, const std::string& id, const char* type) {
  fc::Log::Error("[RSDAsset] Row '" + id + "' of sheet '" + sheet + "' is not a " + type);
}

}  // namespace game
