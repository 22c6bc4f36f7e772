// The renderer's batching: vertices gathered for a pass are drawn in runs of one state, in the
// order they were added; a change of texture, blending, depth test or clip rectangle starts a
// new run; opaque meshes group by key while transparent ones keep their order. Checked on what
// the batches record (no GL context needed: nothing here is drawn).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/DrawRuns.h"
#include "engine/render/gl/GLRendererImpl.h"
#include "engine/render/gl/TriangleBudget.h"
#include "engine/render/gl/ViewCulling.h"
#include "tests/support/TestWorld.h"

namespace fc::test {
namespace {

using gl::DrawRuns;

struct Span {
  int state;
  size_t first, count;
  bool operator==(const Span&) const = default;
};

template <class State, class F>
std::vector<Span> RunsOf(const DrawRuns<State>& runs, F stateId) {
  std::vector<Span> out;
  for (const auto& r : runs.runs()) out.push_back({stateId(r.state), r.first, r.count});
  return out;
}

TEST(DrawRuns, RunsFollowStateChangesInTheOrderVerticesCame) {
  // Each step: the state set, then how many vertices are added (0: the state only).
  struct Step {
    int state;
    size_t vertices;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<Span> want;
  };
  const Case cases[] = {
      {"one state merges", {{1, 6}, {1, 6}, {1, 3}}, {{1, 0, 15}}},
      {"a change splits", {{1, 6}, {2, 6}}, {{1, 0, 6}, {2, 6, 6}}},
      // Going back to an earlier state never joins the earlier run: the middle one must stay
      // between them (an overlap or a blend would come out wrong otherwise).
      {"back and forth keeps order", {{1, 6}, {2, 3}, {1, 6}}, {{1, 0, 6}, {2, 6, 3}, {1, 9, 6}}},
      {"states without vertices leave no run", {{1, 0}, {2, 0}, {3, 6}}, {{3, 0, 6}}},
      {"a state set again is the same run", {{1, 6}, {2, 0}, {1, 6}}, {{1, 0, 12}}},
      {"nothing added", {{1, 0}}, {}},
  };
  for (const Case& c : cases) {
    DrawRuns<int> runs(2);
    float next = 0.f;
    for (const Step& s : c.steps) {
      runs.SetState(s.state);
      if (!s.vertices) continue;
      float* out = runs.Add(s.vertices);
      for (size_t i = 0; i < s.vertices * 2; ++i) out[i] = next++;
    }
    EXPECT_EQ(RunsOf(runs, [](int s) { return s; }), c.want) << c.name;
    // Every vertex's floats land where they were written, one after another.
    ASSERT_EQ(runs.floats().size(), size_t(next)) << c.name;
    for (size_t i = 0; i < runs.floats().size(); ++i)
      ASSERT_EQ(runs.floats()[i], float(i)) << c.name << " at " << i;
    runs.Clear();
    EXPECT_TRUE(runs.empty()) << c.name;
    EXPECT_TRUE(runs.floats().empty()) << c.name;
  }
}

TEST(DrawRuns, GroupedOrderPutsEqualKeysTogetherInFirstComeOrder) {
  struct Case {
    std::string keys;
    std::vector<size_t> want;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {0}},
      {"abab", {0, 2, 1, 3}},
      {"abcba", {0, 4, 1, 3, 2}},
      {"bbba", {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    std::vector<char> keys(c.keys.begin(), c.keys.end());
    EXPECT_EQ(gl::GroupedOrder(keys), c.want) << c.keys;
  }
}

// Mesh instances: transparent ones must never join an opaque draw of the same mesh (they would
// be drawn without blending, before the opaque ones behind them), and keep far-to-near order.
TEST(DrawRuns, TransparentMeshesStayApartFromOpaqueOnesAndInOrder) {
  gl::GpuMesh body, head;
  MeshKey opaqueBody{&body}, glassBody{&body}, glassHead{&head};
  glassBody.blended = glassHead.blended = true;
  DrawRuns<MeshKey> runs(kMeshInstanceFloats);
  for (const MeshKey& k : {opaqueBody, opaqueBody, glassBody, glassBody, glassHead, glassBody}) {
    runs.SetState(k);
    runs.Add(1);
  }
  auto id = [&](const MeshKey& k) { return (k.mesh == &head ? 10 : 0) + (k.blended ? 1 : 0); };
  EXPECT_EQ(RunsOf(runs, id), (std::vector<Span>{{0, 0, 2}, {1, 2, 2}, {11, 4, 1}, {1, 5, 1}}));
  EXPECT_EQ(runs.floats().size(), 6 * kMeshInstanceFloats);
}

class UiBatching : public ::testing::Test {
 protected:
  static constexpr GLuint kWhite = 1, kFont = 7, kIcon = 8;
  void SetUp() override { ui.Begin(nullptr, nullptr, kWhite); }
  struct Seen {
    GLuint texture;
    bool clipped;
    int x, y, w, h;
    size_t count;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> Runs() const {
    std::vector<Seen> out;
    for (const auto& r : ui.runs().runs())
      out.push_back({r.state.texture, r.state.clipped, r.state.clip[0], r.state.clip[1],
                     r.state.clip[2], r.state.clip[3], r.count});
    return out;
  }
  void Quad() { ui.Quad({0.f, 0.f}, {10.f, 10.f}, {0.f, 0.f}, {1.f, 1.f}, Vec4(1.f)); }
  UiBatch ui;
};

// A list inside a mask: its items are clipped to the mask's rectangle, what follows the mask is
// not, and a second mask clips to its own rectangle even with the same texture.
TEST_F(UiBatching, ClipRectanglesSplitRunsAndEndWhereTheMaskEnds) {
  Quad();  // the panel behind the list
  ui.SetClip(true, 10, 20, 300, 400);
  Quad();
  Quad();
  ui.SetClip(true, 10, 500, 300, 100);
  Quad();
  ui.SetClip(false);
  Quad();
  EXPECT_EQ(Runs(), (std::vector<Seen>{{kWhite, false, 0, 0, 0, 0, 6},
                                       {kWhite, true, 10, 20, 300, 400, 12},
                                       {kWhite, true, 10, 500, 300, 100, 6},
                                       {kWhite, false, 0, 0, 0, 0, 6}}));
}

TEST_F(UiBatching, TexturesSplitRunsNoTextureMeansWhiteAndShapesJoinTheOpenRun) {
  ui.SetTexture(kFont);
  Quad();
  ui.SetTexture(kIcon);
  Quad();
  ui.SetTexture(0);
  Quad();
  // Rounded shapes sample no texture: they join the open run, whichever texture it has.
  ui.ShapeQuad({0.f, 0.f}, {4.f, 4.f}, {2.f, 2.f}, Vec4(2.f), 2.f, Vec4(1.f));
  ui.SetTexture(kFont);
  ui.ShapeQuad({0.f, 0.f}, {4.f, 4.f}, {2.f, 2.f}, Vec4(2.f), 1.f, Vec4(1.f));
  Quad();
  EXPECT_EQ(Runs(), (std::vector<Seen>{{kFont, false, 0, 0, 0, 0, 6},
                                       {kIcon, false, 0, 0, 0, 0, 6},
                                       {kWhite, false, 0, 0, 0, 0, 12},
                                       {kFont, false, 0, 0, 0, 0, 12}}));
}

// A frame that ended inside a mask must not clip the next frame's first items.
TEST_F(UiBatching, BeginForgetsTheLastFramesClipAndVertices) {
  ui.SetTexture(kFont);
  ui.SetClip(true, 1, 2, 3, 4);
  Quad();
  ui.Begin(nullptr, nullptr, kWhite);
  EXPECT_TRUE(ui.runs().empty());
  Quad();
  EXPECT_EQ(Runs(), (std::vector<Seen>{{kWhite, false, 0, 0, 0, 0, 6}}));
}

TEST_F(UiBatching, RotationTurnsLaterVerticesAboutThePivot) {
  ui.SetRotation({10.f, 10.f}, 90.f);
  ui.Vertex({20.f, 10.f}, {0.f, 0.f}, Vec4(1.f));
  ui.SetRotation({0.f, 0.f}, 0.f);
  ui.Vertex({20.f, 10.f}, {0.f, 0.f}, Vec4(1.f));
  const auto& f = ui.runs().floats();
  ASSERT_EQ(f.size(), 2 * UiBatch::kFloats);
  EXPECT_NEAR(f[0], 10.f, 1e-4f);
  EXPECT_NEAR(f[1], 20.f, 1e-4f);
  EXPECT_EQ(f[UiBatch::kFloats], 20.f);
  EXPECT_EQ(f[UiBatch::kFloats + 1], 10.f);
}

// World sprites: particles with additive light, alpha-blended ones, and billboards drawn over
// the scene each need their own run; runs come in the order the pass laid them out.
TEST(SpriteBatching, BlendAndDepthChangesSplitRunsInOrder) {
  SpriteBatch b;
  b.Begin(nullptr, nullptr);
  const Vec3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  b.SetState(3, true);
  b.Quad(corners, uvs, Vec4(1.f));
  b.SetState(3, false);
  b.Quad(corners, uvs, Vec4(1.f));
  b.SetDepthTest(false);
  b.Quad(corners, uvs, Vec4(1.f));
  b.SetDepthTest(true);
  b.SetState(3, true);
  b.Quad(corners, uvs, Vec4(1.f));
  std::vector<SpriteState> want = {
      {3, true, true}, {3, false, true}, {3, false, false}, {3, true, true}};
  ASSERT_EQ(b.runs().runs().size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(b.runs().runs()[i].state, want[i]) << i;
    EXPECT_EQ(b.runs().runs()[i].first, 6 * i) << i;
  }
  // A quad is two triangles of corners 0 1 2 and 0 2 3.
  const auto& f = b.runs().floats();
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int v = 0; v < 6; ++v) {
    EXPECT_EQ(f[size_t(v) * SpriteBatch::kFloats], corners[order[v]].x) << v;
    EXPECT_EQ(f[size_t(v) * SpriteBatch::kFloats + 1], corners[order[v]].y) << v;
  }
  b.Begin(nullptr, nullptr);
  EXPECT_TRUE(b.runs().empty());
  EXPECT_EQ(b.runs().state(), SpriteState{});
}

// Skipping meshes off screen must never drop one that shows, even by a corner.
TEST(TriangleBudget, DrawsSplitIntoWholeInstancesWithinTheBudgetInOrder) {
  // A frame's mesh runs (triangles per instance, instances) drawn under a budget; each piece
  // as "first+count", a "|" before it where the batch before is handed over first.
  struct Run {
    size_t triangles, instances;
  };
  struct Case {
    const char* name;
    size_t perWait;
    std::vector<Run> runs;
    std::string want;
  };
  const Case cases[] = {
      {"no budget: one draw a run, never a wait", 0, {{6000, 15}, {6000, 15}}, "0+15 0+15"},
      {"all within the budget", 50000, {{1000, 10}, {2000, 5}}, "0+10 0+5"},
      {"a run bigger than the budget", 50000, {{6000, 15}}, "0+8 |8+7"},
      // The count goes on across runs: the second run's first piece no longer fits.
      {"runs share the count", 50000, {{6000, 5}, {6000, 5}}, "0+5 |0+5"},
      {"a piece that just fits waits for nothing", 12000, {{6000, 1}, {6000, 1}}, "0+1 0+1"},
      {"a mesh bigger than the budget: one instance a piece", 5000, {{6000, 3}}, "0+1 |1+1 |2+1"},
      {"a mesh without triangles is one draw", 5000, {{0, 4}}, "0+4"},
      {"no instances, no draw", 5000, {{6000, 0}}, ""},
  };
  for (const Case& c : cases) {
    gl::TriangleBudget budget(c.perWait);
    std::string got;
    for (const Run& r : c.runs)
      budget.Split(r.triangles, r.instances, [&](size_t first, size_t count, bool wait) {
        got += std::string(got.empty() ? "" : " ") + (wait ? "|" : "") + std::to_string(first) +
               "+" + std::to_string(count);
      });
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST(TriangleBudget, ResetStartsTheCountAfreshAndOnlyCpuRasterisersGetABudget) {
  gl::TriangleBudget budget(10000);
  EXPECT_FALSE(budget.Queue(8000));
  budget.Reset();  // a frame presented: nothing is binned any more
  EXPECT_FALSE(budget.Queue(8000));
  EXPECT_TRUE(budget.Queue(8000));

  struct Case {
    const char* renderer;
    bool cpu;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa X11 Software Rasterizer", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(gl::RasterisesOnCpu(c.renderer), c.cpu) << c.renderer;
}

TEST(ViewCulling, OnlySpheresWhollyOutsideTheViewAreSkipped) {
  TestWorld world;
  world.OpenScene();
  GameObject* go = GameObject::Create("Camera");
  go->transform().SetPosition({0.f, 0.f, -10.f});
  go->transform().LookAt({0.f, 0.f, 0.f});
  Camera* cam = go->AddComponent<Camera>();
  auto planes = gl::FrustumPlanes(cam->ProjectionMatrix() * cam->ViewMatrix());
  // At the origin (10 in front) the view is tan(30°) × 10 ≈ 5.8 tall each way and
  // 5.8 × aspect wide.
  float halfW = 10.f * std::tan(glm::radians(cam->fieldOfView * 0.5f)) * cam->aspect();
  struct Case {
    const char* name;
    Vec3 at;
    float radius, scale;
    bool visible;
  };
  const Case cases[] = {
      {"in the middle", {0.f, 0.f, 0.f}, 1.f, 1.f, true},
      {"behind the camera", {0.f, 0.f, -20.f}, 1.f, 1.f, false},
      {"around the camera", {0.f, 0.f, -10.f}, 1.f, 1.f, true},
      {"far off to the side", {100.f, 0.f, 0.f}, 1.f, 1.f, false},
      {"below the view", {0.f, -40.f, 0.f}, 1.f, 1.f, false},
      {"overlapping the right edge", {halfW + 0.5f, 0.f, 0.f}, 1.f, 1.f, true},
      {"just past the right edge", {halfW + 2.f, 0.f, 0.f}, 1.f, 1.f, false},
      {"past the edge but scaled up into view", {halfW + 2.f, 0.f, 0.f}, 1.f, 3.f, true},
      {"beyond the far plane", {0.f, 0.f, 2000.f}, 1.f, 1.f, false},
  };
  for (const Case& c : cases) {
    Mat4 model = glm::translate(Mat4(1.f), c.at) * glm::scale(Mat4(1.f), Vec3(c.scale));
    EXPECT_EQ(gl::SphereMaybeVisible(planes, Vec3(0.f), c.radius, model), c.visible) << c.name;
  }
  // The sphere's centre is in the mesh's own space: an offset centre moves with the model.
  Mat4 aside = glm::translate(Mat4(1.f), {100.f, 0.f, 0.f});
  EXPECT_TRUE(gl::SphereMaybeVisible(planes, {-100.f, 0.f, 0.f}, 1.f, aside));
}

}  // namespace
}  // namespace fc::test
