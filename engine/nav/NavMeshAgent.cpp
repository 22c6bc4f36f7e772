/*
 * Passes an agent's requests to the navigation world it is registered with, which as a friend
 * keeps the path state read here. A null world_ means not registered, and each method checks for
 * it.
 */
#include "engine/nav/NavMeshAgent.h"

#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavigationWorld.h"

namespace fc {

NavMeshAgent::~NavMeshAgent() {
  // The world must not keep a pointer to a destroyed agent.
  if (world_) world_->Remove(this);
}

void NavMeshAgent::OnEnable() {
  if (Engine* e = Engine::Current()) e->Get<NavigationWorld>().Add(this);
}

void NavMeshAgent::OnDisable() {
  if (world_) world_->Remove(this);
}

bool NavMeshAgent::SetDestination(Vec3 target) {
  if (!world_) {
    Log::Warning(fmt::format("NavMeshAgent \"{}\": SetDestination on a disabled agent",
                             gameObject()->name()));
    return false;
  }
  return world_->RequestDestination(this, target);
}

void NavMeshAgent::ResetPath() {
  if (world_) world_->ResetPath(this);
}

void NavMeshAgent::SetIsStopped(bool stopped) {
  if (stopped_ == stopped) return;
  stopped_ = stopped;
  if (stopped && world_) world_->HaltNow(this);
}

bool NavMeshAgent::Warp(Vec3 position) {
  if (!world_) {
    transform().SetPosition(position);
    return false;
  }
  return world_->Warp(this, position);
}

float NavMeshAgent::remainingDistance() const {
  // Infinity keeps a test such as "remaining <= stoppingDistance" from passing before the path is
  // known.
  if (pathPending_) return std::numeric_limits<float>::infinity();
  return hasPath_ ? remaining_ : 0.f;
}

}  // namespace fc
