// The pieces a record's member list expands into. A record declares its members once, as a list
// macro of X(type, property name, field, fresh value) entries in stored order; these macros turn
// that list into the fields, the notifying properties, and the stored text and its reading.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "src/player/RecordJson.h"

namespace game {

// The change callback of a record whose properties notify on every assignment.
class NotifyingRecord {
 public:
  // Called after every assignment, even of the value already held; never stored. Not set while a
  // record is being read.
  std::function<void()> OnValueChanged;

 protected:
  void Notify() {
    if (OnValueChanged) OnValueChanged();
  }
};

}  // namespace game

// A property over a private field: the getter, and a setter that stores and then notifies.
#define GAME_RECORD_PROPERTY(type, name, field, fresh) \
  type name() const { return field; }                  \
  void Set##name(type value) {                         \
    field = value;                                     \
    Notify();                                          \
  }

#define GAME_RECORD_FIELD(type, name, field, fresh) type field = fresh;

#define GAME_RECORD_WRITE(type, name, field, fresh) ::game::WriteMember(j, #name, field);
#define GAME_RECORD_READ(type, name, field, fresh) reader.Read(#name, d.field);

// Defines Record::ToJson (every member under its name, in list order, no whitespace) and
// Record::FromJson (a fresh record with every member of the reader's object that fits taken).
#define GAME_RECORD_JSON(Record, MEMBERS)         \
  std::string Record::ToJson() const {            \
    nlohmann::ordered_json j;                     \
    MEMBERS(GAME_RECORD_WRITE)                    \
    return j.dump();                              \
  }                                               \
  Record Record::FromJson(RecordReader& reader) { \
    Record d;                                     \
    MEMBERS(GAME_RECORD_READ)                     \
    return d;                                     \
  }
