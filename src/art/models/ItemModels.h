// Small world objects: the gold coin and the teal gem that fly and spin in the world, and the
// glowing bolt of a shot.
#pragma once

#include <memory>

#include "engine/render/Mesh.h"

namespace game::art {

inline const fc::Vec4 kGemTeal{0.15f, 0.85f, 0.8f, 1.f};
inline const fc::Vec4 kCoinGold{1.f, 0.78f, 0.18f, 1.f};

// A coin standing on its edge, facing ±Z, radius 0.5.
std::shared_ptr<fc::Mesh> CoinMesh();
// A cut gem, about 1 tall.
std::shared_ptr<fc::Mesh> GemMesh();
// An orb of radius 0.5 (drawn unlit, so it glows).
fc::Mesh OrbMesh(fc::Vec4 color);

}  // namespace game::art
