// The board of the battle sandbox: the drag and drop of FieldBase for GameFakeController, whose
// merges play the merge sound themselves and refresh no buttons.
#pragma once

#include "src/battle/FieldBase.h"

namespace game {

class FieldFake : public FieldBase {};

}  // namespace game
