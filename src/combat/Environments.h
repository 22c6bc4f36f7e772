// The battlefield environments built in code: a green meadow, a desert and a snowfield, each
// with its ground colour, light tint, props at the edges of the field, cell frames and icon.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "src/combat/MapData.h"

namespace game {

// The look of an environment for the renderer; its props are child objects with a CombatVisual.
class EnvironmentLook : public fc::Component {
 public:
  std::string theme;  // "meadow", "desert", "snowfield"
  fc::Vec4 groundColor{1.f};
  fc::Vec4 lightTint{1.f};
};

// Meadow, Desert, Snowfield, in that order.
std::vector<MapDataPtr> MakeEnvironments();

}  // namespace game
