// A ribbon left behind a moving object: the positions it passed through in the last `time`
// seconds, drawn facing the camera, narrowing and fading from the head to the tail.
#pragma once

#include <deque>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/RenderSlot.h"

namespace fc {

class TrailRenderer : public Component, public RenderSlot {
 public:
  TrailRenderer() { MarkVisualOnly(); }

  float time = 0.4f;  // seconds a point stays
  float startWidth = 0.15f;
  float endWidth = 0.f;
  Vec4 startColor{1.f};
  Vec4 endColor{1.f, 1.f, 1.f, 0.f};
  // A new point is laid only after the object moved this far from the last one.
  float minVertexDistance = 0.05f;
  bool emitting = true;
  bool additive = false;

  struct Point {
    Vec3 position;
    float time;  // trail clock when it was laid
  };
  // Oldest first. The head (the object's position now) is not among them; see headPosition().
  const std::deque<Point>& points() const { return points_; }
  Vec3 headPosition() const;
  // Seconds since a point was laid.
  float AgeOf(const Point& p) const { return clock_ - p.time; }
  float clock() const { return clock_; }

  // Forgets every point (a pooled projectile reused elsewhere must not streak across the field).
  void Clear() { points_.clear(); }
  // Advances the trail clock by `dt`, lays a point if the object moved far enough and drops
  // points `time` seconds old or older. LateUpdate does this with Time::deltaTime.
  void Advance(float dt);
  void AddPosition(Vec3 p) { points_.push_back({p, clock_}); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  std::deque<Point> points_;
  float clock_ = 0.f;
};

}  // namespace fc
