// Builds navigation meshes with Recast from ground geometry. Bad geometry or settings are
// logged and give no mesh (null).
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "engine/nav/NavMesh.h"

namespace fc {

// What a build makes of its input: the Detour mesh data and what the mesh reports of it.
struct BakedNavMesh {
  std::vector<unsigned char> data;
  Vec3 lo{0.f}, hi{0.f};
  int polygons = 0;
};

// A level builds the same ground each time it loads, and a run of fights loads it again and
// again: a cache keeps the last few builds with their input, and the builder answers the same
// input from it. Each answer is a mesh of its own (its own Detour objects and query), so its
// users share nothing; only builds that logged nothing are kept, so no build's warnings are lost.
// The navigation world holds the one its engine's surfaces build with.
class NavMeshBuildCache {
 public:
  static constexpr size_t kKept = 4;

 private:
  friend struct NavMeshBuilder;
  struct Entry {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    NavMeshBuildSettings settings;
    std::vector<NavMeshBox> obstacles;
    BakedNavMesh baked;
  };
  std::deque<Entry> entries_;  // the most recent first
};

struct NavMeshBuilder {
  // `triangles` holds three vertex indices a triangle. A triangle is walkable when it faces up:
  // cross(b - a, c - a) points up, i.e. a, b, c run clockwise seen from above (the engine's
  // front-face order). Obstacle boxes cut their footprint out of the walkable area.
  // With a cache, an input built before into it is answered from there.
  static std::shared_ptr<NavMesh> Build(const std::vector<Vec3>& vertices,
                                        const std::vector<int>& triangles,
                                        const NavMeshBuildSettings& settings = {},
                                        const std::vector<NavMeshBox>& obstacles = {},
                                        NavMeshBuildCache* cache = nullptr);
  // Ground from the top faces of axis-aligned boxes (or planes of height 0), with obstacles.
  static std::shared_ptr<NavMesh> BuildFromBoxes(const std::vector<NavMeshBox>& ground,
                                                 const std::vector<NavMeshBox>& obstacles = {},
                                                 const NavMeshBuildSettings& settings = {},
                                                 NavMeshBuildCache* cache = nullptr);
  // Adds the top face of each box as two upward triangles.
  static void AppendBoxTops(const std::vector<NavMeshBox>& boxes, std::vector<Vec3>& vertices,
                            std::vector<int>& triangles);

 private:
  // A mesh of its own (Detour objects, query) from a build's data.
  static std::shared_ptr<NavMesh> Assemble(const BakedNavMesh& baked,
                                           const NavMeshBuildSettings& settings);
};

}  // namespace fc
