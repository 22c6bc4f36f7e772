/*
 * Answers nearest-point and path questions by snapping the given points to Detour polygons and
 * searching from there. The mesh and its query are raw Detour objects that the builder fills in
 * and this class frees; until the query exists both searches return false.
 */
#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

namespace fc {

NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {}

NavMesh::~NavMesh() {
  // The query points into the mesh, so it goes first.
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

Bounds NavMesh::bounds() const { return Bounds::FromMinMax(bmin_, bmax_); }

bool NavMesh::SamplePosition(Vec3 source, float maxDistance, NavMeshHit* hit) const {
  // Written as a negation so that a NaN distance is refused too.
  if (!query_ || !(maxDistance >= 0.f)) return false;
  // Searched in a box, then held to the sphere the caller asked for.
  float ext[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(query_->findNearestPoly(&source.x, ext, filter_.get(), &ref, nearest)) || !ref)
    return false;
  Vec3 p{nearest[0], nearest[1], nearest[2]};
  float d = glm::length(p - source);
  // With a distance of 1, a point 0.9 off along both x and z lies in the box but 1.27 away.
  if (d > maxDistance) return false;
  if (hit) *hit = {p, d};
  return true;
}

bool NavMesh::CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>* corners) const {
  if (!query_) return false;
  const float ext[3] = {2.f, 4.f, 2.f};
  dtPolyRef startRef = 0, endRef = 0;
  float start[3], end[3];
  if (dtStatusFailed(query_->findNearestPoly(&from.x, ext, filter_.get(), &startRef, start)) ||
      !startRef)
    return false;
  if (dtStatusFailed(query_->findNearestPoly(&to.x, ext, filter_.get(), &endRef, end)) || !endRef)
    return false;
  constexpr int kMaxPolys = 512;
  dtPolyRef polys[kMaxPolys];
  int npolys = 0;
  dtStatus st =
      query_->findPath(startRef, endRef, start, end, filter_.get(), polys, &npolys, kMaxPolys);
  // Detour reports success for a path that only gets close, so the last polygon must be the end's.
  if (dtStatusFailed(st) || npolys == 0 || polys[npolys - 1] != endRef) return false;
  float straight[kMaxPolys * 3];
  int n = 0;
  st = query_->findStraightPath(start, end, polys, npolys, straight, nullptr, nullptr, &n,
                                kMaxPolys);
  if (dtStatusFailed(st) || n == 0) return false;
  if (corners) {
    // Reached only on success: after a failure the caller's list is as it was.
    corners->clear();
    for (int i = 0; i < n; ++i)
      corners->push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
  }
  return true;
}

}  // namespace fc
