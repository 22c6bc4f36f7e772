// Reading the members of a stored record from its JSON object: each member present and of its
// type is taken; a member absent keeps its fresh value; a member present with a value that does
// not fit (wrong type, out of range, not a date) keeps its fresh value and is noted, so the
// caller can keep the original text aside before it is overwritten.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "src/player/UnitEntity.h"

namespace game {

class RecordReader {
 public:
  explicit RecordReader(const nlohmann::json& object) : _object(object) {}

  void Int(const char* name, int32_t& out);
  void Long(const char* name, int64_t& out);
  void Bool(const char* name, bool& out);
  // An array replaces the fresh list; elements that do not fit are dropped (and noted).
  void IntList(const char* name, std::vector<int32_t>& out);
  // ISO text as DateTime::ToIsoString writes it; an offset reads back as local time.
  void Date(const char* name, fc::DateTime& out);
  // An object of decimal cell indexes to {"level","race"}; an entry that does not fit is
  // dropped (and noted as "<name>.<key>"), the others are taken.
  void UnitMap(const char* name, std::map<int32_t, UnitEntity>& out);

  // One overload per member type, so a record's member list reads every member the same way.
  void Read(const char* name, int32_t& out) { Int(name, out); }
  void Read(const char* name, int64_t& out) { Long(name, out); }
  void Read(const char* name, bool& out) { Bool(name, out); }
  void Read(const char* name, std::vector<int32_t>& out) { IntList(name, out); }
  void Read(const char* name, fc::DateTime& out) { Date(name, out); }
  void Read(const char* name, std::map<int32_t, UnitEntity>& out) { UnitMap(name, out); }

  // The member `name` when present, else null.
  const nlohmann::json* Find(const char* name) const;
  void NoteMisfit(std::string what) { _misfits.push_back(std::move(what)); }
  // Members (or entries, "Units.7") whose stored value did not fit, in reading order.
  const std::vector<std::string>& misfits() const { return _misfits; }

  static bool ToInt32(const nlohmann::json& v, int32_t& out);
  static bool ToInt64(const nlohmann::json& v, int64_t& out);

 private:
  const nlohmann::json& _object;
  std::vector<std::string> _misfits;
};

// Writing a member into a record's stored object, one overload per member type.
void WriteMember(nlohmann::ordered_json& j, const char* name, int32_t v);
void WriteMember(nlohmann::ordered_json& j, const char* name, int64_t v);
void WriteMember(nlohmann::ordered_json& j, const char* name, bool v);
void WriteMember(nlohmann::ordered_json& j, const char* name, const std::vector<int32_t>& v);
void WriteMember(nlohmann::ordered_json& j, const char* name, const fc::DateTime& v);
void WriteMember(nlohmann::ordered_json& j, const char* name,
                 const std::map<int32_t, UnitEntity>& v);

}  // namespace game
