// Ray casts from the camera through screen points onto a board of cells on a layer, and the
// rules of the queries: layers, distance, triggers, order, rays from inside.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "tests/support/TestWorld.h"

namespace fc {
namespace {

// Must stay clear of the built-in layers, because SetLayerName refuses a layer that already has
// another name.
constexpr int kBoardLayer = 8;

class RaycastTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Layer names are global state, so they are cleared before and after each test. "Board" left
    // on a different layer would make the next line fail.
    LayerMask::ResetLayerNames();
    ASSERT_TRUE(LayerMask::SetLayerName(kBoardLayer, "Board"));
    world.OpenScene();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 9, -7});
    cam->transform().LookAt({0, 0, 0});
    camera = cam->AddComponent<Camera>();
    // 3 columns by 5 rows of flat cells.
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col) {
        // Cells are stored row by row, so cells[4] is the middle of row 1 and cells[7] the middle
        // of row 2, which sits at the world origin.
        GameObject* g = GameObject::Create("Cell" + std::to_string(row * 3 + col));
        g->SetLayer(kBoardLayer);
        // The spacing is 1.2 and the cells are 1 wide, which leaves gaps of 0.2: the columns at 0
        // and 1.2 end at x = 0.5 and start again at x = 0.7, so x = 0.6 hits nothing.
        g->transform().SetPosition({(col - 1) * 1.2f, 0, (row - 2) * 1.2f});
        auto* box = g->AddComponent<BoxCollider>();
        box->size = {1.f, 0.1f, 1.f};
        cells.push_back(box);
      }
  }
  void TearDown() override { LayerMask::ResetLayerNames(); }

  // Projects a world point to its pixel and returns the camera ray through that pixel. The depth
  // is dropped, since the ray covers every depth. The parameter hides the fixture's member of the
  // same name.
  Ray ThroughScreenAbove(Vec3 world) const {
    Vec3 s = camera->WorldToScreenPoint(world);
    return camera->ScreenPointToRay({s.x, s.y});
  }

  test::TestWorld world;
  // This pointer and those in cells refer to components of the open scene; the fixture does not
  // own them.
  Camera* camera = nullptr;
  std::vector<BoxCollider*> cells;
};

TEST_F(RaycastTest, ScreenPointPicksTheCellUnderIt) {
  int mask = LayerMask::GetMask("Board");
  for (BoxCollider* cell : cells) {
    Vec3 c = cell->transform().position();
    // Off the centre, towards a neighbour, but still inside this cell.
    Vec3 aim = c + Vec3(0.35f, 0.05f, -0.35f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ThroughScreenAbove(aim), 100.f, mask, &hit)) << cell->name();
    EXPECT_EQ(hit.collider, cell) << cell->name();
    EXPECT_EQ(hit.gameObject(), cell->gameObject());
    // The aim lies on the top face, at y = 0.05 for a thickness of 0.1, and 0.35 from the centre
    // where the half width is 0.5. Coming from above, the ray therefore first touches the cell at
    // the aim itself, with the normal pointing up.
    EXPECT_NEAR(glm::length(hit.point - aim), 0.f, 1e-3f) << cell->name();
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
    EXPECT_NEAR(hit.distance, glm::length(hit.point - camera->ScreenPointToRay({0, 0}).origin),
                100.f);
  }
  // Between two cells there is nothing.
  EXPECT_FALSE(Physics::Raycast(ThroughScreenAbove({0.6f, 0.05f, 0}), 100.f, mask));
}

