/*
 * Keeps the entries in one ordered map. Every operation given a key passes it through CheckKey
 * before touching the map, so a refused key reads as absent and a refused write changes nothing.
 */
#include "engine/storage/MemoryStore.h"

namespace fc {

bool MemoryStore::Has(const std::string& key) {
  return CheckKey(key, "Has") && _values.count(key) > 0;
}

std::optional<std::string> MemoryStore::Get(const std::string& key) {
  if (!CheckKey(key, "Get")) return std::nullopt;
  auto it = _values.find(key);
  if (it == _values.end()) return std::nullopt;
  return it->second;
}

bool MemoryStore::Set(const std::string& key, const std::string& value) {
  if (!CheckKey(key, "Set")) return false;
  _values[key] = value;
  return true;
}

bool MemoryStore::SetMany(const Batch& entries) {
  for (const auto& entry : entries)
    if (!CheckKey(entry.first, "SetMany")) return false;
  // When a key occurs twice in the batch, the later entry wins.
  for (const auto& [key, value] : entries) Set(key, value);
  return true;
}

bool MemoryStore::Remove(const std::string& key) {
  if (!CheckKey(key, "Remove")) return false;
  // The erased count is ignored, because removing an absent key also succeeds.
  _values.erase(key);
  return true;
}

std::vector<std::string> MemoryStore::Keys() {
  std::vector<std::string> keys;
  keys.reserve(_values.size());
  for (const auto& entry : _values) keys.push_back(entry.first);
  return keys;
}

}  // namespace fc
