// The looks attached to combat objects: units and bosses built from their templates carry their
// model, pose and team ring; projectiles their glowing bolt and trail; effects their particles;
// and the environments, cycled by the environment manager, bring their own ground, props, light,
// frames and icons.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "src/art/models/EnvironmentStage.h"
#include "src/art/models/Tiers.h"
#include "src/art/models/UnitModels.h"
#include "src/art/models/UnitPose.h"
#include "src/art/models/Visuals.h"
#include "src/art/textures/ArtTextures.h"
#include "src/combat/BossTemplates.h"
#include "src/combat/CombatEffects.h"
#include "src/combat/CombatVisual.h"
#include "src/combat/EnvironmentManager.h"
#include "src/combat/Environments.h"
#include "src/combat/Unit.h"
#include "src/combat/UnitTemplate.h"
#include "tests/support/TestWorld.h"

namespace game::art {
namespace {

// Builds combat objects through their blueprints, templates and prefabs, steps a TestWorld, then
// reads the children and components that give them their look. Stat fills in the numbers for
// Blueprint, whose dress callback puts a CombatVisual on the new root; after Build, ModelOf finds
// the renderer on the model child. VisualsTest gives each test an open scene, and
// EnvironmentCycleTest adds the camera, light, ground and manager that an environment acts on.
// Changes to a team, a position or health are followed by at least one frame before the look is
// read, because the checks are on what the components make of them while the world runs.
UnitStatPtr Stat(int32_t health, int32_t damage) {
  auto s = std::make_shared<UnitStat>();
  s->health = health;
  s->damage = damage;
  s->attackRate = 1.f;
  s->hitCount = 1;
  s->attackRange = 1.5f;
  s->speed = 2.f;
  return s;
}

// A unit built the way the roster builds them: its dressing asks for a look by CombatVisual.
UnitBlueprint Blueprint(Race race, int level) {
  UnitBlueprint b;
  b.name = "Art_" + std::to_string(level);
  b.unitName = b.name;
  b.race = race;
  // The 100 health sets the scale for the tests below: a hit of 10 leaves the unit alive, while
  // one of 1000 kills it.
  b.stat = Stat(100, 10);
  std::string kind = race == Race::Melee ? "unit/melee" : "unit/ranger";
  // The callback runs later, in Build, when this function's locals are gone, so kind and level are
  // captured by copy.
  b.dress = [kind, level](fc::GameObject* root, Unit*) {
    auto* look = root->AddComponent<CombatVisual>();
    look->kind = kind;
    look->tier = level;
  };
  return b;
}

// Gives null for a null object, for one without a model child and for a child without a renderer.
// Tests can therefore assert on the result directly, and the environment test can use it to count
// only those props that are drawn.
fc::MeshRenderer* ModelOf(fc::GameObject* g) {
  fc::GameObject* m = g ? g->FindChild(kModelChild) : nullptr;
  return m ? m->GetComponent<fc::MeshRenderer>() : nullptr;
}

class VisualsTest : public ::testing::Test {
 protected:
  // The cache is cleared so that a test does not start with resources loaded by an earlier one.
  // Derived fixtures must call this before creating objects, since it opens the scene they belong
  // to.
  void SetUp() override {
    fc::Resources::ClearCache();
    world.OpenScene();
  }
  fc::test::TestWorld world;
};

TEST_F(VisualsTest, UnitsFromTemplatesCarryTheirModelPoseAndTeamRing) {
  for (Race race : {Race::Melee, Race::Ranger}) {
    for (int level : {0, 4, 10}) {
      fc::GameObject* g = Blueprint(race, level).Build(nullptr);
      fc::MeshRenderer* r = ModelOf(g);
      ASSERT_NE(r, nullptr);
      // This compares pointers, not contents: an equal copy of the mesh would fail.
      EXPECT_EQ(r->mesh, UnitModel(race, level)) << "the shared cached model: one draw, no copy";
      EXPECT_NE(r->gameObject()->GetComponent<UnitPose>(), nullptr);
      fc::GameObject* ring = g->FindChild(kTeamRingChild);
      ASSERT_NE(ring, nullptr);
      EXPECT_TRUE(ring->GetComponent<fc::MeshRenderer>()->material.transparent);
      EXPECT_EQ(ring->GetComponent<fc::MeshRenderer>()->GetTexture(), kTeamRingTexture);
      // The glowing tiers shine and sparkle; the others do not.
      EXPECT_EQ(g->FindChild(kGlowChild) != nullptr, LookOf(level).glow);
    }
  }
  // Dressing twice adds nothing.
  fc::GameObject* g = Blueprint(Race::Melee, 1).Build(nullptr);
  // Build has already dressed the unit, so this is the second time. The call still reports
  // success, and the loop counts direct children by name because FindChild alone could not reveal
  // a duplicate.
  EXPECT_TRUE(DressCombatVisual(g));
  size_t models = 0;
  for (size_t i = 0; i < g->childCount(); ++i) models += g->GetChild(i)->name() == kModelChild;
  EXPECT_EQ(models, 1u);
}

TEST_F(VisualsTest, TheRingFollowsTheTeamSetAfterBuildingAndLeavesWithTheDead) {
  fc::GameObject* g = Blueprint(Race::Melee, 2).Build(nullptr);
  Unit* unit = g->GetComponent<Unit>();
  unit->team = Team::Enemy;  // set after creation, as the battle does
  world.Frames(1);
  fc::GameObject* ringObj = g->FindChild(kTeamRingChild);
  auto* ring = ringObj->GetComponent<fc::MeshRenderer>();
  // The enemy's pennant stands beside the ring; the player's units carry none.
  auto* banner = ringObj->FindChild(kEnemyBannerChild)->GetComponent<fc::MeshRenderer>();
  EXPECT_EQ(ring->mesh, TeamRingMesh(Team::Enemy));
  // Without this check, a single mesh used for both teams would satisfy the ring comparisons
  // before and after the switch.
  EXPECT_NE(TeamRingMesh(Team::Enemy), TeamRingMesh(Team::Player));
  EXPECT_TRUE(banner->visible);
  unit->team = Team::Player;
  world.Frames(1);
  EXPECT_EQ(ring->mesh, TeamRingMesh(Team::Player));
  EXPECT_TRUE(ring->visible);
  EXPECT_FALSE(banner->visible);

  // The unit goes back to Enemy before it dies because a player's unit hides its pennant anyway.
  // With the team left at Player, the last check would pass whatever death did to the banner.
  unit->team = Team::Enemy;
  fc::GameObject* other = Blueprint(Race::Melee, 0).Build(nullptr);
  unit->TakeDamage(other->GetComponent<Unit>(), 1000);
  world.Frames(1);
  EXPECT_FALSE(ring->visible);
  EXPECT_FALSE(banner->visible);
}

TEST_F(VisualsTest, PosePopsInFlashesOnHitsAndFadesAfterDeath) {
  fc::GameObject* g = Blueprint(Race::Melee, 1).Build(nullptr);
  fc::GameObject* attacker = Blueprint(Race::Melee, 0).Build(nullptr);
  Unit* unit = g->GetComponent<Unit>();
  auto* pose = g->FindChild(kModelChild)->GetComponent<UnitPose>();
  fc::MeshRenderer* body = ModelOf(g);

  world.Frames(1);
  // One frame must land strictly inside the pop: progress has begun but is not complete. This
  // relies on kPopTime being longer than a single frame.
  EXPECT_GT(pose->popProgress(), 0.f);
  EXPECT_LT(pose->popProgress(), 1.f);
  EXPECT_LT(pose->transform().localScale().y, 1.f) << "starts small";
  world.Seconds(UnitPose::kPopTime + 0.1);
  EXPECT_FLOAT_EQ(pose->popProgress(), 1.f);
  EXPECT_FLOAT_EQ(pose->flash(), 0.f);
  EXPECT_EQ(body->material.emission, fc::Vec3(0.f));

  // The unit survives this hit, so the flash is seen apart from the death animation that the later
  // blow starts.
  unit->TakeDamage(attacker->GetComponent<Unit>(), 10);
  world.Frames(1);
  EXPECT_GT(pose->flash(), 0.5f);
  EXPECT_GT(body->material.emission.x, 0.3f) << "a white flash";
  world.Seconds(UnitPose::kFlashTime + 0.05);
  EXPECT_FLOAT_EQ(pose->flash(), 0.f);
  EXPECT_EQ(body->material.emission, fc::Vec3(0.f));

  unit->TakeDamage(attacker->GetComponent<Unit>(), 1000);
  world.Seconds(0.3);
  EXPECT_TRUE(body->visible);
  float roll = pose->transform().localEulerAngles().z;  // in [0, 360)
  // The angle wraps, so a fall to either side has to be accepted: a roll of -40° reads as 320° and
  // passes, while -10° reads as 350° and counts as still upright.
  EXPECT_TRUE(roll > 30.f && roll < 330.f) << "toppling over: " << roll;
  // This brings the time since the fatal blow to 1.8 s. At 0.3 s the body still had to be drawn;
  // by now the fade must have reached zero and switched the renderer off.
  world.Seconds(1.5);
  EXPECT_FLOAT_EQ(pose->fade(), 0.f);
  EXPECT_FALSE(body->visible);
}

TEST_F(VisualsTest, BossesWearTheirModelAtTheirSize) {
  auto templates = MakeBossTemplates();
  ASSERT_EQ(templates.size(), 5u);
  // Meshes are told apart by address, so two bosses sharing one model would leave fewer than five
  // entries.
  std::set<const fc::Mesh*> meshes;
  for (const auto& t : templates) {
    Unit* boss = t->Instantiate(nullptr);
    ASSERT_NE(boss, nullptr) << t->unitName;
    fc::MeshRenderer* r = ModelOf(boss->gameObject());
    ASSERT_NE(r, nullptr) << t->unitName;
    meshes.insert(r->mesh.get());
    float size = boss->gameObject()->GetComponent<CombatVisual>()->size;
    EXPECT_GE(size, 2.f);
    world.Seconds(0.5);  // past the pop
    // The tolerance grows with the boss: at size 2 the model's scale may lie between 1.8 and 2.2.
    EXPECT_NEAR(r->transform().localScale().x, size, 0.1f * size) << t->unitName;
  }
  EXPECT_EQ(meshes.size(), 5u);
}

TEST_F(VisualsTest, ABoltKeepsItsTurnWithinAQuarterDegreeAndFollowsItsParent) {
  fc::GameObject* shot = fc::GameObject::Create("Shot");
  fc::GameObject* bolt = fc::GameObject::Create("Bolt", shot);
  bolt->AddComponent<FaceMotion>();
  fc::Transform& t = shot->transform();
  // The first frame runs at the starting point and the second after a step along x, so the bolt
  // already faces +x when the cases begin.
  t.SetPosition({0.f, 0.5f, 0.f});
  world.Frames(1);
  t.SetPosition({1.f, 0.5f, 0.f});
  world.Frames(1);
  // Each step moves the shot 1 along x and `side` along z, optionally turning the shot's root.
  struct Case {
    float side;
    float rootYaw;
    fc::Vec3 facing;
    bool kept;  // the bolt's rotation is exactly the one it had
  } cases[] = {
      {0.001f, 0.f, {1.f, 0.f, 0.f}, true},                   // 0.06°: the last turn stays
      {1.f, 0.f, glm::normalize(fc::Vec3(1, 0, 1)), false},   // 45°: turned
      {1.f, 90.f, glm::normalize(fc::Vec3(1, 0, 1)), false},  // the root turned: turned back
  };
  // The cases depend on their order, since each starts from the rotation the previous one left.
  // The third moves in the same direction as the second, so only the root's 90° yaw, which carries
  // the bolt round with it, calls for a correction.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    fc::Quat before = bolt->transform().rotation();
    t.SetRotation(fc::Euler(0.f, c.rootYaw, 0.f));
    t.SetPosition(t.position() + fc::Vec3(1.f, 0.f, c.side));
    world.Frames(1);
    // A dot product within 1e-5 of 1 still allows an error of about 0.26°, so it cannot show
    // whether the 0.06° turn was ignored. The exact comparison of rotations below settles that.
    EXPECT_NEAR(glm::dot(bolt->transform().forward(), c.facing), 1.f, 1e-5f);
    if (c.kept) {
      EXPECT_EQ(bolt->transform().rotation(), before);
    }
  }
}

TEST_F(VisualsTest, ProjectilesGlowWithATrailAndEffectsCarryParticles) {
  ProjectileTemplate spec;
  spec.name = "ArtShot";
  spec.color = {0.2f, 0.8f, 1.f, 1.f};
  fc::GameObject* shot = MakeProjectilePrefab(spec).Instantiate(nullptr);
  fc::MeshRenderer* bolt = ModelOf(shot);
  ASSERT_NE(bolt, nullptr);
  EXPECT_TRUE(bolt->material.unlit);
  auto* trail = bolt->gameObject()->GetComponent<fc::TrailRenderer>();
  ASSERT_NE(trail, nullptr);
  EXPECT_GT(trail->startWidth, 0.f);
  EXPECT_EQ(trail->endColor.a, 0.f);
  // It turns to face where it flies.
  shot->transform().SetPosition({0.f, 0.5f, 0.f});
  // A direction needs two positions: this frame runs at the first one, and the next frame after
  // the shot has moved 1 along x.
  world.Frames(1);
  shot->transform().SetPosition({1.f, 0.5f, 0.f});
  world.Frames(1);
  EXPECT_NEAR(glm::dot(bolt->transform().forward(), fc::Vec3(1.f, 0.f, 0.f)), 1.f, 1e-3f);

  spec.name = "ArtShotPlain";
  // The first shot got its trail with this field left at its default. Switching it off must remove
  // only the trail; the bolt's model has to remain, as the next check goes through it.
  spec.trail = false;
  fc::GameObject* plain = MakeProjectilePrefab(spec).Instantiate(nullptr);
  EXPECT_EQ(ModelOf(plain)->gameObject()->GetComponent<fc::TrailRenderer>(), nullptr);

  for (const char* kind : {"fx/slash", "fx/bite", "fx/claw", "fx/splash", "fx/firering",
                           "fx/muzzle", "fx/impact", "fx/grenade", "fx/create", "fx/hit"}) {
    fc::GameObject* fx = MakeEffectPrefab(std::string("Art_") + kind, kind, 0.5f, fc::Vec4(1.f))
                             .Instantiate(nullptr);
    auto* ps = fx->GetComponent<fc::ParticleSystem>();
    ASSERT_NE(ps, nullptr) << kind;
    // The bursts are checked before any frame has run, as part of the prefab's setup. The particle
    // count two frames later shows that they go off by themselves, since the test never starts the
    // system.
    EXPECT_FALSE(ps->bursts.empty()) << kind;
    world.Frames(2);
    EXPECT_GT(ps->particleCount(), 0u) << kind << " plays when it appears";
  }
  // An unknown effect kind still yields a usable object, only without particles, and the log names
  // the kind that was not found.
  fc::GameObject* odd =
      MakeEffectPrefab("Art_odd", "fx/sparkler", 0.5f, fc::Vec4(1.f)).Instantiate(nullptr);
  EXPECT_EQ(odd->GetComponent<fc::ParticleSystem>(), nullptr);
  EXPECT_TRUE(world.log().Contains("AttachEffectVisual: no effect of kind \"fx/sparkler\""));

  fc::GameObject* unknown = fc::GameObject::Create("Odd");
  unknown->AddComponent<CombatVisual>()->kind = "hologram";
  EXPECT_FALSE(DressCombatVisual(unknown));
  EXPECT_TRUE(world.log().Contains("DressCombatVisual: nothing to draw for kind \"hologram\""));
  // An object without a CombatVisual is refused as well.
  EXPECT_FALSE(DressCombatVisual(fc::GameObject::Create("Plain")));
}

class EnvironmentCycleTest : public VisualsTest {
 protected:
  void SetUp() override {
    VisualsTest::SetUp();
    fc::GameObject* cam = fc::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    camera = cam->AddComponent<fc::Camera>();
    light = fc::GameObject::Create("Sun")->AddComponent<fc::Light>();
    fc::GameObject* ground = fc::GameObject::Create("Ground");
    ground->SetTag("Ground");
    groundRenderer = ground->AddComponent<fc::MeshRenderer>();
    groundRenderer->mesh = std::make_shared<fc::Mesh>(fc::meshgen::Plane({12.f, 17.f}));
    fc::GameObject* wall = fc::GameObject::Create("Wall");
    wall->SetTag("Ground");  // walls are "Ground" too, and draw nothing
    manager = fc::GameObject::Create("EnvironmentManager")->AddComponent<EnvironmentManager>();
    manager->mapReference = MakeEnvironments();
  }
  // These pointers do not own anything; the scene's objects do. A test that destroys the camera or
  // light must use its replacement from then on, not these fields.
  fc::Camera* camera = nullptr;
  fc::Light* light = nullptr;
  fc::MeshRenderer* groundRenderer = nullptr;
  EnvironmentManager* manager = nullptr;
};

TEST_F(EnvironmentCycleTest, CyclingReturnsEachEnvironmentsOwnAssets) {
  std::set<std::string> icons, frames, grounds;
  std::set<std::vector<uint8_t>> iconPixels, framePixels;
  std::set<float> skies, lights;
  // Six sections run past the three environments, so some come round again. The sets drop repeats,
  // and a size of exactly 3 shows both that the environments differ and that a returning one
  // brings the same assets as before.
  for (int section = 0; section < 6; ++section) {
    manager->CheckEnvironment(section * 10, 10);
    world.Frames(1);
    MapDataPtr map = manager->GetMapData(section);
    ASSERT_NE(map, nullptr);
    for (const std::string& name : {map->icon, map->battleFrameIdle, map->battleFrameSelected}) {
      auto tex = fc::FindTexture(name);
      ASSERT_NE(tex, nullptr) << name;
    }
    icons.insert(map->icon);
    frames.insert(map->battleFrameIdle);
    // Different names could still lead to identical pictures, so the pixels are collected too.
    iconPixels.insert(fc::FindTexture(map->icon)->pixels());
    framePixels.insert(fc::FindTexture(map->battleFrameIdle)->pixels());

    fc::GameObject* model = manager->currentModel();
    ASSERT_NE(model, nullptr);
    // Its ground, drawn by the model itself, and props with models of their own.
    ASSERT_NE(model->GetComponent<fc::MeshRenderer>(), nullptr);
    size_t drawnProps = 0;
    for (size_t i = 0; i < model->childCount(); ++i)
      drawnProps += ModelOf(model->GetChild(i)) != nullptr;
    EXPECT_GE(drawnProps, 10u);
    // The stage dresses the scene: the field's ground, the light and the sky.
    EXPECT_EQ(groundRenderer->GetTexture(), MapTexturePath(map->name, "ground"));
    EXPECT_NE(fc::FindTexture(groundRenderer->GetTexture()), nullptr);
    grounds.insert(groundRenderer->GetTexture());
    // One channel stands for the whole colour here, so the three skies must differ in red, not
    // merely somewhere.
    skies.insert(camera->backgroundColor.r);
    lights.insert(light->color.b);
  }
  EXPECT_EQ(icons.size(), 3u);
  EXPECT_EQ(frames.size(), 3u);
  EXPECT_EQ(grounds.size(), 3u);
  EXPECT_EQ(iconPixels.size(), 3u) << "three different pictures";
  EXPECT_EQ(framePixels.size(), 3u);
  EXPECT_EQ(skies.size(), 3u);
  // Unlike the skies, two environments may share the blue value of their light; it only has to
  // change at least once.
  EXPECT_GE(lights.size(), 2u);
}

TEST_F(EnvironmentCycleTest, TheStageComesBackForTheNextScenesCameraAndLight) {
  manager->CheckEnvironment(10, 10);  // the desert
  world.Frames(1);
  auto* stage = manager->currentModel()->GetComponent<EnvironmentStage>();
  ASSERT_NE(stage, nullptr);
  // The colour is copied because the camera holding it is destroyed next.
  const fc::Vec4 desertSky = camera->backgroundColor;
  // The level scene is rebuilt around the environment, which survives the load.
  fc::GameObject::DestroyImmediate(camera->gameObject());
  fc::GameObject::DestroyImmediate(light->gameObject());
  fc::GameObject* cam = fc::GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  auto* fresh = cam->AddComponent<fc::Camera>();
  auto* sun = fc::GameObject::Create("Sun")->AddComponent<fc::Light>();
  // If a new camera already had the desert's colour, the equality check after the frame would
  // prove nothing.
  EXPECT_NE(fresh->backgroundColor, desertSky);
  int before = stage->applications();
  world.Frames(1);
  EXPECT_EQ(fresh->backgroundColor, desertSky);
  EXPECT_EQ(sun->color, stage->lightColor);
  // Camera and light were both replaced, yet the stage must count a single application for the
  // pair.
  EXPECT_EQ(stage->applications(), before + 1);
  world.Frames(3);
  EXPECT_EQ(stage->applications(), before + 1) << "applied once per new camera, not every frame";
}

}  // namespace
}  // namespace game::art
