#include "src/player/RecordJson.h"

#include <charconv>

namespace game {

const nlohmann::json* RecordReader::Find(const char* name) const {
  auto it = _object.find(name);
  return it == _object.end() ? nullptr : &*it;
}

// Integers must be JSON integers within range: a fraction or an overflowing number is not
// silently rounded or wrapped into the player's level or balance.
bool RecordReader::ToInt32(const nlohmann::json& v, int32_t& out) {
  int64_t wide = 0;
  if (!ToInt64(v, wide) || wide < INT32_MIN || wide > INT32_MAX) return false;
  out = static_cast<int32_t>(wide);
  return true;
}

bool RecordReader::ToInt64(const nlohmann::json& v, int64_t& out) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(INT64_MAX)) return false;
    out = static_cast<int64_t>(u);
    return true;
  }
  if (v.is_number_integer()) {
    out = v.get<int64_t>();
    return true;
  }
  return false;
}

void RecordReader::Int(const char* name, int32_t& out) {
  if (const auto* v = Find(name))
    if (!ToInt32(*v, out)) NoteMisfit(name);
}

void RecordReader::Long(const char* name, int64_t& out) {
  if (const auto* v = Find(name))
    if (!ToInt64(*v, out)) NoteMisfit(name);
}

void RecordReader::Bool(const char* name, bool& out) {
  if (const auto* v = Find(name)) {
    if (v->is_boolean())
      out = v->get<bool>();
    else
      NoteMisfit(name);
  }
}

void RecordReader::IntList(const char* name, std::vector<int32_t>& out) {
  const auto* v = Find(name);
  if (!v) return;
  if (!v->is_array()) {
    NoteMisfit(name);
    return;
  }
  std::vector<int32_t> list;
  list.reserve(v->size());
  bool dropped = false;
  for (const auto& e : *v) {
    int32_t i = 0;
    if (ToInt32(e, i))
      list.push_back(i);
    else
      dropped = true;
  }
  if (dropped) NoteMisfit(name);
  out = std::move(list);
}

void RecordReader::Date(const char* name, fc::DateTime& out) {
  const auto* v = Find(name);
  if (!v) return;
  if (!v->is_string()) {
    NoteMisfit(name);
    return;
  }
  if (auto parsed = fc::DateTime::Parse(v->get<std::string>()))
    out = *parsed;
  else
    NoteMisfit(name);
}

namespace {

bool ParseCell(const std::string& text, int32_t& cell) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, cell);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

void RecordReader::UnitMap(const char* name, std::map<int32_t, UnitEntity>& out) {
  const auto* units = Find(name);
  if (!units) return;
  if (!units->is_object()) {
    NoteMisfit(name);
    return;
  }
  std::map<int32_t, UnitEntity> map;
  for (const auto& [key, value] : units->items()) {
    int32_t cell = 0, level = 0, race = 0;
    const bool fits = ParseCell(key, cell) && value.is_object() && value.contains("level") &&
                      value.contains("race") && ToInt32(value["level"], level) &&
                      ToInt32(value["race"], race);
    if (!fits) {
      NoteMisfit(std::string(name) + "." + key);
      continue;
    }
    // Ranges are not checked here: a level or race outside the known ones is taken as stored.
    map.insert_or_assign(cell, UnitEntity(level, static_cast<Race>(race)));
  }
  out = std::move(map);
}

void WriteMember(nlohmann::ordered_json& j, const char* name, int32_t v) { j[name] = v; }
void WriteMember(nlohmann::ordered_json& j, const char* name, int64_t v) { j[name] = v; }
void WriteMember(nlohmann::ordered_json& j, const char* name, bool v) { j[name] = v; }
void WriteMember(nlohmann::ordered_json& j, const char* name, const std::vector<int32_t>& v) {
  j[name] = v;
}
void WriteMember(nlohmann::ordered_json& j, const char* name, const fc::DateTime& v) {
  j[name] = v.ToIsoString();
}
void WriteMember(nlohmann::ordered_json& j, const char* name,
                 const std::map<int32_t, UnitEntity>& v) {
  auto units = nlohmann::ordered_json::object();
  // The cells are unique and already in order: appended to the object's list directly, since
  // the ordered object's own insertion looks for the key first, a search per entry that makes a
  // large saved board cost time growing with its square.
  using Entries = nlohmann::ordered_json::object_t::Container;
  auto& entries = static_cast<Entries&>(units.get_ref<nlohmann::ordered_json::object_t&>());
  entries.reserve(v.size());
  for (const auto& [cell, unit] : v) {
    nlohmann::ordered_json u;
    u["level"] = unit.level;
    u["race"] = static_cast<int32_t>(unit.race);
    entries.emplace_back(std::to_string(cell), std::move(u));
  }
  j[name] = std::move(units);
}

}  // namespace game
