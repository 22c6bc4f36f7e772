// The engine's navigation service: holds the current navigation mesh and a crowd of every
// enabled NavMeshAgent (see Crowd.h), and moves them once a frame (the Navigation phase) by the
// frame's game time.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "engine/nav/Crowd.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"

namespace fc {

class NavMeshAgent;

class NavigationWorld : public EngineService {
 public:
  static constexpr int kMaxAgents = 64;
  static constexpr float kMaxAgentRadius = 2.f;

  explicit NavigationWorld(Engine& engine);
  ~NavigationWorld() override;

  // Installs a mesh (null removes it). Agents are placed again on the new mesh at their
  // objects' positions, and those with a destination ask for a new path.
  void SetNavMesh(std::shared_ptr<NavMesh> mesh);
  const std::shared_ptr<NavMesh>& navMesh() const { return mesh_; }

  // One navigation step of `dt` seconds (the Navigation phase passes the frame's deltaTime).
  void Step(float dt);

  // How far from a requested point SetDestination looks for the mesh.
  Vec3 destinationSearchExtents{4.f, 4.f, 4.f};

  size_t agentCount() const { return agents_.size(); }
  // Whether the installed mesh is one open region walked by the light crowd.
  bool openField() const { return openField_; }
  // The builds the engine's navigation surfaces keep (see NavMeshBuildCache).
  NavMeshBuildCache& buildCache() { return buildCache_; }

  // Used by NavMeshAgent.
  void Add(NavMeshAgent* agent);
  void Remove(NavMeshAgent* agent);
  bool RequestDestination(NavMeshAgent* agent, Vec3 target);
  void ResetPath(NavMeshAgent* agent);
  bool Warp(NavMeshAgent* agent, Vec3 position);
  void HaltNow(NavMeshAgent* agent);

 private:
  void Place(NavMeshAgent* agent, Vec3 position);
  void Unplace(NavMeshAgent* agent);
  // The step's work on the crowd as its own type: on the light crowd, whose type is final, the
  // calls need no virtual dispatch and inline.
  template <class C>
  void StepWith(C& crowd, float dt);
  template <class C>
  void PushParameters(C& crowd, NavMeshAgent* agent);
  template <class C>
  void ReadBack(const C& crowd, NavMeshAgent* agent, float dt);

  Engine& engine_;
  int system_ = 0;
  std::shared_ptr<NavMesh> mesh_;
  bool openField_ = false;
  std::unique_ptr<Crowd> crowd_;
  std::vector<NavMeshAgent*> agents_;
  std::vector<NavMeshAgent*> stepping_;  // scratch of Step: the agents as the step began
  NavMeshBuildCache buildCache_;
};

}  // namespace fc
