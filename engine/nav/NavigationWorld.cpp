#include "engine/nav/NavigationWorld.h"

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"

namespace fc {

namespace {

constexpr int kAvoidanceQuality = 3;
// Longer frames (a high time scale) are cut into steps of at most this, so fast agents do
// not jump through each other.
constexpr float kMaxStep = 0.1f;
constexpr float kMovedTolerance = 1e-3f;
// Obstacle avoidance is the crowd's dearest part. An agent samples avoiding velocities only while
// it walks and another agent is within this gap of it (between their radii); farther agents are
// more than a second's walk away and the next steps decide for them again.
constexpr float kAvoidanceGap = 2.f;

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vec3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace

void NavigationWorld::CrowdDeleter::operator()(dtCrowd* c) const { dtFreeCrowd(c); }

NavigationWorld::NavigationWorld(Engine& engine) : engine_(engine) {
  system_ = engine_.AddSystem(Phase::Navigation,
                              [this] { Step(static_cast<float>(engine_.time().deltaTime)); });
}

NavigationWorld::~NavigationWorld() {
  engine_.RemoveSystem(system_);
  for (NavMeshAgent* a : agents_) {
    a->world_ = nullptr;
    a->crowdIndex_ = -1;
  }
}

void NavigationWorld::SetNavMesh(std::shared_ptr<NavMesh> mesh) {
  for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
  crowd_.reset();
  mesh_ = std::move(mesh);
  if (mesh_) {
    crowd_.reset(dtAllocCrowd());
    if (!crowd_ || !crowd_->init(kMaxAgents, kMaxAgentRadius, mesh_->detour())) {
      Log::Error("NavigationWorld: could not create the crowd");
      crowd_.reset();
    } else {
      dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(0);
      p.velBias = 0.5f;
      p.adaptiveDivs = 7;
      p.adaptiveRings = 3;
      p.adaptiveDepth = 3;
      crowd_->setObstacleAvoidanceParams(kAvoidanceQuality, &p);
    }
  }
  auto agents = agents_;
  for (NavMeshAgent* a : agents) {
    bool wanted = a->hasDestination_;
    Vec3 dest = a->destination_;
    a->hasPath_ = a->pathPending_ = a->hasDestination_ = false;
    a->velocity_ = Vec3(0.f);
    Place(a, a->transform().position() - kUp * a->baseOffset);
    if (wanted && a->crowdIndex_ >= 0) RequestDestination(a, dest);
  }
}

void NavigationWorld::Add(NavMeshAgent* a) {
  if (a->world_ == this) return;
  a->world_ = this;
  a->hasPath_ = a->pathPending_ = a->hasDestination_ = false;
  a->remaining_ = 0.f;
  a->velocity_ = Vec3(0.f);
  agents_.push_back(a);
  Place(a, a->transform().position() - kUp * a->baseOffset);
}

void NavigationWorld::Remove(NavMeshAgent* a) {
  if (a->world_ != this) return;
  Unplace(a);
  std::erase(agents_, a);
  a->world_ = nullptr;
  a->hasPath_ = a->pathPending_ = a->hasDestination_ = false;
  a->remaining_ = 0.f;
  a->velocity_ = Vec3(0.f);
}

void NavigationWorld::Place(NavMeshAgent* a, Vec3 position) {
  if (!crowd_) return;  // placed when a mesh arrives
  if (!Finite(position)) {
    Log::Warning(fmt::format("NavMeshAgent \"{}\": position is not a finite number",
                             a->gameObject()->name()));
    return;
  }
  dtCrowdAgentParams params{};
  int idx = crowd_->addAgent(&position.x, &params);
  if (idx < 0) {
    Log::Error(fmt::format("NavMeshAgent \"{}\": the crowd already holds {} agents",
                           a->gameObject()->name(), kMaxAgents));
    return;
  }
  const dtCrowdAgent* ag = crowd_->getAgent(idx);
  if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
    crowd_->removeAgent(idx);
    Log::Warning(fmt::format("NavMeshAgent \"{}\": not close enough to the navigation mesh",
                             a->gameObject()->name()));
    return;
  }
  a->crowdIndex_ = idx;
  PushParameters(a);
  Vec3 onMesh = ToVec(ag->npos) + kUp * a->baseOffset;
  a->transform().SetPosition(onMesh);
  a->written_ = onMesh;
}

void NavigationWorld::Unplace(NavMeshAgent* a) {
  if (crowd_ && a->crowdIndex_ >= 0) crowd_->removeAgent(a->crowdIndex_);
  a->crowdIndex_ = -1;
}

bool NavigationWorld::RequestDestination(NavMeshAgent* a, Vec3 target) {
  const std::string& name = a->gameObject()->name();
  if (!crowd_ || a->crowdIndex_ < 0) {
    Log::Warning(fmt::format(
        "NavMeshAgent \"{}\": SetDestination on an agent that is not on a navigation mesh", name));
    return false;
  }
  if (!Finite(target)) {
    Log::Warning(fmt::format("NavMeshAgent \"{}\": destination is not a finite number", name));
    return false;
  }
  dtPolyRef ref = 0;
  float nearest[3];
  Vec3 ext = glm::abs(destinationSearchExtents);
  dtStatus st = crowd_->getNavMeshQuery()->findNearestPoly(&target.x, &ext.x, crowd_->getFilter(0),
                                                           &ref, nearest);
  if (dtStatusFailed(st) || !ref) {
    Log::Warning(
        fmt::format("NavMeshAgent \"{}\": no navigation mesh near ({:.2f}, {:.2f}, {:.2f})", name,
                    target.x, target.y, target.z));
    return false;
  }
  if (!crowd_->requestMoveTarget(a->crowdIndex_, ref, nearest)) return false;
  a->destination_ = ToVec(nearest);
  a->hasDestination_ = true;
  a->pathPending_ = true;
  return true;
}

void NavigationWorld::ResetPath(NavMeshAgent* a) {
  if (crowd_ && a->crowdIndex_ >= 0) crowd_->resetMoveTarget(a->crowdIndex_);
  a->hasPath_ = a->pathPending_ = a->hasDestination_ = false;
  a->remaining_ = 0.f;
  a->status_ = NavMeshPathStatus::PathInvalid;
}

bool NavigationWorld::Warp(NavMeshAgent* a, Vec3 position) {
  bool wanted = a->hasDestination_;
  Vec3 dest = a->destination_;
  Unplace(a);
  a->hasPath_ = a->pathPending_ = a->hasDestination_ = false;
  a->velocity_ = Vec3(0.f);
  a->transform().SetPosition(position);
  a->written_ = position;
  Place(a, position - kUp * a->baseOffset);
  if (a->crowdIndex_ < 0) return false;
  if (wanted) RequestDestination(a, dest);
  return true;
}

void NavigationWorld::HaltNow(NavMeshAgent* a) {
  a->velocity_ = Vec3(0.f);
  if (!crowd_ || a->crowdIndex_ < 0) return;
  dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
  for (int i = 0; i < 3; ++i) ag->vel[i] = ag->nvel[i] = ag->dvel[i] = 0.f;
  ag->desiredSpeed = 0.f;
  PushParameters(a);
}

void NavigationWorld::PushParameters(NavMeshAgent* a) {
  float accel = std::max(a->acceleration, 0.f);
  float maxSpeed = std::max(a->speed, 0.f);
  if (a->stopped_) {
    maxSpeed = 0.f;
  } else if (a->hasPath_ && !a->pathPending_) {
    // Braking from last step's path length: v² = 2·a·d reaches 0 at the stopping distance.
    float left = a->remaining_ - std::max(a->stoppingDistance, 0.f);
    if (left <= 0.f)
      maxSpeed = 0.f;
    else if (a->autoBraking)
      maxSpeed = std::min(maxSpeed, std::sqrt(2.f * accel * left));
  }
  dtCrowdAgentParams p{};
  p.radius = Clamp(a->radius, 0.01f, kMaxAgentRadius);
  p.height = std::max(a->height, 0.01f);
  p.maxAcceleration = accel;
  p.maxSpeed = maxSpeed;
  p.collisionQueryRange = p.radius * 12.f;
  p.pathOptimizationRange = p.radius * 30.f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_SEPARATION;
  if (a->avoidNeighbours_ && maxSpeed > 0.f) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  p.obstacleAvoidanceType = kAvoidanceQuality;
  p.separationWeight = 2.f;
  p.queryFilterType = 0;
  crowd_->updateAgentParameters(a->crowdIndex_, &p);
}

void NavigationWorld::Step(float dt) {
  // Game time: a paused game (time scale 0) moves no agent.
  if (!crowd_ || !(dt > 0.f)) return;
  auto agents = agents_;
  for (NavMeshAgent* a : agents) {
    if (a->crowdIndex_ < 0) continue;
    // Game code moved the object since the last step: the agent continues from there.
    Vec3 pos = a->transform().position();
    if (glm::length(pos - a->written_) > kMovedTolerance) Warp(a, pos);
  }
  MarkCloseNeighbours();
  for (NavMeshAgent* a : agents)
    if (a->crowdIndex_ >= 0) PushParameters(a);
  int steps = std::max(1, static_cast<int>(std::ceil(dt / kMaxStep)));
  for (int i = 0; i < steps; ++i) crowd_->update(dt / static_cast<float>(steps), nullptr);
  for (NavMeshAgent* a : agents_)
    if (a->crowdIndex_ >= 0) ReadBack(a, dt);
}

void NavigationWorld::MarkCloseNeighbours() {
  for (NavMeshAgent* a : agents_) a->avoidNeighbours_ = false;
  for (size_t i = 0; i < agents_.size(); ++i) {
    NavMeshAgent* a = agents_[i];
    if (a->crowdIndex_ < 0) continue;
    const float* pa = crowd_->getAgent(a->crowdIndex_)->npos;
    for (size_t j = i + 1; j < agents_.size(); ++j) {
      NavMeshAgent* b = agents_[j];
      if (b->crowdIndex_ < 0 || (a->avoidNeighbours_ && b->avoidNeighbours_)) continue;
      const float* pb = crowd_->getAgent(b->crowdIndex_)->npos;
      float reach = std::max(a->radius, 0.f) + std::max(b->radius, 0.f) + kAvoidanceGap;
      float dx = pa[0] - pb[0], dz = pa[2] - pb[2];
      if (dx * dx + dz * dz < reach * reach) a->avoidNeighbours_ = b->avoidNeighbours_ = true;
    }
  }
}

void NavigationWorld::ReadBack(NavMeshAgent* a, float dt) {
  const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
  if (a->pathPending_) {
    switch (ag->targetState) {
      case DT_CROWDAGENT_TARGET_VALID:
        a->pathPending_ = false;
        a->hasPath_ = true;
        a->status_ = ag->partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
        break;
      case DT_CROWDAGENT_TARGET_FAILED:
      case DT_CROWDAGENT_TARGET_NONE:
        a->pathPending_ = false;
        a->hasPath_ = false;
        a->hasDestination_ = false;
        a->status_ = NavMeshPathStatus::PathInvalid;
        Log::Warning(fmt::format("NavMeshAgent \"{}\": no path to the destination",
                                 a->gameObject()->name()));
        break;
      default: break;  // still searching
    }
  }
  Vec3 onMesh = ToVec(ag->npos) + kUp * a->baseOffset;
  a->transform().SetPosition(onMesh);
  a->written_ = onMesh;
  a->velocity_ = a->stopped_ ? Vec3(0.f) : ToVec(ag->vel);
  a->remaining_ = a->hasPath_ ? PathLeft(a) : 0.f;
  if (a->updateRotation) {
    Vec3 flat{a->velocity_.x, 0.f, a->velocity_.z};
    if (glm::length(flat) > 1e-3f) {
      Quat goal = LookRotation(flat);
      a->transform().SetRotation(
          RotateTowards(a->transform().rotation(), goal, std::max(a->angularSpeed, 0.f) * dt));
    }
  }
}

float NavigationWorld::PathLeft(NavMeshAgent* a) const {
  const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
  const dtPathCorridor& corridor = ag->corridor;
  const float* pos = corridor.getPos();
  const float* target = corridor.getTarget();
  // Within one polygon the path is the straight line to its end.
  if (corridor.getPathCount() <= 1) return glm::length(ToVec(target) - ToVec(pos));
  constexpr int kMaxCorners = 256;
  float corners[kMaxCorners * 3];
  int n = 0;
  dtStatus st =
      mesh_->query()->findStraightPath(pos, target, corridor.getPath(), corridor.getPathCount(),
                                       corners, nullptr, nullptr, &n, kMaxCorners);
  if (dtStatusFailed(st) || n == 0) return glm::length(ToVec(target) - ToVec(pos));
  float sum = 0.f;
  Vec3 prev = ToVec(pos);
  for (int i = 0; i < n; ++i) {
    Vec3 c = ToVec(corners + i * 3);
    sum += glm::length(c - prev);
    prev = c;
  }
  return sum;
}

}  // namespace fc
