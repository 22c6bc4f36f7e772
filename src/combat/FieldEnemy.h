// The enemy side of a level scene: its 15 slot objects, in the order of the level table's cells
// (0-4 the first row R1_1..R1_5, 5-9 the second, 10-14 the third). Bosses count the slots from 1.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace fc {
class GameObject;
}

namespace game {

class FieldEnemy : public fc::Component {
 public:
  static constexpr int kSlotCount = 15;
  static constexpr int kColumns = 5;

  FieldEnemy() { boxes.reserve(kSlotCount); }

  // The slot objects; a slot only gives a position.
  std::vector<fc::Ref<fc::GameObject>> boxes;

  // The slot at `index` (0..14), or null outside the list or when that slot is gone.
  fc::GameObject* GetSlot(int index) const;
  // The slot of a boss `position` (1..15), or null (logged) outside that range.
  fc::GameObject* GetBossSlot(int position) const;

  // Creates the 15 slots as children named R1_1 .. R3_5: rows `rowSpacing` apart, row 1 nearest
  // the player (the lowest z: the enemies' front line) and each row's cells `columnSpacing` apart
  // from left to right, centred on this object.
  void BuildSlots(float columnSpacing = 1.6f, float rowSpacing = 1.6f);
};

}  // namespace game
