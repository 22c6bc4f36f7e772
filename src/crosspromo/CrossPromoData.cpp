/*
 * Converts the cross-promotion records to JSON and back on nlohmann::json. Every record reader
 * first resets its output and then lets the Member overloads copy in what has the expected kind,
 * so a damaged part costs only itself. The server answer and the saved index both nest
 * CrossPromoData and share its reader.
 */
#include "src/crosspromo/CrossPromoData.h"

#include <limits>

namespace game {

using Json = nlohmann::json;

namespace {

void Member(const Json& j, const char* name, std::string& out) {
  auto it = j.find(name);
  if (it != j.end() && it->is_string()) out = it->get<std::string>();
}

// Only a JSON true or false counts; 1 or "true" leaves `out` as it was.
void Member(const Json& j, const char* name, bool& out) {
  auto it = j.find(name);
  if (it != j.end() && it->is_boolean()) out = it->get<bool>();
}

// Whole numbers that fit an int32; anything else keeps the default.
void Member(const Json& j, const char* name, int32_t& out) {
  auto it = j.find(name);
  if (it == j.end()) return;
  // Unsigned is tested first because is_number_integer is true for unsigned values too. Read as
  // int64_t, 18446744073709551615 would become -1 and pass the range check below.
  if (it->is_number_unsigned()) {
    const uint64_t n = it->get<uint64_t>();
    if (n <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      out = static_cast<int32_t>(n);
  } else if (it->is_number_integer()) {
    const int64_t n = it->get<int64_t>();
    if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
      out = static_cast<int32_t>(n);
  }
}

}  // namespace

Json ToJson(const CrossPromoData& d) {
  Json j = Json::object();
  j["url_asset"] = d.url_asset;
  j["package_name"] = d.package_name;
  j["type"] = d.type;
  j["v"] = d.v;
  j["unique_hash"] = d.unique_hash;
  j["download_success"] = d.download_success;
  return j;
}

Json ToJson(const CrossPostData& d) {
  return Json{{"package_name", d.package_name}, {"operation", d.operation}};
}

Json ToJson(const CrossPromoSaveData& d) {
  // Starts as an object because a default Json is null; an empty index is thus written as {}.
  Json dic = Json::object();
  for (const auto& [name, entry] : d.DicCrossPromo) dic[name] = ToJson(entry);
  return Json{{"DicCrossPromo", dic}};
}

void FromJson(const Json& j, CrossPromoData& out) {
  out = CrossPromoData();
  if (!j.is_object()) return;
  Member(j, "url_asset", out.url_asset);
  Member(j, "package_name", out.package_name);
  Member(j, "type", out.type);
  Member(j, "v", out.v);
  Member(j, "unique_hash", out.unique_hash);
  Member(j, "download_success", out.download_success);
}

void FromJson(const Json& j, std::vector<CrossPromoData>& out) {
  out.clear();
  if (!j.is_array()) return;
  // An element that is not an object still adds a default record, so the result has as many
  // entries as the array.
  for (const Json& item : j) {
    CrossPromoData d;
    FromJson(item, d);
    out.push_back(std::move(d));
  }
}

void FromJson(const Json& j, CrossPromoServerResponse& out) {
  out = CrossPromoServerResponse();
  if (!j.is_object()) return;
  Member(j, "success", out.success);
  if (auto it = j.find("data"); it != j.end()) FromJson(*it, out.data);
}

void FromJson(const Json& j, CrossPromoVersionData& out) {
  out = CrossPromoVersionData();
  if (j.is_object()) Member(j, "version", out.version);
}

void FromJson(const Json& j, CrossPromoSaveData& out) {
  out = CrossPromoSaveData();
  if (!j.is_object()) return;
  auto it = j.find("DicCrossPromo");
  if (it == j.end() || !it->is_object()) return;
  // operator[] creates the entry before it is read, so a key whose value is not an object stays in
  // the index with default fields.
  for (const auto& [name, value] : it->items()) FromJson(value, out.DicCrossPromo[name]);
}

}  // namespace game
