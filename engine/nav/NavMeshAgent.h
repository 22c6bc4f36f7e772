// Walks its object over the navigation mesh towards a destination, steering around other
// agents. Each Navigation phase the agent's position (its height from the mesh) is written
// into the transform and, with updateRotation, the object turns towards its velocity no
// faster than angularSpeed.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace fc {

class NavigationWorld;

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

class NavMeshAgent : public Component {
 public:
  ~NavMeshAgent() override;

  float speed = 3.5f;          // world units per second of game time
  float angularSpeed = 120.f;  // degrees per second
  float acceleration = 8.f;    // world units per second squared
  // The agent halts once the path left is this short; with autoBraking it slows down so as
  // to halt there instead of overshooting.
  float stoppingDistance = 0.f;
  bool autoBraking = true;
  float radius = 0.5f;  // at most NavigationWorld::kMaxAgentRadius
  float height = 2.f;
  float baseOffset = 0.f;  // height of the object's pivot above the mesh
  bool updateRotation = true;

  // Asks for a path to the point of the mesh nearest `target`. False (and logged) when the
  // agent is not on a mesh or the point is too far from it. The path is computed during the
  // next Navigation phase: until then pathPending is true.
  bool SetDestination(Vec3 target);
  Vec3 destination() const { return destination_; }
  // Stops following the path and forgets it.
  void ResetPath();
  // Halts at once (velocity 0) but keeps the path; Resume walks on.
  void Stop() { SetIsStopped(true); }
  void Resume() { SetIsStopped(false); }
  bool isStopped() const { return stopped_; }
  void SetIsStopped(bool stopped);
  // Moves the agent to the mesh point nearest `position` at once; a destination it had is
  // asked for again from there. False when there is no mesh point near it (the object is still
  // moved, and the agent is off the mesh until enabled or warped again).
  bool Warp(Vec3 position);

  bool hasPath() const { return hasPath_; }
  bool pathPending() const { return pathPending_; }
  NavMeshPathStatus pathStatus() const { return status_; }
  // Along the path's corners to its end: +infinity while a path is pending, 0 without a path.
  float remainingDistance() const;
  Vec3 velocity() const { return velocity_; }
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationWorld;

  NavigationWorld* world_ = nullptr;
  int crowdIndex_ = -1;
  Vec3 destination_{0.f};
  bool hasDestination_ = false;
  bool hasPath_ = false;
  bool pathPending_ = false;
  bool stopped_ = false;
  NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
  float remaining_ = 0.f;
  Vec3 velocity_{0.f};
  Vec3 written_{0.f};  // the position last written into the transform
  // The velocity the agent last turned towards and the rotation that faces it (LookRotation's,
  // kept while the velocity stays the same).
  Vec3 facedVelocity_{0.f};
  Quat facedRotation_ = QuatIdentity();
};

}  // namespace fc
