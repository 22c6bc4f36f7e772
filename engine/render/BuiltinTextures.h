// The few images every interface and effect needs, drawn in code: a rounded rectangle for sliced
// panels, its soft shadow, a disc, a five-pointed star, a soft glow dot for particles, and plain
// white.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace fc {

inline constexpr const char* kWhiteTexture = "Builtin/White";
inline constexpr const char* kRoundedRectSprite = "UI/RoundedRect";  // sliced, radius 32 px
inline constexpr const char* kSoftShadowSprite = "UI/SoftShadow";    // sliced
inline constexpr const char* kCircleSprite = "UI/Circle";
inline constexpr const char* kStarSprite = "UI/Star";  // five points, one up
inline constexpr const char* kSoftDotTexture = "FX/SoftDot";

// Signed distance from a point to a rounded rectangle centred on the origin with half-size
// `halfSize` and corner `radius` (negative inside).
float RoundedRectDistance(Vec2 p, Vec2 halfSize, float radius);

// A white rounded rectangle with antialiased edges and nine-slice borders at its corners.
std::shared_ptr<Texture> MakeRoundedRectTexture(int size, float radius);
// The alpha of a blurred rounded rectangle: `blur` pixels of falloff around the shape.
std::shared_ptr<Texture> MakeSoftShadowTexture(int size, float radius, float blur);
std::shared_ptr<Texture> MakeCircleTexture(int size);
// Signed distance to a five-pointed star centred on the origin, one point up (+y), outer radius
// `r` and inner corners at `innerRatio` × r.
float StarDistance(Vec2 p, float r, float innerRatio);
std::shared_ptr<Texture> MakeStarTexture(int size);
// White with alpha falling from 1 at the centre to 0 at the edge.
std::shared_ptr<Texture> MakeSoftDotTexture(int size);

// Registers the built-in textures under their names (again after a resource cache clear).
void RegisterBuiltinTextures();

}  // namespace fc
