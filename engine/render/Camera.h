// A perspective camera on a scene object. It looks along its object's forward (+Z), with +X to
// the right of the picture and +Y up; screen points are pixels from the bottom-left corner.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/physics/Ray.h"

namespace fc {

class Camera : public Component {
 public:
  ~Camera() override;

  float fieldOfView = 60.f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  // What the picture shows where nothing is drawn: a vertical gradient from the top colour to
  // the bottom one (the same colour twice for a flat fill).
  Vec4 backgroundColor{0.47f, 0.72f, 0.95f, 1.f};
  Vec4 backgroundColorBottom{0.82f, 0.92f, 0.99f, 1.f};

  // The first enabled camera (in the order they were enabled) whose object is tagged
  // "MainCamera", else the first enabled camera, else null.
  static Camera* main();

  // Width over height of the screen.
  float aspect() const;

  // World to camera space: x right, y up, z forward (the distance in front of the camera). The
  // object's scale does not affect the view.
  Mat4 ViewMatrix() const;
  // Camera space to clip space for the renderer (depth -1 at the near plane, +1 at the far).
  Mat4 ProjectionMatrix() const;

  // The ray from the point of the near plane under a screen pixel towards the far plane.
  Ray ScreenPointToRay(Vec2 screenPx) const;
  // The same for a viewport point: (0, 0) bottom-left, (1, 1) top-right.
  Ray ViewportPointToRay(Vec2 viewport) const;
  // x, y in pixels; z is the distance in front of the camera along its forward (negative for a
  // point behind the camera, whose x and y are then mirrored as a pinhole would).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  // The world point under a pixel at depth z in front of the camera.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Vec3 ViewToWorld(Vec3 view) const;
};

}  // namespace fc
