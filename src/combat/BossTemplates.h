// The five boss templates, built in code, in the order of their boss numbers.
#pragma once

#include <vector>

#include "src/combat/UnitTemplate.h"

namespace game {

// The custom tree of the area-attacking boss (assets/ai/BossAreaAI.xml).
inline constexpr const char* kBossAreaTree = "BossAreaAI";

// "Ceberus", "Green Dragon", "Raptor1", "Raptor2", "Red Dragon": numbers 1 to 5.
std::vector<UnitTemplatePtr> MakeBossTemplates();

}  // namespace game
