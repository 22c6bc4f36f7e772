// A small software renderer: draws a mesh's vertex colours, lit like the game's meshes, into an
// image with a depth buffer. It is how avatars are renders of the very models on the field,
// with no graphics device (headless runs and tests make them too).
#pragma once

#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

namespace game::art {

struct RasterView {
  // Turns the model before it is seen from the front (looking along -Z at its +Z face).
  fc::Quat rotation = fc::QuatIdentity();
  fc::Vec3 lightDir = glm::normalize(fc::Vec3(-0.4f, -0.7f, -0.6f));  // the way the light travels
  fc::Vec3 ambient{0.46f, 0.48f, 0.56f};
  // Share of the picture the model's larger side fills.
  float fill = 0.84f;
  // Moves the framed model by this share of the picture (positive: right and up).
  fc::Vec2 shift{0.f, 0.f};
};

// An RGBA image, rows from the top; alpha is the model's coverage.
struct RasterImage {
  int width = 0, height = 0;
  std::vector<fc::Vec4> pixels;
  fc::Vec4 At(int x, int y) const;
};

// Renders at `supersample` × the size and averages down, for smooth edges. An empty or invalid
// mesh gives a transparent image.
RasterImage RasterizeMesh(const fc::Mesh& mesh, int width, int height, const RasterView& view,
                          int supersample = 2);

}  // namespace game::art
