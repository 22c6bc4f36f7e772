// The unit models of both races, one merged mesh per (race, level), built once and cached in
// fc::Resources; and the small marks drawn under a unit (team ring, soft shadow).
//
// Models stand on the ground at their origin and face +Z; a level-L model is 1 + 0.05 × L times
// the size of a level-0 one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "src/art/models/Shapes.h"
#include "src/combat/Team.h"
#include "src/player/Race.h"

namespace game::art {

// Melee beasts: body, head with a snout, legs and a tail, from ellipsoids and cones.
// `dropBuried` false keeps the faces buried inside other parts (Kit::Build), to compare.
fc::Mesh BuildBeast(int level, bool dropBuried = true);
// Ranger humans: capsule body, round head, a bow (a staff from level 6).
fc::Mesh BuildHuman(int level, bool dropBuried = true);

// The model of a unit: built on first use and kept under UnitModelPath(race, level). Levels
// outside 0..10 are clamped (and logged) so a bad table row still shows a figure.
std::shared_ptr<fc::Mesh> UnitModel(Race race, int level);
std::string UnitModelPath(Race race, int level);

// The team's colour: blue for the player, red for the enemy.
fc::Vec4 TeamColor(Team team);
// A flat ring of radius 1 around the unit's feet, in the team's colour (scale it to the unit):
// a square of eight triangles showing its team's part of the picture kTeamRingTexture names,
// which the renderer drawing it is given.
std::shared_ptr<fc::Mesh> TeamRingMesh(Team team);
inline constexpr const char* kTeamRingTexture = "Marks/TeamRings";
// Both teams' rings, side by side (made on first use of either ring, or by MakeArtTexture).
std::shared_ptr<fc::Texture> MakeTeamRingTexture();
// The colours from the centre out: a soft shadow (the enemy's filled with its colour), then a
// bright band with soft edges.
std::vector<RingStop> TeamRingStops(Team team);
// The pennant that stands beside every enemy (its pole's foot at the origin, the cloth to +x).
std::shared_ptr<fc::Mesh> EnemyBannerMesh();
// A dark disc of radius 1 fading at its edge, under anything standing on the ground.
std::shared_ptr<fc::Mesh> BlobShadowMesh();

}  // namespace game::art
