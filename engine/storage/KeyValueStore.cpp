/*
 * Builds the fallback read on each backend's own Get, and gives the backends one shared key test.
 */
#include "engine/storage/KeyValueStore.h"

#include "engine/core/Log.h"

namespace fc {

std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) {
  auto value = Get(key);
  // A stored empty string counts as present and is returned, not the fallback.
  return value ? std::move(*value) : fallback;
}

bool KeyValueStore::CheckKey(const std::string& key, const char* operation) {
  if (key.find('\0') == std::string::npos) return true;
  Log::Errorf("KeyValueStore: {} refused a key holding a NUL byte", operation);
  return false;
}

}  // namespace fc
