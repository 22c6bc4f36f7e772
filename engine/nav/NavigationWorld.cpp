/*
 * Keeps the agents, a crowd simulation and the scene objects in step with each other. Placing an
 * agent snaps it to the mesh and gives it a crowd index; -1 means it is registered but not in the
 * crowd. A step warps agents whose objects were moved from outside, pushes their parameters to the
 * crowd, advances it, and reads positions, velocities and path results back. The path length read
 * back sets the braking of the next step. written_ holds the position last written to the object,
 * which is how outside moves are noticed.
 */
#include "engine/nav/NavigationWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/OpenFieldCrowd.h"

namespace fc {

namespace {

// Longer frames (a high time scale) are cut into steps of at most this, so fast agents do
// not jump through each other.
constexpr float kMaxStep = 0.1f;
// A smaller difference from written_ counts as no move, and ReadBack writes over it.
constexpr float kMovedTolerance = 1e-3f;

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

NavigationWorld::NavigationWorld(Engine& engine) : engine_(engine) {
  system_ = engine_.AddSystem(Phase::Navigation,
                              [this] { Step(static_cast<float>(engine_.time().deltaTime)); });
}

NavigationWorld::~NavigationWorld() {
  // The system's lambda captures this, so it must not outlive the world.
  engine_.RemoveSystem(system_);
  for (NavMeshAgent* a : agents_) {
    a->world_ = nullptr;
    a->crowdIndex_ = -1;
  }
}

void NavigationWorld::SetNavMesh(std::shared_ptr<NavMesh> mesh) {
  // The indices belong to the old crowd and mean nothing in the next one.
  for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
  crowd_.reset();
  mesh_ = std::move(mesh);
  if (mesh_) crowd_ = MakeCrowd(*mesh_, kMaxAgents, kMaxAgentRadius);
  // Step casts the crowd by this flag, so it has to be set again whenever crowd_ is replaced.
  openField_ = crowd_ && dynamic_cast<OpenFieldCrowd*>(crowd_.get());
  auto agents = agents_;
  for (NavMeshAgent* a : agents) {
    // Saved before the flags are cleared. The point is the one snapped to the old mesh, and it is
    // searched for again on the new one.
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

// Expects crowdIndex_ to be -1 already, since the failure paths leave it untouched. An agent that
// fails stays registered and gets another try at the next SetNavMesh or Warp.
void NavigationWorld::Place(NavMeshAgent* a, Vec3 position) {
  if (!crowd_) return;  // placed when a mesh arrives
  if (!Finite(position)) {
    Log::Warning(fmt::format("NavMeshAgent \"{}\": position is not a finite number",
                             a->gameObject()->name()));
    return;
  }
  Crowd::AddFailure why = Crowd::AddFailure::None;
  int idx = crowd_->Add(position, &why);
  if (idx < 0) {
    if (why == Crowd::AddFailure::Full)
      Log::Error(fmt::format("NavMeshAgent \"{}\": the crowd already holds {} agents",
                             a->gameObject()->name(), kMaxAgents));
    else
      Log::Warning(fmt::format("NavMeshAgent \"{}\": not close enough to the navigation mesh",
                               a->gameObject()->name()));
    return;
  }
  a->crowdIndex_ = idx;
  PushParameters(*crowd_, a);
  // The object stands baseOffset above the mesh: with an offset of 1, an object at height 3 is
  // looked up at 2, and the offset is added back here.
  Vec3 onMesh = crowd_->Position(idx) + kUp * a->baseOffset;
  a->transform().SetPosition(onMesh);
  a->written_ = onMesh;
}

void NavigationWorld::Unplace(NavMeshAgent* a) {
  if (crowd_ && a->crowdIndex_ >= 0) crowd_->Remove(a->crowdIndex_);
  a->crowdIndex_ = -1;
}

// A refused request leaves the agent's earlier destination and path flags as they were.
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
  Vec3 nearest{0.f};
  if (!crowd_->RequestTarget(a->crowdIndex_, target, glm::abs(destinationSearchExtents),
                             &nearest)) {
    Log::Warning(
        fmt::format("NavMeshAgent \"{}\": no navigation mesh near ({:.2f}, {:.2f}, {:.2f})", name,
                    target.x, target.y, target.z));
    return false;
  }
  a->destination_ = nearest;
  a->hasDestination_ = true;
  // Stays set until ReadBack sees the crowd's answer; meanwhile PushParameters does not brake, as
  // remaining_ still belongs to the earlier path.
  a->pathPending_ = true;
  return true;
}

void NavigationWorld::ResetPath(NavMeshAgent* a) {
  if (crowd_ && a->crowdIndex_ >= 0) crowd_->ResetTarget(a->crowdIndex_);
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
  // The object is moved before placing, so it stays at the requested position even when no mesh is
  // near and the result is false.
  a->transform().SetPosition(position);
  a->written_ = position;
  Place(a, position - kUp * a->baseOffset);
  if (a->crowdIndex_ < 0) return false;
  // The result tells only whether the agent was placed; a destination that cannot be requested
  // again is dropped.
  if (wanted) RequestDestination(a, dest);
  return true;
}

void NavigationWorld::HaltNow(NavMeshAgent* a) {
  a->velocity_ = Vec3(0.f);
  if (!crowd_ || a->crowdIndex_ < 0) return;
  crowd_->Halt(a->crowdIndex_);
  PushParameters(*crowd_, a);
}

template <class C>
void NavigationWorld::PushParameters(C& crowd, NavMeshAgent* a) {
  float accel = std::max(a->acceleration, 0.f);
  float maxSpeed = std::max(a->speed, 0.f);
  if (a->stopped_) {
    maxSpeed = 0.f;
  } else if (a->hasPath_ && !a->pathPending_) {
    // Braking from last step's path length: v² = 2·a·d reaches 0 at the stopping distance.
    float left = a->remaining_ - std::max(a->stoppingDistance, 0.f);
    // With acceleration 8 and 1 unit left the cap is sqrt(16) = 4; with 0.25 left it is 2. Without
    // autoBraking the agent keeps its full speed until nothing is left.
    if (left <= 0.f)
      maxSpeed = 0.f;
    else if (a->autoBraking)
      maxSpeed = std::min(maxSpeed, std::sqrt(2.f * accel * left));
  }
  CrowdParams p;
  // The crowd was made for radii up to kMaxAgentRadius, so larger ones are cut to it.
  p.radius = Clamp(a->radius, 0.01f, kMaxAgentRadius);
  p.height = std::max(a->height, 0.01f);
  p.maxAcceleration = accel;
  p.maxSpeed = maxSpeed;
  p.avoid = maxSpeed > 0.f;
  crowd.SetParams(a->crowdIndex_, p);
}

void NavigationWorld::Step(float dt) {
  // Game time: a paused game (time scale 0) moves no agent.
  if (!crowd_ || !(dt > 0.f)) return;
  // The cast holds because SetNavMesh sets openField_ only after a dynamic_cast to this type
  // succeeded.
  if (openField_)
    StepWith(static_cast<OpenFieldCrowd&>(*crowd_), dt);
  else
    StepWith(*crowd_, dt);
}

template <class C>
void NavigationWorld::StepWith(C& crowd, float dt) {
  // Warping may log and listeners may react: the step walks the agents as they were.
  stepping_ = agents_;
  for (NavMeshAgent* a : stepping_) {
    if (a->crowdIndex_ < 0) continue;
    // Game code moved the object since the last step: the agent continues from there.
    Vec3 pos = a->transform().position();
    if (pos != a->written_ && glm::length(pos - a->written_) > kMovedTolerance) Warp(a, pos);
  }
  // Comes after the warps, which can give an agent a new index or take it out of the crowd.
  for (NavMeshAgent* a : stepping_)
    if (a->crowdIndex_ >= 0) PushParameters(crowd, a);
  // A frame of 0.25 s gives 3 updates of about 0.083 s. The parameters are pushed once a frame, so
  // the braking cap stays the same through all of them.
  int steps = std::max(1, static_cast<int>(std::ceil(dt / kMaxStep)));
  for (int i = 0; i < steps; ++i) crowd.Update(dt / static_cast<float>(steps));
  for (NavMeshAgent* a : agents_)
    if (a->crowdIndex_ >= 0) ReadBack(crowd, a, dt);
}

template <class C>
void NavigationWorld::ReadBack(const C& crowd, NavMeshAgent* a, float dt) {
  const int idx = a->crowdIndex_;
  if (a->pathPending_) {
    bool partial = false;
    switch (crowd.Target(idx, &partial)) {
      case CrowdTarget::Valid:
        a->pathPending_ = false;
        a->hasPath_ = true;
        a->status_ = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
        break;
      // A crowd without a target while a path is pending is treated like a failed search: the
      // destination is dropped, so later mesh changes do not ask for it again.
      case CrowdTarget::Failed:
      case CrowdTarget::None:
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
  // A stopped agent reports no velocity even while the crowd still slows it down, so it does not
  // turn either; its position is still followed.
  a->velocity_ = a->stopped_ ? Vec3(0.f) : crowd.Velocity(idx);
  a->remaining_ = a->hasPath_ ? crowd.PathLeft(idx) : 0.f;
  Transform& t = a->transform();
  // The rotation is read before the move, which leaves it as it is: read after, it would first
  // refresh the world values the move makes stale.
  const Vec3 flat{a->velocity_.x, 0.f, a->velocity_.z};
  const bool turn = a->updateRotation && glm::length(flat) > 1e-3f;
  const Quat from = turn ? t.rotation() : Quat{};
  const Vec3 onMesh = crowd.Position(idx) + kUp * a->baseOffset;
  t.SetPosition(onMesh);
  a->written_ = onMesh;
  if (turn) {
    // The facing is worked out again only when the direction or speed changes; an agent walking
    // steadily reuses the last one.
    if (flat != a->facedVelocity_) {
      a->facedVelocity_ = flat;
      a->facedRotation_ = LookRotation(flat);
    }
    // Turns by at most angularSpeed times the whole frame's dt, however many updates the crowd
    // made; a negative angularSpeed counts as 0.
    t.SetRotation(RotateTowards(from, a->facedRotation_, std::max(a->angularSpeed, 0.f) * dt));
  }
}

}  // namespace fc
