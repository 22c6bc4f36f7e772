// The on-screen debug log console: the latest log lines on a label, collected only while it is
// shown, and never more than it shows.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Object.h"
#include "src/util/BaseController.h"

namespace fc {
class Text;
}

namespace game {

class DebugLogConsole : public BaseController {
 public:
  static constexpr size_t kLines = 14;

  fc::Ref<fc::Text> logText;

  class TailSink;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  std::shared_ptr<TailSink> _sink;
  uint64_t _shownVersion = 0;
};

}  // namespace game
