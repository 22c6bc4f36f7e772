// Behaviour-tree assets: XML with the game's tasks registered.
#include "engine/bt/BehaviorTreeAsset.h"
#include "fuzz/FuzzInput.h"
#include "src/combat/ai/UnitTasks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (game::RegisterUnitTasks(), true);
  (void)registered;
  fc::BehaviorTreeAsset::Parse(fuzz::Text(data, size), "fuzz");
  return 0;
}
