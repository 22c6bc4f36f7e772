#include "engine/render/TrailRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderRegistry.h"

namespace fc {

Vec3 TrailRenderer::headPosition() const {
  return gameObject() ? transform().position() : Vec3(0.f);
}

void TrailRenderer::OnEnable() {
  // Objects come back from pools somewhere else; a trail from the old place would be wrong.
  Clear();
  if (auto* r = RenderRegistry::Current()) RenderRegistry::Add(r->trails, this);
}

void TrailRenderer::OnDisable() {
  if (auto* r = RenderRegistry::Current()) RenderRegistry::Remove(r->trails, this);
}

void TrailRenderer::LateUpdate() { Advance(Time::deltaTime()); }

void TrailRenderer::Advance(float dt) {
  if (dt > 0.f) clock_ += dt;
  if (emitting) {
    Vec3 head = headPosition();
    if (points_.empty() || glm::length(head - points_.back().position) >= minVertexDistance)
      AddPosition(head);
  }
  // Ages are sums of frame times; the tolerance makes a life of N frames last exactly N frames
  // instead of N or N + 1 depending on rounding.
  float life = std::max(time, 0.f) - 1e-5f;
  while (!points_.empty() && AgeOf(points_.front()) >= life) points_.pop_front();
}

}  // namespace fc
