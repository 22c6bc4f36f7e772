// A navigation mesh: the walkable surface of a level as Detour polygons, with the queries game
// code needs (nearest point on the mesh, a path as corner points). Built by NavMeshBuilder.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Bounds.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace fc {

struct NavMeshBuildSettings {
  // The agent the mesh is cut for: walkable area keeps `agentRadius` from every edge.
  float agentRadius = 0.5f;
  float agentHeight = 2.f;
  float agentMaxClimb = 0.4f;  // highest step walked up
  float agentMaxSlope = 45.f;  // degrees
  // Voxel size of the build, in world units: smaller is more exact and slower.
  float cellSize = 0.1f;
  float cellHeight = 0.1f;
  int regionMinSize = 8;  // cells (side of a square); smaller islands are dropped
  int regionMergeSize = 20;
  float edgeMaxLength = 12.f;        // world units
  float edgeMaxError = 1.3f;         // cells
  int vertsPerPoly = 6;              // 3..6
  float detailSampleDistance = 6.f;  // cells; below 0.9 no detail sampling
  float detailSampleMaxError = 1.f;  // cell heights

  bool operator==(const NavMeshBuildSettings&) const = default;
};

// An axis-aligned box in world space. As ground, its top face is walked on (a box of height 0
// is a plane); as an obstacle it cuts its footprint out of the ground below it.
struct NavMeshBox {
  Vec3 center{0.f};
  Vec3 size{0.f};

  bool operator==(const NavMeshBox&) const = default;
};

struct NavMeshHit {
  Vec3 position{0.f};
  float distance = 0.f;
};

class NavMesh {
 public:
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // The nearest point of the mesh within `maxDistance` of `source`.
  bool SamplePosition(Vec3 source, float maxDistance, NavMeshHit* hit) const;
  // The corners of the shortest path from `from` to `to` (both snapped to the mesh), start and
  // end included. False when either end is off the mesh or no path joins them.
  bool CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>* corners) const;

  Bounds bounds() const;
  int polygonCount() const { return polygons_; }
  const NavMeshBuildSettings& settings() const { return settings_; }

  // The Detour objects, for the navigation world.
  dtNavMesh* detour() const { return mesh_; }
  dtNavMeshQuery* query() const { return query_; }
  const dtQueryFilter& filter() const { return *filter_; }

 private:
  friend struct NavMeshBuilder;
  NavMesh();

  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::unique_ptr<dtQueryFilter> filter_;
  NavMeshBuildSettings settings_;
  Vec3 bmin_{0.f}, bmax_{0.f};
  int polygons_ = 0;
};

// Area and flag of every walkable polygon the builder makes.
inline constexpr unsigned short kNavWalkFlag = 1;

}  // namespace fc
