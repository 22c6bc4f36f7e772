// The level camera's framing. The camera keeps its orientation (behind and above the player's
// board, tilted down) and moves so that what must be seen lies inside the part of the screen the
// HUD leaves free: before a fight the whole board and both armies, during a fight every living
// unit with its health bar. It eases between framings, but never to a place that would cut a
// living unit or its bar off: when the eased place would, it takes the framing at once.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

namespace fc {
class Camera;
}

namespace game {

class BattleControllerBase;
class Unit;

struct CameraFraming {
  // The position from which a camera with this rotation, vertical field of view (degrees) and
  // aspect sees every point inside `viewport` (fractions of the screen, y up), as close to the
  // points as that allows. Points must lie ahead of the camera's forward axis; none answers
  // `fallback`.
  static fc::Vec3 Solve(const std::vector<fc::Vec3>& points, fc::Quat rotation, float fovDegrees,
                        float aspect, const fc::Rect& viewport, fc::Vec3 fallback);
  // Whether every point projects inside `viewport` from a camera at `position` with that
  // rotation, field of view and aspect.
  static bool Contains(fc::Vec3 position, fc::Quat rotation, float fovDegrees, float aspect,
                       const std::vector<fc::Vec3>& points, const fc::Rect& viewport);
  // The points that must be seen of a unit: the corners of its body's bounds and of its health
  // bar (a bar of `barSize` world units facing a camera whose up is `cameraUp`).
  static void AddUnit(const Unit& unit, fc::Vec3 cameraUp, std::vector<fc::Vec3>& out);
  static constexpr fc::Vec2 kBarSize{0.9f, 0.12f};
};

class BattleCameraRig : public fc::Component {
 public:
  fc::Ref<BattleControllerBase> controller;
  // How fast the camera eases towards a new framing (per second of real time).
  float easeRate = 2.5f;
  // The least half width (world units, about the framed units' middle) a fight is framed with,
  // so two last units do not fill the screen.
  static constexpr float kMinHalfWidth = 4.f;
  // Room kept inside the free area (a fraction of the screen), so units that move after the
  // camera has been placed in a frame stay inside it until the next frame.
  static constexpr float kEdgeRoom = 0.015f;
  // The free area less that room: where the framed points are put.
  static fc::Rect FramingArea();
  // The near plane: this much before the nearest framed point, and never nearer than the least.
  static constexpr float kNearPlaneRoom = 3.f;
  static constexpr float kMinNearPlane = 0.3f;

  // What must be seen now, and where the camera should be for it (world space, with its holder
  // at rest: a shake of the holder moves the picture on top of the framing).
  std::vector<fc::Vec3> FramedPoints() const;
  fc::Vec3 TargetPosition() const;
  // Puts the camera on its framing at once.
  void Snap();

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  fc::Camera* camera() const;
  fc::Vec3 restPosition() const;
  void Place(fc::Vec3 world, const std::vector<fc::Vec3>& points);
  fc::Vec3 _holderRest{0.f};
};

}  // namespace game
