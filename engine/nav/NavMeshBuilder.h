// Builds navigation meshes with Recast from ground geometry. Bad geometry or settings are
// logged and give no mesh (null).
#pragma once

#include <memory>
#include <vector>

#include "engine/nav/NavMesh.h"

namespace fc {

struct NavMeshBuilder {
  // `triangles` holds three vertex indices a triangle. A triangle is walkable when it faces up:
  // cross(b - a, c - a) points up, i.e. a, b, c run clockwise seen from above (the engine's
  // front-face order). Obstacle boxes cut their footprint out of the walkable area.
  static std::shared_ptr<NavMesh> Build(const std::vector<Vec3>& vertices,
                                        const std::vector<int>& triangles,
                                        const NavMeshBuildSettings& settings = {},
                                        const std::vector<NavMeshBox>& obstacles = {});
  // Ground from the top faces of axis-aligned boxes (or planes of height 0), with obstacles.
  static std::shared_ptr<NavMesh> BuildFromBoxes(const std::vector<NavMeshBox>& ground,
                                                 const std::vector<NavMeshBox>& obstacles = {},
                                                 const NavMeshBuildSettings& settings = {});
  // Adds the top face of each box as two upward triangles.
  static void AppendBoxTops(const std::vector<NavMeshBox>& boxes, std::vector<Vec3>& vertices,
                            std::vector<int>& triangles);
};

}  // namespace fc
