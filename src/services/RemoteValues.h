// What the game needs from the remote-configuration service to apply fetched values: read one
// activated value by key as a boolean, a 64-bit integer or a text. The defaults registered with
// the service are boxed values by key, in registration order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace game {

// A default as registered with the service: integers are boxed as 32-bit integers.
using RemoteValue = std::variant<bool, int32_t, int64_t, std::string>;
using RemoteDefaults = std::vector<std::pair<std::string, RemoteValue>>;

class IRemoteConfigValues {
 public:
  virtual ~IRemoteConfigValues() = default;
  // A key the server does not define reads as its registered default (the service's rule). An
  // empty result means the value does not convert to the asked type: the caller stops and logs.
  virtual std::optional<bool> GetBool(const std::string& key) = 0;
  virtual std::optional<int64_t> GetLong(const std::string& key) = 0;
  virtual std::optional<std::string> GetString(const std::string& key) = 0;
};

}  // namespace game
