// What the renderer needs to know to draw a combat object it cannot infer from the object itself:
// a model or effect kind, a colour, a size. Pure data; the combat code never reads it.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace game {

class CombatVisual : public fc::Component {
 public:
  std::string kind;  // "unit/melee", "boss/Ceberus", "projectile", "fx/explosion", "prop/tree" ...
  fc::Vec4 color{1.f};
  float size = 1.f;
  int tier = 0;  // unit level or variant, for the level's visible step
};

}  // namespace game
