// The agents of a navigation world as one crowd: where each stands, where it is headed and how
// it moves there each step. NavigationWorld keeps the NavMeshAgent side (paths asked, braking,
// turning); a crowd only moves points. Two kinds: one on Detour for any mesh, and a lighter one
// for a mesh that is a single open region (see OpenFieldCrowd.h).
#pragma once

#include <memory>

#include "engine/math/Math.h"

namespace fc {

class NavMesh;

// Obstacle avoidance is a crowd's dearest part. An agent avoids others only while it walks and
// another agent is within this gap of it (between their radii); farther agents are more than a
// second's walk away and the next steps decide for them again. Each Update of a crowd finds
// which agents are that close.
inline constexpr float kAvoidanceGap = 2.f;

enum class CrowdTarget { None, Requested, Valid, Failed };

struct CrowdParams {
  float radius = 0.5f;
  float height = 2.f;
  float maxAcceleration = 8.f;
  float maxSpeed = 3.5f;
  bool avoid = false;  // may steer around other agents (costly; only while one is close)
};

class Crowd {
 public:
  enum class AddFailure { None, Full, OffMesh };
  virtual ~Crowd() = default;

  // Places an agent at the mesh point nearest `position`: its index, or -1 and why.
  virtual int Add(Vec3 position, AddFailure* why) = 0;
  virtual void Remove(int index) = 0;
  // Heads for the mesh point nearest `target` within `extents` (written to `onMesh`); false
  // when there is none. The path is found in the next Update.
  virtual bool RequestTarget(int index, Vec3 target, Vec3 extents, Vec3* onMesh) = 0;
  virtual void ResetTarget(int index) = 0;
  // Velocity 0 at once.
  virtual void Halt(int index) = 0;
  virtual void SetParams(int index, const CrowdParams& params) = 0;
  virtual void Update(float dt) = 0;

  virtual Vec3 Position(int index) const = 0;
  virtual Vec3 Velocity(int index) const = 0;
  virtual CrowdTarget Target(int index, bool* partial) const = 0;
  // Along the path from the agent to its target.
  virtual float PathLeft(int index) const = 0;
};

// A crowd on `mesh` for up to `capacity` agents of radius up to `maxRadius`: the light crowd
// when the mesh is one open region, else the Detour one. Null (logged) when neither can be made.
std::unique_ptr<Crowd> MakeCrowd(const NavMesh& mesh, int capacity, float maxRadius);
std::unique_ptr<Crowd> MakeDetourCrowd(const NavMesh& mesh, int capacity, float maxRadius);

}  // namespace fc
