// Per-run engine state (the random source, the prefab and task registries, the resource cache,
// the camera list) belongs to one engine: a second engine in the same process starts with none of
// it, and the first one's is intact when the second goes.
#include <gtest/gtest.h>

#include "engine/bt/BuiltinTasks.h"
#include "engine/bt/TaskRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "tests/support/TestWorld.h"

namespace fc {
namespace {

TEST(EngineState, TwoEnginesInOneProcessShareNone) {
  test::TestWorld first("2024-03-05T09:00:00", 420, 7);
  first.OpenScene();
  const int firstDraw = Random::Range(0, 1 << 30);
  Prefab::Register(
      Prefab{"Marker", [](GameObject* parent) { return GameObject::Create("Marker", parent); }});
  auto asset = std::make_shared<TextAsset>();
  asset->text = "first";
  Resources::Add<TextAsset>("engine-state/marker", asset);
  Camera* camera = GameObject::Create("Camera")->AddComponent<Camera>();
  ASSERT_EQ(Camera::main(), camera);
  TaskRegistry::Register<bt::Wait>("FirstEnginesWait");
  {
    test::TestWorld second("2024-03-05T09:00:00", 420, 7);
    second.OpenScene();
    EXPECT_EQ(Random::Range(0, 1 << 30), firstDraw) << "same seed, own source: same sequence";
    EXPECT_EQ(Prefab::Find("Marker"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("engine-state/marker"), nullptr);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_FALSE(TaskRegistry::Has("FirstEnginesWait"));
    EXPECT_TRUE(TaskRegistry::Has("Sequence")) << "each registry starts with the built-in nodes";
    Random::InitState(99);
  }
  // The first engine's state went on untouched by the second's life.
  EXPECT_EQ(Random::seed(), 7u);
  EXPECT_NE(Prefab::Find("Marker"), nullptr);
  EXPECT_EQ(Resources::Load<TextAsset>("engine-state/marker"), asset);
  EXPECT_EQ(Camera::main(), camera);
  EXPECT_TRUE(TaskRegistry::Has("FirstEnginesWait"));
}

}  // namespace
}  // namespace fc