TEST_F(RaycastTest, OtherLayersAreIgnored) {
  GameObject* cover = GameObject::Create("Cover");  // layer Default, above the board
  cover->transform().SetPosition({0, 1, 0});
  cover->AddComponent<BoxCollider>()->size = {10, 0.1f, 10};
  GameObject* hidden = GameObject::Create("Hidden");
  hidden->SetLayer(kIgnoreRaycastLayer);
  hidden->transform().SetPosition({0, 2, 0});
  hidden->AddComponent<BoxCollider>()->size = {10, 0.1f, 10};

  // From the camera down, this ray meets Hidden at y = 2, Cover at y = 1 and then the cell at y =
  // 0. The nearest hit therefore shows which layers the mask let through.
  Ray ray = ThroughScreenAbove(cells[7]->transform().position());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, 100.f, LayerMask::GetMask("Board"), &hit));
  EXPECT_EQ(hit.collider, cells[7]);
  ASSERT_TRUE(Physics::Raycast(ray, &hit));  // default layers: everything but "Ignore Raycast"
  EXPECT_EQ(hit.gameObject(), cover);
  ASSERT_TRUE(Physics::Raycast(ray, 100.f, kAllLayers, &hit));
  EXPECT_EQ(hit.gameObject(), hidden);
  // An empty mask selects no layer, so nothing is hit although three colliders lie on the ray.
  EXPECT_FALSE(Physics::Raycast(ray, 100.f, 0, &hit));
  // A layer outside 0..31 is in no mask.
  cover->SetLayer(40);
  // With Cover out of every mask and Hidden on the ignored layer, the ray reaches the board again.
  ASSERT_TRUE(Physics::Raycast(ray, 100.f, kDefaultRaycastLayers, &hit));
  EXPECT_EQ(hit.collider, cells[7]);
}

TEST_F(RaycastTest, MaxDistanceIsRespected) {
  Ray ray = ThroughScreenAbove(cells[4]->transform().position());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, 100.f, kAllLayers, &hit));
  // The limits below are set 0.01 to either side of the measured distance, so the test does not
  // depend on the exact camera geometry.
  float d = hit.distance;
  EXPECT_FALSE(Physics::Raycast(ray, d - 0.01f, kAllLayers));
  EXPECT_TRUE(Physics::Raycast(ray, d + 0.01f, kAllLayers));
  // A negative distance is a plain miss.
  EXPECT_FALSE(Physics::Raycast(ray, -1.f, kAllLayers));
}

TEST_F(RaycastTest, TriggersDisabledAndInactiveColliders) {
  // The camera does not move, so one ray serves all the steps. No other collider lies on it, so a
  // miss means that cell 0 itself was skipped.
  Ray ray = ThroughScreenAbove(cells[0]->transform().position());
  cells[0]->isTrigger = true;
  EXPECT_TRUE(Physics::Raycast(ray, 100.f, kAllLayers));
  // Triggers are hit by default, as the line above shows; a caller has to ask for them to be
  // ignored.
  EXPECT_FALSE(Physics::Raycast(ray, 100.f, kAllLayers, nullptr, QueryTriggerInteraction::Ignore));
  cells[0]->isTrigger = false;
  cells[0]->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast(ray, 100.f, kAllLayers));
  // Enabled again before the object is deactivated, so that each step has a single reason for the
  // miss.
  cells[0]->SetEnabled(true);
  cells[0]->gameObject()->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(ray, 100.f, kAllLayers));
  cells[0]->gameObject()->SetActive(true);
  EXPECT_TRUE(Physics::Raycast(ray, 100.f, kAllLayers));
}

TEST(RaycastShapesTest, AllHitsNearestFirstAndNotFromInside) {
  test::TestWorld world;
  world.OpenScene();
  auto add = [](const char* name, Vec3 at) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(at);
    return g;
  };
  // The three expected hits are created from far to near, so a result in creation order would fail
  // the checks on sorting.
  add("Far", {0, 0, 9})->AddComponent<SphereCollider>();
  auto* capsule = add("Capsule", {0, 0, 5})->AddComponent<CapsuleCollider>();
  capsule->direction = CapsuleCollider::X;
  GameObject* box = add("Box", {0, 0, 2});
  // Turned by 45 degrees, the unit box points an edge at the ray. Half its diagonal is about
  // 0.707, so the hit comes at 2 - 0.707 = 1.293 instead of 1.5.
  box->transform().SetEulerAngles({0, 45, 0});
  box->AddComponent<BoxCollider>();
  add("Start", {0, 0, 0})->AddComponent<SphereCollider>()->radius = 1.f;

  Ray ray({0, 0, 0}, {0, 0, 1});
  auto hits = Physics::RaycastAll(ray, 100.f);
  // The ray starts inside "Start": that one is not hit.
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject()->name(), "Box");
  EXPECT_NEAR(hits[0].distance, 2.f - std::sqrt(0.5f), 1e-4f);  // the turned box's corner
  EXPECT_EQ(hits[1].gameObject()->name(), "Capsule");
  // The capsule lies along X, so this ray meets its side: 5 minus the radius of 0.5.
  EXPECT_NEAR(hits[1].distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hits[1].normal.z, -1.f, 1e-4f);
  EXPECT_EQ(hits[2].gameObject()->name(), "Far");
  EXPECT_NEAR(hits[2].distance, 8.5f, 1e-4f);

  // Along the capsule's axis the rounded end is hit.
  RaycastHit hit;
  // The ends lie 1 from the centre with the rounded caps included, so the ray from x = -5 stops at
  // x = -1, after 4 units.
  ASSERT_TRUE(Physics::Raycast(Ray({-5, 0, 5}, {1, 0, 0}), 100.f, kAllLayers, &hit));
  EXPECT_NEAR(hit.distance, 5.f - 1.f, 1e-4f);
  // Past the capsule's side.
  EXPECT_FALSE(Physics::Raycast(Ray({-5, 0.51f, 5}, {1, 0, 0}), 3.f, kAllLayers));

  // This sphere spans z from 2.6 to 3.4. The box's edge reaches 2.707 and the capsule starts only
  // at 4.5, so the box is the single overlap.
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 3.f}, 0.4f).size() == 1u);
  EXPECT_TRUE(Physics::OverlapSphere({0, 3, 3.f}, 0.4f).empty());
}

