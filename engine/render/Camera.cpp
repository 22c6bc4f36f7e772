/*
 * Tracks the enabled cameras of each engine and converts points between world, viewport and screen
 * pixels. The pixel versions scale by the screen size and hand over to the viewport versions,
 * which work from the object's position and rotation directly instead of the matrices. The field
 * of view is clamped to the same range in the projection matrix and both viewport conversions, and
 * the clip planes alike in the matrix and the rays. Changing one of these clamps alone would make
 * picked points drift from the drawn picture.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

namespace fc {

namespace {

// Enabled cameras in the order they were enabled, one list per engine.
struct EnabledCameras : EngineService {
  EnabledCameras() = default;
  explicit EnabledCameras(Engine&) {}
  std::vector<Camera*> cameras;
};

std::vector<Camera*>& Enabled() { return EngineState<EnabledCameras>().cameras; }

// Both sides are at least 1, so the aspect and the pixel conversions never divide by zero.
Vec2 ScreenSize() {
  return {static_cast<float>(std::max(1, Screen::width())),
          static_cast<float>(std::max(1, Screen::height()))};
}

}  // namespace

// Erases the pointer here too, so the list cannot keep a destroyed camera; erasing an absent one
// does nothing.
Camera::~Camera() { std::erase(Enabled(), this); }

void Camera::OnEnable() {
  auto& list = Enabled();
  // Enabling a listed camera again keeps its single entry and its place in the order, which main()
  // depends on.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() { std::erase(Enabled(), this); }

Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : Enabled()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->gameObject()->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

float Camera::aspect() const {
  Vec2 s = ScreenSize();
  return s.x / s.y;
}

Mat4 Camera::ViewMatrix() const {
  Mat4 camToWorld =
      glm::translate(Mat4(1.f), transform().position()) * glm::mat4_cast(transform().rotation());
  return glm::inverse(camToWorld);
}

Mat4 Camera::ProjectionMatrix() const {
  // Clip planes must be ordered and positive; a broken setting still yields a usable matrix.
  float n = std::max(nearClipPlane, 1e-4f);
  // A near plane of 5 with a far plane of 2 gives a far plane of 5.001.
  float f = std::max(farClipPlane, n + 1e-3f);
  float fov = Clamp(fieldOfView, 1e-3f, 179.f);
  return glm::perspectiveLH_NO(glm::radians(fov), aspect(), n, f);
}

Vec3 Camera::ViewToWorld(Vec3 view) const {
  return transform().position() + transform().rotation() * view;
}

Vec3 Camera::ViewportToWorldPoint(Vec3 vp) const {
  float tanHalf = std::tan(glm::radians(Clamp(fieldOfView, 1e-3f, 179.f)) * 0.5f);
  float z = vp.z;
  // At 60 degrees tanHalf is about 0.577, so vp.y = 1 at depth 10 lies about 5.77 above the view
  // axis.
  Vec3 view{(vp.x * 2.f - 1.f) * tanHalf * aspect() * z, (vp.y * 2.f - 1.f) * tanHalf * z, z};
  return ViewToWorld(view);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  Vec2 s = ScreenSize();
  return ViewportToWorldPoint({screen.x / s.x, screen.y / s.y, screen.z});
}

Ray Camera::ViewportPointToRay(Vec2 vp) const {
  float n = std::max(nearClipPlane, 1e-4f);
  float f = std::max(farClipPlane, n + 1e-3f);
  Vec3 nearPoint = ViewportToWorldPoint({vp.x, vp.y, n});
  Vec3 farPoint = ViewportToWorldPoint({vp.x, vp.y, f});
  return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(Vec2 px) const {
  Vec2 s = ScreenSize();
  return ViewportPointToRay(px / s);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  Vec3 view = glm::inverse(transform().rotation()) * (world - transform().position());
  float tanHalf = std::tan(glm::radians(Clamp(fieldOfView, 1e-3f, 179.f)) * 0.5f);
  float z = view.z;
  // A point in the camera's own plane has no image; it is put at the centre rather than at
  // infinity so callers never see NaN.
  if (std::abs(z) < 1e-6f) return {0.5f, 0.5f, z};
  float nx = view.x / (z * tanHalf * aspect());
  float ny = view.y / (z * tanHalf);
  return {(nx + 1.f) * 0.5f, (ny + 1.f) * 0.5f, z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 vp = WorldToViewportPoint(world);
  Vec2 s = ScreenSize();
  return {vp.x * s.x, vp.y * s.y, vp.z};
}

}  // namespace fc
