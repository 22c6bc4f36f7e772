/*
 * Builds the enemy grid row by row and looks slots up in it; both lookups rely on BuildSlots
 * appending to boxes in that same order.
 */
#include "src/combat/FieldEnemy.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {

fc::GameObject* FieldEnemy::GetSlot(int index) const {
  if (index < 0 || index >= static_cast<int>(boxes.size())) return nullptr;
  return boxes[static_cast<size_t>(index)].Get();
}

fc::GameObject* FieldEnemy::GetBossSlot(int position) const {
  if (position < 1 || position > kSlotCount) {
    fc::Log::Warningf("FieldEnemy: boss position {} is not a slot (1 to {})", position, kSlotCount);
    return nullptr;
  }
  // Position 1 is index 0. GetSlot still returns null, without a warning, while boxes is empty.
  return GetSlot(position - 1);
}

void FieldEnemy::BuildSlots(float columnSpacing, float rowSpacing) {
  boxes.clear();
  const int rows = kSlotCount / kColumns;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      std::string name = "R" + std::to_string(r + 1) + "_" + std::to_string(c + 1);
      fc::GameObject* slot = fc::GameObject::Create(name, gameObject());
      // Measured from the middle column: at spacing 1.6, c = 0 gives (0 - 2) * 1.6 = -3.2 and c =
      // 4 gives 3.2.
      float x = (static_cast<float>(c) - (kColumns - 1) * 0.5f) * columnSpacing;
      float z = (static_cast<float>(r) - (rows - 1) * 0.5f) * rowSpacing;
      slot->transform().SetLocalPosition(fc::Vec3(x, 0.f, z));
      boxes.emplace_back(slot);
    }
  }
}

}  // namespace game