TEST(RaycastShapesTest, InvalidRaysAreRefused) {
  test::TestWorld world;
  world.OpenScene();
  GameObject::Create("Ball")->AddComponent<SphereCollider>();
  // The fields are written after construction, so the zero direction reaches Raycast unchanged. It
  // has no length to normalise by and has to be refused.
  Ray zero;
  zero.origin = {0, 0, -5};
  zero.direction = Vec3(0.f);
  EXPECT_FALSE(Physics::Raycast(zero, 100.f, kAllLayers));
  Ray nan({std::nanf(""), 0, 0}, {0, 0, 1});
  EXPECT_FALSE(Physics::Raycast(nan, 100.f, kAllLayers));
  // An invalid ray is reported in the log, while the caller just sees a miss.
  EXPECT_TRUE(world.log().Contains("invalid ray"));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1.f).empty());
  // An unnormalised direction still measures in world units.
  Ray longDir;
  longDir.origin = {0, 0, -5};
  longDir.direction = {0, 0, 10};
  RaycastHit hit;
  // The ball's surface is at z = -0.5, so the distance is 4.5. Measured in multiples of the
  // direction, which has length 10, it would come out as 0.45.
  ASSERT_TRUE(Physics::Raycast(longDir, 100.f, kAllLayers, &hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
}

TEST(LayerMaskTest, NamesAndMasks) {
  test::TestWorld world;
  LayerMask::ResetLayerNames();
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  // -1 stands for an unknown name, since 0 is a real layer.
  EXPECT_EQ(LayerMask::NameToLayer("Unit"), -1);
  EXPECT_TRUE(LayerMask::SetLayerName(9, "Unit"));
  EXPECT_TRUE(LayerMask::SetLayerName(9, "Unit"));  // the same again is fine
  EXPECT_EQ(LayerMask::GetMask("Unit"), 1 << 9);
  // Each name adds the bit of its layer, here 512 for layer 9 and 32 for layer 5.
  EXPECT_EQ(LayerMask::GetMask("Unit", "UI"), (1 << 9) | (1 << 5));
  EXPECT_EQ(LayerMask::LayerToName(9), "Unit");

  struct Bad {
    int layer;
    const char* name;
  };
  // The reasons in turn: "Unit" already belongs to layer 9, layer 5 is already "UI", 32 and -1
  // fall outside 0..31, and a name must not be empty.
  for (Bad b : {Bad{10, "Unit"}, Bad{5, "Board"}, Bad{32, "Board"}, Bad{-1, "Board"}, Bad{11, ""}})
    EXPECT_FALSE(LayerMask::SetLayerName(b.layer, b.name)) << b.layer << " " << b.name;
  // An unknown name adds no bit, so a mistyped layer gives a mask that hits nothing; the log entry
  // is what reveals it.
  EXPECT_EQ(LayerMask::GetMask("Nope"), 0);
  EXPECT_TRUE(world.log().Contains("unknown layer \"Nope\""));
  EXPECT_EQ(LayerMask::LayerToName(40), "");
  // Removes the custom name and keeps it from reaching later tests.
  LayerMask::ResetLayerNames();
  EXPECT_EQ(LayerMask::NameToLayer("Unit"), -1);
}

}  // namespace
}  // namespace fc
