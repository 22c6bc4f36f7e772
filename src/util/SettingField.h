// One settings field as its declaration list describes it: its name, the member of its holder,
// and its remote key (empty when the remote configuration does not set it). The holders
// (ConfigGame, ISCONST's groups, PLUGIN_ID) are built from one list each, and that list also
// gives every field's start value, where the settings asset keeps it and this description, so
// a new field is one line of one list.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace game {

template <class Holder>
struct SettingField {
  using Member = std::variant<bool Holder::*, int32_t Holder::*, std::string Holder::*>;
  const char* name;
  const char* remoteKey;
  Member member;

  bool hasRemoteKey() const { return remoteKey[0] != '\0'; }
};

// A member of a holder from its declaration list's entry X(type, name, start value, ...).
#define FC_SETTING_MEMBER(type, name, start, ...) type name = start;

}  // namespace game
