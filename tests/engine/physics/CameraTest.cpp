// The scene camera: which one is main, and the mappings between world, viewport and screen.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "tests/support/TestWorld.h"

namespace fc {
namespace {

Camera* MakeCamera(const char* name, const char* tag = nullptr) {
  GameObject* g = GameObject::Create(name);
  if (tag) g->SetTag(tag);
  return g->AddComponent<Camera>();
}

TEST(CameraTest, MainPrefersTheTaggedEnabledCamera) {
  test::TestWorld world;
  world.OpenScene();
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* plain = MakeCamera("Plain");
  EXPECT_EQ(Camera::main(), plain);
  Camera* tagged = MakeCamera("Tagged", "MainCamera");
  EXPECT_EQ(Camera::main(), tagged);
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), plain);
  tagged->SetEnabled(true);
  tagged->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), plain);
  GameObject::DestroyImmediate(plain->gameObject());
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST(CameraTest, ScreenViewportAndWorldAgree) {
  test::TestWorld world;
  world.OpenScene();
  Screen::SetSize(1080, 1920);
  Camera* cam = MakeCamera("Cam", "MainCamera");
  cam->transform().SetPosition({1, 8, -6});
  cam->transform().LookAt({0, 0, 1});
  EXPECT_NEAR(cam->aspect(), 1080.f / 1920.f, 1e-6f);

  // The centre of the screen looks straight ahead, from the near plane.
  Ray centre = cam->ScreenPointToRay({540, 960});
  EXPECT_NEAR(glm::dot(centre.direction, cam->transform().forward()), 1.f, 1e-5f);
  EXPECT_NEAR(glm::length(centre.origin - cam->transform().position()), cam->nearClipPlane, 1e-4f);

  // Bottom-left pixel origin, y up: a point to the upper right lands in the upper right.
  Vec3 p = cam->ScreenToWorldPoint({900, 1700, 12});
  Vec3 s = cam->WorldToScreenPoint(p);
  EXPECT_NEAR(s.x, 900.f, 1e-2f);
  EXPECT_NEAR(s.y, 1700.f, 1e-2f);
  EXPECT_NEAR(s.z, 12.f, 1e-3f);
  EXPECT_GT(glm::dot(p - cam->transform().position(), cam->transform().right()), 0.f);
  EXPECT_GT(glm::dot(p - cam->transform().position(), cam->transform().up()), 0.f);

  // The ray through a pixel passes through every world point drawn at that pixel.
  Ray r = cam->ScreenPointToRay({900, 1700});
  Vec3 toP = p - r.origin;
  EXPECT_NEAR(glm::length(glm::cross(toP, r.direction)), 0.f, 1e-3f);

  // The matrices give the same picture: clip space -1..1 across, depth -1 at near, +1 at far.
  Mat4 vp = cam->ProjectionMatrix() * cam->ViewMatrix();
  Vec4 clip = vp * Vec4(p, 1.f);
  Vec3 ndc = Vec3(clip) / clip.w;
  Vec3 v = cam->WorldToViewportPoint(p);
  EXPECT_NEAR(ndc.x, v.x * 2 - 1, 1e-4f);
  EXPECT_NEAR(ndc.y, v.y * 2 - 1, 1e-4f);
  for (auto [depth, expected] :
       {std::pair{cam->nearClipPlane, -1.f}, std::pair{cam->farClipPlane, 1.f}}) {
    Vec4 c = vp * Vec4(cam->ViewportToWorldPoint({0.3f, 0.6f, depth}), 1.f);
    EXPECT_NEAR(c.z / c.w, expected, 1e-3f) << depth;
  }

  // A point behind the camera has a negative depth.
  EXPECT_LT(cam->WorldToScreenPoint(cam->transform().position() - cam->transform().forward()).z,
            0.f);
}

}  // namespace
}  // namespace fc
