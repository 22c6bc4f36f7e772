#include "src/battle/BattleCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "src/battle/BattleController.h"
#include "src/battle/FieldBase.h"
#include "src/battle/PlaceBox.h"
#include "src/battle/hud/DamageNumbers.h"
#include "src/battle/hud/HudLayout.h"
#include "src/combat/HealthBar.h"
#include "src/combat/Unit.h"
#include "src/util/GameContext.h"

namespace game {

using fc::Vec3;

// Camera-space coordinates (r, u, f) of the camera position c: a point p projects to the
// viewport's y fraction v when (p·u − c·u) / (p·f − c·f) = (2v − 1)·tan(fov/2), which is linear
// in c. For every point the bounds a ≤ (p·u − Y)/(p·f − Z)/t ≤ b give
//   Y ≥ p·u − b·t·(p·f − Z)   and   Y ≤ p·u − a·t·(p·f − Z),
// and some Y meets all of them while Z ≤ (min(p·u − a·t·p·f) − max(p·u − b·t·p·f)) / ((b − a)·t).
// The same holds across with tan(fov/2)·aspect. The largest Z allowed on both axes is the
// closest framing; Y and X are then the middles of their ranges.
Vec3 CameraFraming::Solve(const std::vector<Vec3>& points, fc::Quat rotation, float fovDegrees,
                          float aspect, const fc::Rect& viewport, Vec3 fallback) {
  if (points.empty() || viewport.empty() || !(aspect > 0.f)) return fallback;
  const Vec3 r = rotation * Vec3(1.f, 0.f, 0.f);
  const Vec3 u = rotation * Vec3(0.f, 1.f, 0.f);
  const Vec3 f = rotation * Vec3(0.f, 0.f, 1.f);
  const float t = std::tan(glm::radians(fovDegrees) * 0.5f);
  struct Axis {
    float a, b, t;  // ndc bounds and the tangent across this axis
    float lo = std::numeric_limits<float>::max(), hi = -std::numeric_limits<float>::max();
    float zMax() const { return (lo - hi) / ((b - a) * t); }
    float Middle(float z) const { return ((hi + b * t * z) + (lo + a * t * z)) * 0.5f; }
  };
  Axis across{2.f * viewport.x - 1.f, 2.f * viewport.xMax() - 1.f, t * aspect};
  Axis up{2.f * viewport.y - 1.f, 2.f * viewport.yMax() - 1.f, t};
  float nearest = std::numeric_limits<float>::max();
  for (const Vec3& p : points) {
    const float pr = glm::dot(p, r), pu = glm::dot(p, u), pf = glm::dot(p, f);
    across.lo = std::min(across.lo, pr - across.a * across.t * pf);
    across.hi = std::max(across.hi, pr - across.b * across.t * pf);
    up.lo = std::min(up.lo, pu - up.a * up.t * pf);
    up.hi = std::max(up.hi, pu - up.b * up.t * pf);
    nearest = std::min(nearest, pf);
  }
  // Never closer than a metre to the nearest point.
  const float z = std::min({across.zMax(), up.zMax(), nearest - 1.f});
  return r * across.Middle(z) + u * up.Middle(z) + f * z;
}

bool CameraFraming::Contains(Vec3 position, fc::Quat rotation, float fovDegrees, float aspect,
                             const std::vector<Vec3>& points, const fc::Rect& viewport) {
  constexpr float kSlack = 1e-3f;
  const fc::Quat inverse = glm::inverse(rotation);
  const float t = std::tan(glm::radians(fovDegrees) * 0.5f);
  for (const Vec3& p : points) {
    const Vec3 c = inverse * (p - position);
    if (c.z <= 0.f) return false;
    const float vx = (c.x / (c.z * t * aspect) + 1.f) * 0.5f;
    const float vy = (c.y / (c.z * t) + 1.f) * 0.5f;
    if (vx < viewport.x - kSlack || vx > viewport.xMax() + kSlack || vy < viewport.y - kSlack ||
        vy > viewport.yMax() + kSlack)
      return false;
  }
  return true;
}

void CameraFraming::AddUnit(const Unit& unit, Vec3 cameraUp, std::vector<Vec3>& out) {
  if (const fc::Collider* col = unit.collider()) {
    const fc::Bounds b = col->bounds();
    for (int k = 0; k < 8; ++k)
      out.push_back(b.center + b.extents * Vec3((k & 1) ? 1.f : -1.f, (k & 2) ? 1.f : -1.f,
                                                (k & 4) ? 1.f : -1.f));
  } else {
    out.push_back(unit.transform().position());
  }
  if (const HealthBar* bar = unit.healthbar()) {
    const Vec3 at = unit.transform().position() + bar->offset();
    const Vec3 right{1.f, 0.f, 0.f};  // the camera never turns about the vertical
    for (float sx : {-0.5f, 0.5f})
      for (float sy : {-0.5f, 0.5f})
        out.push_back(at + right * (sx * kBarSize.x) + cameraUp * (sy * kBarSize.y));
  }
}

fc::Camera* BattleCameraRig::camera() const { return gameObject()->GetComponent<fc::Camera>(); }

std::vector<Vec3> BattleCameraRig::FramedPoints() const {
  std::vector<Vec3> points;
  BattleControllerBase* c = controller.Get();
  if (!c) return points;
  const Vec3 up = transform().up();
  const bool fighting = c->IsPlaying();
  for (Unit* u : c->GatherUnits()) {
    if (u->isDead()) continue;
    // A unit the player lifts to drag is not framed: the camera would follow the finger.
    if (!fighting && u->team == Team::Player && u->transform().position().y > 0.5f) continue;
    CameraFraming::AddUnit(*u, up, points);
  }
  // The damage numbers rising over the fight (and fading after its end) stay on screen too.
  if (DamageNumbers* numbers = Context().DamageNumbers.Get()) numbers->AddLivePoints(points);
  if (!fighting) {
    // The whole board, with room over every cell for the bar of a unit put there.
    if (FieldBase* board = c->board())
      for (const auto& cell : board->placeableBoxes)
        if (cell) {
          const Vec3 p = cell->transform().position();
          for (float dx : {-0.9f, 0.9f})
            for (float dz : {-0.9f, 0.9f}) points.push_back(p + Vec3(dx, 0.f, dz));
          points.push_back(p + Vec3(0.f, 2.4f, 0.f));
        }
  } else if (!points.empty()) {
    float lo = points.front().x, hi = lo;
    for (const Vec3& p : points) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    const float mid = (lo + hi) * 0.5f;
    points.push_back({mid - kMinHalfWidth, 0.f, points.front().z});
    points.push_back({mid + kMinHalfWidth, 0.f, points.front().z});
  }
  return points;
}

void BattleCameraRig::Start() {
  if (const fc::GameObject* holder = gameObject()->parent())
    _holderRest = holder->transform().position();
  Snap();
}

Vec3 BattleCameraRig::restPosition() const {
  const fc::GameObject* holder = gameObject()->parent();
  return holder ? _holderRest + transform().localPosition() : transform().position();
}

void BattleCameraRig::Place(Vec3 world, const std::vector<Vec3>& points) {
  if (gameObject()->parent())
    transform().SetLocalPosition(world - _holderRest);
  else
    transform().SetPosition(world);
  // The near plane sits a little before the nearest framed point. Picks cast their ray from the
  // near plane for a fixed reach, so the reach counts from just before the field wherever the
  // framing puts the camera; the depth buffer gains precision too.
  fc::Camera* cam = camera();
  if (!cam || points.empty()) return;
  const Vec3 f = transform().forward();
  float nearest = std::numeric_limits<float>::max();
  for (const Vec3& p : points) nearest = std::min(nearest, glm::dot(p - world, f));
  cam->nearClipPlane =
      std::clamp(nearest - kNearPlaneRoom, kMinNearPlane, cam->farClipPlane * 0.5f);
}

fc::Rect BattleCameraRig::FramingArea() {
  const fc::Rect free = HudLayout::FreeViewport();
  const float room = std::min(kEdgeRoom, std::min(free.width, free.height) * 0.25f);
  return {free.x + room, free.y + room, free.width - 2.f * room, free.height - 2.f * room};
}

Vec3 BattleCameraRig::TargetPosition() const {
  fc::Camera* cam = camera();
  if (!cam) return restPosition();
  return CameraFraming::Solve(FramedPoints(), transform().rotation(), cam->fieldOfView,
                              cam->aspect(), FramingArea(), restPosition());
}

void BattleCameraRig::Snap() { Place(TargetPosition(), FramedPoints()); }

void BattleCameraRig::LateUpdate() {
  fc::Camera* cam = camera();
  if (!cam) return;
  const std::vector<Vec3> points = FramedPoints();
  if (points.empty()) return;
  const fc::Rect free = FramingArea();
  const fc::Quat rotation = transform().rotation();
  const Vec3 from = restPosition();
  const Vec3 target =
      CameraFraming::Solve(points, rotation, cam->fieldOfView, cam->aspect(), free, from);
  const float k = 1.f - std::exp(-easeRate * fc::Time::unscaledDeltaTime());
  Vec3 next = from + (target - from) * k;
  if (!CameraFraming::Contains(next, rotation, cam->fieldOfView, cam->aspect(), points, free))
    next = target;
  Place(next, points);
}

}  // namespace game
