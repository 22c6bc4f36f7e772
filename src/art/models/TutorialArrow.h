// The merge tutorial's 3D arrow: a golden shaft and head pointing along +Z (the way LookAt turns
// an object), to lie over the board between two cells.
#pragma once

#include "engine/render/Mesh.h"

namespace game::art {

fc::Mesh MakeTutorialArrow();

}  // namespace game::art
