// Renderer components: texture slot overrides, the registry the backends walk, the null
// backend of headless runs and the render phase that drives a backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Billboard.h"
#include "engine/render/IRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/TextMesh.h"
#include "engine/render/null/NullRenderer.h"
#include "tests/support/TestWorld.h"

namespace fc::test {
namespace {

// Puts renderer components into a TestWorld whose scene opens before each test, on a fixture gtest
// builds afresh. Components are added to GameObjects, then switched on and off or destroyed, and
// the effect is read from the engine's RenderRegistry through reg(). Joining and leaving are
// checked straight after the call, destruction once world.Frames has run. The last test swaps the
// RenderSystem's backend and compares its frame count with the number of frames run.
class RenderComponents : public ::testing::Test {
 protected:
  void SetUp() override { world.OpenScene(); }
  RenderRegistry& reg() { return world.engine().Get<RenderRegistry>(); }
  TestWorld world;
};

TEST_F(RenderComponents, TextureOverridesReplaceASlotForOneRendererOnly) {
  auto mesh = std::make_shared<Mesh>(meshgen::Plane({1.f, 1.f}));
  auto* a = GameObject::Create("CellA")->AddComponent<MeshRenderer>();
  auto* b = GameObject::Create("CellB")->AddComponent<MeshRenderer>();
  a->mesh = b->mesh = mesh;
  // Both renderers start from the same mesh and texture name, so a difference seen later can come
  // only from the override.
  a->material.texture = b->material.texture = "Frames/Idle";

  a->SetTextureOverride(kMainTex, "Frames/Highlight");
  struct Case {
    MeshRenderer* r;
    std::string slot, expected;
  } cases[] = {
      {a, kMainTex, "Frames/Highlight"},
      {b, kMainTex, "Frames/Idle"},  // the shared material is untouched
      {a, "_DetailTex", ""},         // a slot nobody set shows nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.r->GetTexture(c.slot), c.expected) << c.r->name() << " " << c.slot;
  EXPECT_EQ(a->GetTexture(), "Frames/Highlight") << "the main slot is the default";

  a->SetTextureOverride("_DetailTex", "Noise");
  EXPECT_EQ(a->GetTexture("_DetailTex"), "Noise");
  a->SetTextureOverride(kMainTex, "");  // an empty name clears
  EXPECT_FALSE(a->HasTextureOverride(kMainTex));
  EXPECT_EQ(a->GetTexture(), "Frames/Idle");
  // "_DetailTex" is still overridden here, so the call has an entry to remove.
  a->ClearTextureOverrides();
  EXPECT_TRUE(a->textureOverrides().empty());
}

TEST_F(RenderComponents, RenderablesJoinTheRegistryWhileEnabled) {
  GameObject* g = GameObject::Create("Unit");
  auto* mr = g->AddComponent<MeshRenderer>();
  g->AddComponent<Billboard>();
  g->AddComponent<TextMesh>();
  GameObject* sun = GameObject::Create("Sun");
  auto* light = sun->AddComponent<Light>();
  // No frame has run yet: adding the component is enough to join the lists.
  EXPECT_EQ(reg().meshes.size(), 1u);
  EXPECT_EQ(reg().billboards.size(), 1u);
  EXPECT_EQ(reg().texts.size(), 1u);
  EXPECT_EQ(Light::main(), light);

  g->SetActive(false);
  EXPECT_TRUE(reg().meshes.empty());
  EXPECT_TRUE(reg().billboards.empty());
  g->SetActive(true);
  // The object stays active here, so the component's own switch must also take it out of the list.
  mr->SetEnabled(false);
  EXPECT_TRUE(reg().meshes.empty());
  mr->SetEnabled(true);
  ASSERT_EQ(reg().meshes.size(), 1u);

  GameObject::Destroy(g);
  GameObject::Destroy(sun);
  world.Frames(1);
  EXPECT_TRUE(reg().meshes.empty());
  EXPECT_TRUE(reg().texts.empty());
  EXPECT_EQ(Light::main(), nullptr);
}

// The list order is the draw order: leaving (many times over, so the holes are closed up) keeps
// the others in the order they joined, and one that joins again goes last.
TEST_F(RenderComponents, RegistryKeepsTheJoiningOrderThroughManyLeaves) {
  std::vector<MeshRenderer*> all;
  for (int i = 0; i < 80; ++i)
    all.push_back(GameObject::Create("M" + std::to_string(i))->AddComponent<MeshRenderer>());
  std::vector<MeshRenderer*> expected;
  // Of every eight renderers the first five leave: 50 go and 30 stay, from all[5] on.
  for (int i = 0; i < 80; ++i)
    if (i % 8 < 5)
      all[i]->SetEnabled(false);
    else
      expected.push_back(all[i]);
  // all[3] was among those that left, so it comes back behind all[79] and not in its old place.
  all[3]->SetEnabled(true);
  expected.push_back(all[3]);
  all[3]->SetEnabled(true);  // already in: not twice
  auto listed = [&] {
    std::vector<MeshRenderer*> out;
    // A Ref in the list may be empty, so the walk skips those. That would hide leftover holes,
    // which is why size() is compared separately.
    for (const Ref<MeshRenderer>& r : reg().meshes)
      if (r) out.push_back(r.Get());
    return out;
  };
  EXPECT_EQ(listed(), expected);
  EXPECT_EQ(reg().meshes.size(), expected.size());
  all[5]->SetEnabled(false);
  // all[0] to all[4] have left, so the front of expected is all[5], the one just disabled.
  expected.erase(expected.begin());
  EXPECT_EQ(listed(), expected);
  EXPECT_EQ(reg().meshes.size(), expected.size());
}

TEST_F(RenderComponents, BarsClampTheirFill) {
  Billboard b;
  // NaN compares false with everything, so a clamp made of plain comparisons could let it through;
  // it has to come out as 0.
  for (auto [fill, expected] :
       {std::pair{0.5f, 0.5f}, {-1.f, 0.f}, {3.f, 1.f}, {std::nanf(""), 0.f}}) {
    b.fill = fill;
    EXPECT_EQ(b.clampedFill(), expected) << fill;
  }
}

TEST_F(RenderComponents, TheRenderPhaseDrivesTheBackendAndHeadlessHasNoPicture) {
  auto& rs = world.engine().Get<RenderSystem>();
  EXPECT_STREQ(rs.renderer().name(), "null");
  world.Frames(3);
  EXPECT_EQ(rs.renderer().framesRendered(), 3);
  std::string error;
  Image8 img;
  EXPECT_FALSE(rs.renderer().ReadPixels(img, &error));
  EXPECT_EQ(error, "no window: screenshots need a windowed run");
  EXPECT_FALSE(SaveScreenshot(rs.renderer(), "/tmp/never-written.png", &error));

  // A backend that records when it runs: after LateUpdate, once a frame.
  struct Probe : IRenderer {
    int64_t n = 0;
    const char* name() const override { return "probe"; }
    void Render() override { ++n; }
    int64_t framesRendered() const override { return n; }
    bool ReadPixels(Image8&, std::string*) override { return false; }
  };
  auto probe = std::make_unique<Probe>();
  // The unique_ptr is moved into the RenderSystem, so the plain pointer is taken first. It is good
  // only while the probe is installed, hence n is read before the next SetRenderer.
  Probe* raw = probe.get();
  rs.SetRenderer(std::move(probe));
  world.Frames(2);
  EXPECT_EQ(raw->n, 2);
  // A null renderer brings the null backend back, so renderer() still has an object to return.
  rs.SetRenderer(nullptr);
  EXPECT_STREQ(rs.renderer().name(), "null");
}

}  // namespace
}  // namespace fc::test
