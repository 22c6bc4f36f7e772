// The HUD's small parts: the floating number from the pool, the banner strip's size and the
// reusable visual components.
#include "engine/core/GameObject.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "src/battle/hud/FloatGem.h"
#include "src/battle/hud/VisualEffects.h"
#include "src/battle/shop/GameBattleServices.h"
#include "tests/game/flow/FlowFixture.h"
#include "tests/support/TestWorld.h"

namespace game::test {
namespace {

TEST(HudParts, FloatingNumberRisesFadesAndGoesBackToThePool) {
  fc::MemoryStore store;
  FlowRun f(store);
  f.StartGame();
  fc::ObjectPool& pool = fc::ObjectPool::Instance();
  // The started game may already hold pooled objects, so the counts are compared with this one and
  // not with zero.
  const size_t before = pool.activeCount();
  GameBattleServices().ShowFloatingNumber({0.f, 1.f, 0.f}, 1500);
  ASSERT_EQ(pool.activeCount(), before + 1);
  fc::GameObject* g = fc::GameObject::Find(FloatGem::kPrefabName);
  ASSERT_NE(g, nullptr);
  FloatGem* shown = g->GetComponent<FloatGem>();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->textMesh->text, "1.5K");
  EXPECT_FLOAT_EQ(shown->textMesh->color.a, 1.f);
  f.run.Seconds(0.5);
  // It started at height 1, so it has risen about 1.5 units in half a second.
  EXPECT_NEAR(shown->transform().position().y, 2.5f, 0.05f);
  EXPECT_LT(shown->textMesh->color.a, 1.f);
  // With 1.1 seconds gone in total the number has been given back, so it must not be read from
  // here on.
  f.run.Seconds(0.6);
  EXPECT_EQ(pool.activeCount(), before);
}

TEST(HudParts, BannerStripTakesTheReportedHeightPlusAMargin) {
  fc::MemoryStore store;
  FlowRun f(store);
  f.StartGame();
  auto* rect = fc::RectTransform::Of(f.hud->PanelBannerAd.Get());
  ASSERT_NE(rect, nullptr);
  // Switched off first, so that the next check proves that setting the size also shows the strip.
  f.hud->PanelBannerAd->SetActive(false);
  f.hud->SetSizeBannerAd(150.f);
  EXPECT_TRUE(f.hud->PanelBannerAd->activeSelf());
  const float scale = rect->canvas()->scaleFactor();
  // The reported height is in screen pixels and is divided by the canvas scale; the margin of 10
  // is added unscaled. At a scale of 1.5 the strip would be 100 + 10 = 110 high.
  EXPECT_NEAR(rect->sizeDelta.y, 150.f / scale + 10.f, 1e-3);
}

struct Effects : ::testing::Test {
  void SetUp() override { world.OpenScene(); }
  fc::test::TestWorld world;
};

TEST_F(Effects, RotateLoopTurnsAtItsSpeed) {
  auto* g = fc::GameObject::Create("Spinner");
  // The speed is left at its default, so this test also fixes that default.
  g->AddComponent<RotateLoop>();
  world.Seconds(0.25);
  // -200° a second: 50° clockwise, read back as 310°.
  EXPECT_NEAR(g->transform().localEulerAngles().z, 310.f, 0.5f);
}

TEST_F(Effects, PulseAndPingPongScaleAndStopWithTheirObject) {
  auto* pulse = fc::GameObject::Create("Pulse");
  auto* p = pulse->AddComponent<PulseEffect>();
  p->scaleAmount = 0.2f;
  p->speed = 2.f;  // half a second up, half a second back
  auto* ping = fc::GameObject::Create("Ping");
  ping->AddComponent<PingPongEffect>()->scaleAmount = 0.5f;
  // Both are at their peak here: 1 + 0.2 and 1 + 0.5. Half a second later both are back at 1.
  world.Seconds(0.5);
  EXPECT_NEAR(pulse->transform().localScale().x, 1.2f, 0.02f);
  EXPECT_NEAR(ping->transform().localScale().x, 1.5f, 0.02f);
  world.Seconds(0.5);
  EXPECT_NEAR(pulse->transform().localScale().x, 1.f, 0.02f);
  EXPECT_NEAR(ping->transform().localScale().x, 1.f, 0.02f);
  // A quarter of a second into the second rise, the pulse is between 1 and 1.2.
  world.Seconds(0.25);
  EXPECT_GT(pulse->transform().localScale().x, 1.05f);  // it loops
  fc::GameObject::Destroy(pulse);
  world.Frames(2);  // its tween went with it: nothing touches a destroyed object
}

TEST_F(Effects, AutoDisableOnPlayHidesOrRemovesItsObject) {
  auto* hide = fc::GameObject::Create("Hide");
  hide->AddComponent<AutoDisableOnPlay>();
  // A Ref turns false when its object is destroyed, where a plain pointer would dangle. The other
  // object is only hidden, so a plain pointer will do for it.
  fc::Ref<fc::GameObject> gone(fc::GameObject::Create("Gone"));
  gone->AddComponent<AutoDisableOnPlay>()->IsDestroy = true;
  world.Frames(2);
  EXPECT_FALSE(hide->activeSelf());
  EXPECT_FALSE(gone);
}

TEST_F(Effects, DisposableParticleGoesBackToThePoolWhenItsEffectEnds) {
  fc::Prefab burst{"Burst", [](fc::GameObject* parent) {
                     auto* g = fc::GameObject::Create("Burst", parent);
                     g->AddComponent<fc::ParticleSystem>();
                     g->AddComponent<DisposableParticle>();
                     return g;
                   }};
  fc::ObjectPool& pool = fc::ObjectPool::Instance();
  fc::GameObject* g = pool.Spawn(burst, {0.f, 0.f, 0.f}, fc::QuatIdentity());
  ASSERT_NE(g, nullptr);
  auto* particles = g->GetComponent<fc::ParticleSystem>();
  particles->Play();
  world.Frames(1);
  EXPECT_TRUE(g->activeSelf());
  particles->Stop(true);
  world.Frames(2);
  // Going back to the pool only deactivates the object, so it can still be read here.
  EXPECT_FALSE(g->activeSelf());
}

}  // namespace
}  // namespace game::test
