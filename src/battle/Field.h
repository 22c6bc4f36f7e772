// The player's board in a level scene: the drag and drop of FieldBase for the level battle
// controller (GameController), whose merges also refresh the buy buttons.
#pragma once

#include "src/battle/FieldBase.h"

namespace game {

class Field : public FieldBase {};

}  // namespace game
