// The environments' scenery: trees, rocks, bushes, dunes, cacti, pines, ice and snowdrifts, and
// the wide ground each environment lies on with its scattered tufts, pebbles or snow patches.
// Low-poly on purpose: drawn flat-shaded, they read as a stylised set behind the round units.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Mesh.h"

namespace game::art {

// A prop by its kind ("prop/tree", "prop/rock", …) tinted by `color`, cached per (kind, colour);
// null (logged) for an unknown kind.
std::shared_ptr<fc::Mesh> PropModel(const std::string& kind, fc::Vec4 color);
// Whether the kind is drawn smooth (dunes, snowdrifts, cacti) rather than faceted.
bool PropIsSmooth(const std::string& kind);

// The ground around the battlefield for a theme ("meadow", "desert", "snowfield"): a wide plane
// just below the battlefield's own ground whose colour drifts in soft patches, with the theme's
// small, low details (tufts, flowers, pebbles, snow patches) scattered on it, down to the edges
// of the field but clear of the strip where the board and the enemies stand (|x| < clearHalfWidth
// for nearZ < z < farZ).
fc::Mesh BuildSurroundings(const std::string& theme, fc::Vec4 ground, float clearHalfWidth,
                           float nearZ, float farZ);
// The same for the level's field, built once per (theme, colour) and cached.
std::shared_ptr<fc::Mesh> SurroundingsMesh(const std::string& theme, fc::Vec4 ground);

}  // namespace game::art
