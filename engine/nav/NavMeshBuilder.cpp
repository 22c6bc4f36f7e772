/*
 * Bakes level geometry into a navigation mesh: Recast turns triangles into voxels, regions,
 * contours and polygons, and Detour packs those into one block of bytes. Build checks its input,
 * looks for an equal earlier build in the cache and otherwise runs the whole chain. Both ways end
 * in Assemble, which makes a new NavMesh from the bytes, so callers never share one through the
 * cache. Every failure is logged and gives null.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Log.h"

namespace fc {

namespace {

// Recast's messages go to our log; its timers are not needed.
class BuildContext : public rcContext {
 public:
  // True switches Recast's logging on; otherwise doLog would not be called.
  BuildContext() : rcContext(true) {}
  // Set by a message of any category. Build does not cache such a result, so an equal build later
  // runs again and repeats its messages.
  bool logged = false;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    std::string text = "NavMeshBuilder: " + std::string(msg, static_cast<size_t>(std::max(0, len)));
    logged = true;
    // Progress messages are dropped, though they still count as logged.
    if (category == RC_LOG_ERROR)
      Log::Error(text);
    else if (category == RC_LOG_WARNING)
      Log::Warning(text);
  }
};

// Owns one Recast object and frees it when the scope ends, which lets Build return early at any
// stage without cleaning up. Copying is deleted because two owners would free the same object
// twice. A failed allocation is held as null and shows up in the bool test.
template <class T, void (*Free)(T*)>
struct Owned {
  T* p = nullptr;
  explicit Owned(T* x) : p(x) {}
  ~Owned() { Free(p); }
  Owned(const Owned&) = delete;
  T* operator->() const { return p; }
  T& operator*() const { return *p; }
  explicit operator bool() const { return p != nullptr; }
};

// A build of 16M cells needs gigabytes; refuse it rather than exhaust memory.
constexpr long long kMaxCells = 4096LL * 4096LL;

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Refuses values the build cannot work with: cell sizes are divided by, and Detour stores at most
// DT_VERTS_PER_POLYGON corners. Each test states what must hold, so a NaN in a tested field fails
// it as well.
bool CheckSettings(const NavMeshBuildSettings& s) {
  bool ok = s.cellSize > 0.f && s.cellHeight > 0.f && s.agentRadius >= 0.f && s.agentHeight > 0.f &&
            s.agentMaxClimb >= 0.f && s.agentMaxSlope >= 0.f && s.agentMaxSlope < 90.f &&
            s.vertsPerPoly >= 3 && s.vertsPerPoly <= DT_VERTS_PER_POLYGON && s.regionMinSize >= 0 &&
            s.regionMergeSize >= 0 && s.edgeMaxLength >= 0.f && s.edgeMaxError >= 0.f;
  if (!ok) Log::Error("NavMeshBuilder: invalid build settings");
  return ok;
}

}  // namespace

std::shared_ptr<NavMesh> NavMeshBuilder::Build(const std::vector<Vec3>& vertices,
                                               const std::vector<int>& triangles,
                                               const NavMeshBuildSettings& s,
                                               const std::vector<NavMeshBox>& obstacles,
                                               NavMeshBuildCache* cache) {
  if (!CheckSettings(s)) return nullptr;
  if (vertices.empty() || triangles.empty() || triangles.size() % 3 != 0) {
    Log::Error("NavMeshBuilder: no triangles, or an index count that is not a multiple of 3");
    return nullptr;
  }
  for (const Vec3& v : vertices)
    if (!Finite(v)) {
      Log::Error("NavMeshBuilder: a vertex is not a finite number");
      return nullptr;
    }
  // Recast reads vertices through these indices without checking them, so one bad index would read
  // outside the array.
  for (int i : triangles)
    if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
      Log::Error(fmt::format("NavMeshBuilder: triangle index {} out of range", i));
      return nullptr;
    }
  for (const NavMeshBox& b : obstacles)
    if (!Finite(b.center) || !Finite(b.size)) {
      Log::Error("NavMeshBuilder: an obstacle is not a finite box");
      return nullptr;
    }

  // Looked up only after the checks above. The match is exact, down to the order of vertices and
  // obstacles: the same geometry listed differently is built again.
  if (cache)
    for (const NavMeshBuildCache::Entry& e : cache->entries_)
      if (e.vertices == vertices && e.triangles == triangles && e.settings == s &&
          e.obstacles == obstacles)
        return Assemble(e.baked, s);

  // Recast wants a flat float array; Vec3 is three floats, so the vector's storage serves as it
  // is.
  const float* verts = &vertices[0].x;
  const int nverts = static_cast<int>(vertices.size());
  const int ntris = static_cast<int>(triangles.size() / 3);

  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, so whole cells never promise the agent more
  // than it can do. With cells of 0.3, a radius of 0.5 (1.67 cells) becomes 2 and a climb of 0.4
  // (1.33 cells) becomes 1.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
  cfg.maxSimplificationError = s.edgeMaxError;
  // The settings give the side of a square and Recast wants its area: 8 becomes 64 cells.
  cfg.minRegionArea = s.regionMinSize * s.regionMinSize;
  cfg.mergeRegionArea = s.regionMergeSize * s.regionMergeSize;
  cfg.maxVertsPerPoly = s.vertsPerPoly;
  // Cells become world units here: 6 cells of 0.1 sample every 0.6. A distance of 0 turns the
  // sampling off.
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.f : cfg.cs * s.detailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
  rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
  // Head room above the highest surface, so an agent standing there fits in the field.
  cfg.bmax[1] += s.agentHeight;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Multiplied as long long, since a large level with small cells would overflow an int: 70000 x
  // 70000 is 4.9 billion.
  if (cfg.width <= 0 || cfg.height <= 0 ||
      static_cast<long long>(cfg.width) * cfg.height > kMaxCells) {
    Log::Error(
        fmt::format("NavMeshBuilder: a grid of {} x {} cells is out of bounds; raise cellSize",
                    cfg.width, cfg.height));
    return nullptr;
  }

  BuildContext ctx;
  Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                     cfg.cs, cfg.ch)) {
    Log::Error("NavMeshBuilder: could not create the height field");
    return nullptr;
  }
  // Every triangle starts as unwalkable, and the next call marks those flat enough. It goes by the
  // normal, so a floor wound the wrong way stays unwalkable. Steep triangles are still rasterized
  // and block the way.
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, triangles.data(), ntris,
                          areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, nverts, triangles.data(), areas.data(), ntris, *solid,
                            cfg.walkableClimb)) {
    Log::Error("NavMeshBuilder: could not rasterize the triangles");
    return nullptr;
  }
  // This filter must come before the ledge filter: it makes low steps such as kerbs walkable again
  // and would otherwise undo some of what that one removes.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    Log::Error("NavMeshBuilder: could not build the compact height field");
    return nullptr;
  }
  // Obstacles are cut out before the erosion, so agents keep their radius from them as well.
  for (const NavMeshBox& b : obstacles) {
    // A negative size covers the same box as a positive one.
    Vec3 half = glm::abs(b.size) * 0.5f;
    // Two cells of slack above and below, because voxel surfaces sit up to a cell off the real
    // ones. A flat obstacle at ground height, with cells 0.1 high, spans 0.4 and still catches the
    // ground.
    float lo[3] = {b.center.x - half.x, b.center.y - half.y - 2.f * cfg.ch, b.center.z - half.z};
    float hi[3] = {b.center.x + half.x, b.center.y + half.y + 2.f * cfg.ch, b.center.z + half.z};
    rcMarkBoxArea(&ctx, lo, hi, RC_NULL_AREA, *chf);
  }
  // The order matters: regions grow from the distance field, and that has to measure the area
  // already shrunk by the agent's radius.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    Log::Error("NavMeshBuilder: could not build the regions");
    return nullptr;
  }
  Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
    Log::Error("NavMeshBuilder: could not build the contours");
    return nullptr;
  }
  Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
    Log::Error("NavMeshBuilder: could not build the polygons");
    return nullptr;
  }
  Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  // Heights are sampled from the compact field again, so it has to live until here.
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                       cfg.detailSampleMaxError, *dmesh)) {
    Log::Error("NavMeshBuilder: could not build the detail mesh");
    return nullptr;
  }
  // Recast treats an empty result as success, for instance when the erosion leaves nothing of a
  // narrow floor.
  if (pmesh->npolys == 0) {
    Log::Error("NavMeshBuilder: the geometry has no walkable area for this agent");
    return nullptr;
  }
  // Detour numbers vertices with 16 bits and keeps 0xffff for itself.
  if (pmesh->nverts >= 0xffff) {
    Log::Error("NavMeshBuilder: too many vertices for one mesh; raise cellSize");
    return nullptr;
  }
  // Assemble's filter accepts only polygons with this flag, so one left at 0 could never be found
  // or crossed.
  for (int i = 0; i < pmesh->npolys; ++i)
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kNavWalkFlag : 0;

  // Recast puts a surface at the top of its voxel: up to one cell height above the real one,
  // and exactly one above for flat ground on a cell boundary (the common case: ground at the
  // lowest height). Lowering the whole mesh by a cell puts such ground exactly where it is and
  // any other surface less than a cell below its true height.
  const float drop = cfg.ch;
  // Detail vertices are in world units and can be lowered directly; the polygon vertices are cell
  // counts and follow through bmin further down.
  for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= drop;
  // Starts inside out so that the first vertex sets both ends; there is at least one, as the mesh
  // has polygons.
  Vec3 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
  for (int i = 0; i < pmesh->nverts; ++i) {
    const unsigned short* v = &pmesh->verts[i * 3];
    // Flat ground at the lowest height 0 has v[1] = 1: with cells 0.1 high, 0 + 0.1 - 0.1 gives 0
    // again. These bounds enclose the walkable polygons, not the input geometry.
    Vec3 p{pmesh->bmin[0] + v[0] * pmesh->cs, pmesh->bmin[1] + v[1] * pmesh->ch - drop,
           pmesh->bmin[2] + v[2] * pmesh->cs};
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }

  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof(params));
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // World units here, unlike the cell counts in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  // Lowers the polygons by the same amount as the detail vertices; the two would part if only one
  // were moved.
  params.bmin[1] -= drop;
  params.bmax[1] -= drop;
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    Log::Error("NavMeshBuilder: could not create the Detour mesh data");
    return nullptr;
  }
  BakedNavMesh baked;
  // Copied into a vector that the cache can keep; Detour's own block goes back through dtFree,
  // which matches its allocator.
  baked.data.assign(data, data + dataSize);
  dtFree(data);
  baked.lo = lo;
  baked.hi = hi;
  baked.polygons = pmesh->npolys;
  std::shared_ptr<NavMesh> mesh = Assemble(baked, s);
  // Only a build that assembled and logged nothing is kept.
  if (cache && mesh && !ctx.logged) {
    // Moves the bytes away, so baked must not be used after this.
    cache->entries_.push_front({vertices, triangles, s, obstacles, std::move(baked)});
    // One entry was added, so dropping one is enough. A hit does not reorder the list: the entry
    // built longest ago goes first.
    if (cache->entries_.size() > NavMeshBuildCache::kKept) cache->entries_.pop_back();
  }
  return mesh;
}

// Works on a copy of the bytes, because Detour writes its links into the block and frees it with
// the mesh. The baked original stays fit for the next call.
std::shared_ptr<NavMesh> NavMeshBuilder::Assemble(const BakedNavMesh& baked,
                                                  const NavMeshBuildSettings& s) {
  const int dataSize = static_cast<int>(baked.data.size());
  auto* data = static_cast<unsigned char*>(dtAlloc(baked.data.size(), DT_ALLOC_PERM));
  if (!data) {
    Log::Error("NavMeshBuilder: no memory for the Detour mesh data");
    return nullptr;
  }
  std::memcpy(data, baked.data.data(), baked.data.size());
  // The constructor is private, which rules out make_shared. From here on an early return lets the
  // destructor free whatever has been set.
  std::shared_ptr<NavMesh> mesh(new NavMesh());
  mesh->mesh_ = dtAllocNavMesh();
  if (!mesh->mesh_ || dtStatusFailed(mesh->mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);  // the mesh takes the data only when init succeeds
    Log::Error("NavMeshBuilder: could not initialise the Detour mesh");
    return nullptr;
  }
  mesh->query_ = dtAllocNavMeshQuery();
  // The most nodes one search may use. A search that runs out ends in a partial path, which
  // CalculatePath reports as none.
  if (!mesh->query_ || dtStatusFailed(mesh->query_->init(mesh->mesh_, 2048))) {
    Log::Error("NavMeshBuilder: could not initialise the mesh query");
    return nullptr;
  }
  mesh->filter_->setIncludeFlags(kNavWalkFlag);
  mesh->filter_->setExcludeFlags(0);
  mesh->settings_ = s;
  mesh->bmin_ = baked.lo;
  mesh->bmax_ = baked.hi;
  mesh->polygons_ = baked.polygons;
  return mesh;
}

// Adds two triangles for the top face of each box and nothing for its sides, so ground boxes never
// act as walls. It appends, leaving what the lists already hold in place.
void NavMeshBuilder::AppendBoxTops(const std::vector<NavMeshBox>& boxes,
                                   std::vector<Vec3>& vertices, std::vector<int>& triangles) {
  for (const NavMeshBox& b : boxes) {
    // A negative size would mirror the corners and could turn the triangles face down.
    Vec3 half = glm::abs(b.size) * 0.5f;
    float top = b.center.y + half.y;
    // Indices count from the vertices already there: the second box of a fresh list starts at 4.
    int base = static_cast<int>(vertices.size());
    vertices.push_back({b.center.x - half.x, top, b.center.z - half.z});
    vertices.push_back({b.center.x - half.x, top, b.center.z + half.z});
    vertices.push_back({b.center.x + half.x, top, b.center.z + half.z});
    vertices.push_back({b.center.x + half.x, top, b.center.z - half.z});
    // Clockwise from above: both triangles face up.
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

std::shared_ptr<NavMesh> NavMeshBuilder::BuildFromBoxes(const std::vector<NavMeshBox>& ground,
                                                        const std::vector<NavMeshBox>& obstacles,
                                                        const NavMeshBuildSettings& settings,
                                                        NavMeshBuildCache* cache) {
  std::vector<Vec3> verts;
  std::vector<int> tris;
  // With no ground the lists stay empty and Build refuses them. Equal boxes in equal order give
  // equal triangles, so the cache works here too.
  AppendBoxTops(ground, verts, tris);
  return Build(verts, tris, settings, obstacles, cache);
}

}  // namespace fc
