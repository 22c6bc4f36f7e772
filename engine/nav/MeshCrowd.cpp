// The crowd on Detour: paths over any mesh, steering with sampled obstacle avoidance.
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/Crowd.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/OpenFieldCrowd.h"

namespace fc {

namespace {

// The slot of Detour's avoidance settings that Init fills and SetParams points every agent at;
// both must use the same one.
constexpr int kAvoidanceQuality = 3;

Vec3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }

// Keeps only a reference to the mesh, so the mesh must outlive the crowd. The indices handed out
// are Detour's own slots, and the lookups below use them unchecked: pass only an index that Add
// returned and Remove has not taken back.
class MeshCrowd : public Crowd {
 public:
  explicit MeshCrowd(const NavMesh& mesh) : mesh_(mesh) {}
  ~MeshCrowd() override { dtFreeCrowd(crowd_); }

  // Must succeed before any other method runs, since they use crowd_ without a check. After a
  // failure the object can only be destroyed, which frees whatever was allocated.
  bool Init(int capacity, float maxRadius) {
    crowd_ = dtAllocCrowd();
    if (!crowd_ || !crowd_->init(capacity, maxRadius, mesh_.detour())) return false;
    // Starts from Detour's own defaults in slot 0 and changes only the sampling, so the fields not
    // named here keep valid values.
    dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(0);
    p.velBias = 0.5f;
    p.adaptiveDivs = 7;
    p.adaptiveRings = 3;
    p.adaptiveDepth = 3;
    crowd_->setObstacleAvoidanceParams(kAvoidanceQuality, &p);
    return true;
  }

  int Add(Vec3 position, AddFailure* why) override {
    // Zeroed parameters give the agent no radius and no speed: it cannot walk until SetParams
    // follows.
    dtCrowdAgentParams params{};
    int idx = crowd_->addAgent(&position.x, &params);
    if (idx < 0) {
      *why = AddFailure::Full;
      return -1;
    }
    // Detour takes an agent even when no polygon is near and marks it invalid. It would go on
    // holding one of the crowd's slots, so it is removed again here.
    if (crowd_->getAgent(idx)->state == DT_CROWDAGENT_STATE_INVALID) {
      crowd_->removeAgent(idx);
      *why = AddFailure::OffMesh;
      return -1;
    }
    return idx;
  }
  void Remove(int index) override { crowd_->removeAgent(index); }

  bool RequestTarget(int index, Vec3 target, Vec3 extents, Vec3* onMesh) override {
    dtPolyRef ref = 0;
    float nearest[3];
    // Searched with the crowd's own query and filter 0, the same filter the agents walk by
    // (queryFilterType 0), so a target found here is on a polygon they may enter.
    dtStatus st = crowd_->getNavMeshQuery()->findNearestPoly(&target.x, &extents.x,
                                                             crowd_->getFilter(0), &ref, nearest);
    // A search that finds nothing still succeeds, with a ref of 0, so both have to be tested.
    if (dtStatusFailed(st) || !ref) return false;
    if (!crowd_->requestMoveTarget(index, ref, nearest)) return false;
    *onMesh = ToVec(nearest);
    return true;
  }
  void ResetTarget(int index) override { crowd_->resetMoveTarget(index); }

  void Halt(int index) override {
    dtCrowdAgent* ag = crowd_->getEditableAgent(index);
    // All three velocities are cleared: the actual one and the two that steering works out, so
    // that nothing left from the last step carries on. The target is not touched, and an agent
    // that still has one speeds up again in a later Update.
    for (int i = 0; i < 3; ++i) ag->vel[i] = ag->nvel[i] = ag->dvel[i] = 0.f;
    ag->desiredSpeed = 0.f;
  }

  void SetParams(int index, const CrowdParams& c) override {
    dtCrowdAgentParams p{};
    p.radius = c.radius;
    p.height = c.height;
    p.maxAcceleration = c.maxAcceleration;
    p.maxSpeed = c.maxSpeed;
    // Ranges grow with the agent: a radius of 0.5 looks for neighbours within 6 units and for path
    // shortcuts within 15.
    p.collisionQueryRange = p.radius * 12.f;
    p.pathOptimizationRange = p.radius * 30.f;
    // The obstacle avoidance flag is left out on purpose: MarkAvoiding decides it anew in each
    // Update from mayAvoid_ and the distances.
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = kAvoidanceQuality;
    p.separationWeight = 2.f;
    p.queryFilterType = 0;
    crowd_->updateAgentParameters(index, &p);
    // Grows on demand; indices skipped over start as false, so they do not avoid.
    if (static_cast<size_t>(index) >= mayAvoid_.size()) mayAvoid_.resize(index + 1);
    mayAvoid_[index] = c.avoid;
  }

  void Update(float dt) override {
    // Has to come before the Detour update, which reads the flags set here. Closeness is therefore
    // judged by where the agents stood after the previous step.
    MarkAvoiding();
    crowd_->update(dt, nullptr);
  }

  Vec3 Position(int index) const override { return ToVec(crowd_->getAgent(index)->npos); }
  Vec3 Velocity(int index) const override { return ToVec(crowd_->getAgent(index)->vel); }

  CrowdTarget Target(int index, bool* partial) const override {
    const dtCrowdAgent* ag = crowd_->getAgent(index);
    *partial = ag->partial;
    switch (ag->targetState) {
      case DT_CROWDAGENT_TARGET_VALID: return CrowdTarget::Valid;
      case DT_CROWDAGENT_TARGET_FAILED: return CrowdTarget::Failed;
      case DT_CROWDAGENT_TARGET_NONE: return CrowdTarget::None;
      // The remaining states are the stages of a path request still under way.
      default: return CrowdTarget::Requested;
    }
  }

  // Measures the path by pulling it straight through its polygons and adding up the legs. It runs
  // a path query on each call, so it costs more than the other getters.
  float PathLeft(int index) const override {
    const dtPathCorridor& corridor = crowd_->getAgent(index)->corridor;
    const float* pos = corridor.getPos();
    const float* target = corridor.getTarget();
    // Within one polygon the path is the straight line to its end.
    if (corridor.getPathCount() <= 1) return glm::length(ToVec(target) - ToVec(pos));
    constexpr int kMaxCorners = 256;
    float corners[kMaxCorners * 3];
    int n = 0;
    dtStatus st =
        mesh_.query()->findStraightPath(pos, target, corridor.getPath(), corridor.getPathCount(),
                                        corners, nullptr, nullptr, &n, kMaxCorners);
    // Without corners the straight distance stands in: never longer than the real path, but not
    // zero, which would look like arrival.
    if (dtStatusFailed(st) || n == 0) return glm::length(ToVec(target) - ToVec(pos));
    float sum = 0.f;
    Vec3 prev = ToVec(pos);
    // The first corner is the start itself and adds 0; the last is the target.
    for (int i = 0; i < n; ++i) {
      Vec3 c = ToVec(corners + i * 3);
      sum += glm::length(c - prev);
      prev = c;
    }
    return sum;
  }

 private:
  // Obstacle avoidance for the agents allowed it that have another agent close.
  void MarkAvoiding() {
    active_.clear();
    for (int i = 0; i < crowd_->getAgentCount(); ++i)
      if (crowd_->getAgent(i)->active) active_.push_back(i);
    // Indexed by place in active_, not by agent index.
    close_.assign(active_.size(), 0);
    for (size_t s = 0; s < active_.size(); ++s) {
      const dtCrowdAgent* a = crowd_->getAgent(active_[s]);
      for (size_t t = s + 1; t < active_.size(); ++t) {
        // Skipped only when both are marked: if one is not, this pair may still be what marks it.
        if (close_[s] && close_[t]) continue;
        const dtCrowdAgent* b = crowd_->getAgent(active_[t]);
        // The gap lies between the rims, not the centres: two agents of radius 0.5 reach 3, so at
        // 2.9 apart (8.41 < 9) both are marked. Height is ignored.
        float reach = a->params.radius + b->params.radius + kAvoidanceGap;
        float dx = a->npos[0] - b->npos[0], dz = a->npos[2] - b->npos[2];
        if (dx * dx + dz * dz < reach * reach) close_[s] = close_[t] = 1;
      }
    }
    for (size_t s = 0; s < active_.size(); ++s) {
      const int i = active_[s];
      // An agent whose parameters were never set may lie beyond the table's end; it does not
      // avoid.
      const bool avoid = close_[s] && static_cast<size_t>(i) < mayAvoid_.size() && mayAvoid_[i];
      unsigned char& flags = crowd_->getEditableAgent(i)->params.updateFlags;
      if (avoid)
        flags |= DT_CROWD_OBSTACLE_AVOIDANCE;
      else
        flags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
    }
  }

  const NavMesh& mesh_;
  dtCrowd* crowd_ = nullptr;
  std::vector<bool> mayAvoid_;  // by agent index, as last set
  // Scratch of MarkAvoiding: the active agents, and whether each has another one close.
  std::vector<int> active_;
  std::vector<unsigned char> close_;
};

}  // namespace

std::unique_ptr<Crowd> MakeDetourCrowd(const NavMesh& mesh, int capacity, float maxRadius) {
  auto crowd = std::make_unique<MeshCrowd>(mesh);
  if (!crowd->Init(capacity, maxRadius)) return nullptr;
  return crowd;
}

std::unique_ptr<Crowd> MakeCrowd(const NavMesh& mesh, int capacity, float maxRadius) {
  // Detour places agents this far from the mesh: the light crowd does the same.
  const Vec3 placement{maxRadius * 2.f, maxRadius * 1.5f, maxRadius * 2.f};
  // The region is tried first because it suits only some meshes; every other mesh falls through to
  // Detour.
  if (auto region = OpenRegion::Of(mesh))
    return std::make_unique<OpenFieldCrowd>(std::move(*region), capacity, placement);
  auto crowd = MakeDetourCrowd(mesh, capacity, maxRadius);
  if (!crowd) Log::Error("NavigationWorld: could not create the crowd");
  return crowd;
}

}  // namespace fc
