/*
 * Builds showcase scenes in code: line-ups of units and bosses, and views of an environment with
 * its board and two facing formations. RegisterArtScenes ties each scene name to a builder, which
 * ensures the textures exist, sets up camera, light and ground, then places figures through the
 * small helpers. The cameras stand at negative z and look towards positive z, so a figure with a
 * yaw of 180 faces the viewer. A model must be attached before SetTeam is called on its figure,
 * because SetTeam looks for the ring among the figure's children.
 */
#include "src/art/models/ArtGallery.h"

#include <fmt/format.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "src/art/models/BossModels.h"
#include "src/art/models/ItemModels.h"
#include "src/art/models/ModelKit.h"
#include "src/art/models/Shapes.h"
#include "src/art/models/Tiers.h"
#include "src/art/models/UnitPose.h"
#include "src/art/models/Visuals.h"
#include "src/art/textures/ArtTextures.h"
#include "src/combat/BossManager.h"
#include "src/combat/Environments.h"

namespace game::art {

using fc::GameObject;
using fc::Vec3;
using fc::Vec4;

namespace {

// A camera at `position` looking at `target`.
void Camera(Vec3 position, Vec3 target, float fov, Vec4 skyTop, Vec4 skyBottom) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition(position);
  // The view direction is the difference of the two points, so they must not coincide.
  cam->transform().SetRotation(fc::LookRotation(target - position));
  auto* camera = cam->AddComponent<fc::Camera>();
  camera->fieldOfView = fov;
  camera->nearClipPlane = 0.3f;
  camera->farClipPlane = 200.f;
  camera->backgroundColor = skyTop;
  camera->backgroundColorBottom = skyBottom;
}

void Sun(Vec3 euler) {
  GameObject* sun = GameObject::Create("Directional Light");
  sun->transform().SetEulerAngles(euler);
  sun->AddComponent<fc::Light>();
}

// A round stage: a soft-edged disc of colour on a wide floor.
void Stage(float radius, Vec4 floor, Vec4 disc) {
  // Floor and disc go into one mesh, drawn by one renderer. For a radius of 9 the disc colour
  // holds out to 8.28, darkens slightly by 9 and blends into the floor colour by 9.36, which gives
  // the soft edge.
  GameObject* g = GameObject::Create("Stage");
  auto* r = g->AddComponent<fc::MeshRenderer>();
  auto mesh = std::make_shared<fc::Mesh>(fc::meshgen::Plane({200.f, 200.f}, 1, 1, floor));
  // Just above the floor and below the marks of the figures standing on it.
  mesh->Append(FlatRings({{0.f, disc},
                          {radius * 0.92f, disc},
                          {radius, Shade(disc, 0.92f)},
                          {radius * 1.04f, floor}},
                         64, "Disc"),
               fc::TRS({0.f, -0.007f, 0.f}));
  r->mesh = mesh;
}

void Label(GameObject* parent, const std::string& text, Vec3 at, float size = 0.32f) {
  GameObject* g = GameObject::Create("Label", parent);
  g->transform().SetLocalPosition(at);
  auto* t = g->AddComponent<fc::TextMesh>();
  t->text = text;
  t->characterSize = size;
}

GameObject* Figure(const std::string& name, Vec3 at, float yaw) {
  GameObject* g = GameObject::Create(name);
  g->transform().SetPosition(at);
  g->transform().SetEulerAngles({0.f, yaw, 0.f});
  return g;
}

// Does nothing when the figure has no ring child or the ring has no TeamMark.
void SetTeam(GameObject* g, Team team) {
  if (GameObject* ring = g->FindChild(kTeamRingChild))
    if (auto* mark = ring->GetComponent<TeamMark>()) mark->defaultTeam = team;
}

// The 22 units in six rows of up to four, Melee first, lowest level at the back. The camera is
// far away with a narrow field of view so the sizes compare fairly.
void PlaceUnits(float zFront) {
  const float dx = 1.62f, dz = 2.6f;
  // The row counter runs on across both races, so Ranger continues in front of Melee. The first
  // four Melee levels stand at row 5, z = zFront + 13, and the last row of Ranger at zFront.
  int row = 5;
  for (Race race : {Race::Melee, Race::Ranger}) {
    for (int first = 0; first < kUnitLevels; first += 4, --row) {
      int count = std::min(4, kUnitLevels - first);
      for (int i = 0; i < count; ++i) {
        int level = first + i;
        // The offset of 1.5 centres a full row of four, at x from -2.43 to 2.43. A shorter row
        // keeps the same columns and leaves its right end empty.
        float x = (static_cast<float>(i) - 1.5f) * dx;
        Vec3 at{x, 0.f, zFront + static_cast<float>(row) * dz};
        GameObject* g = Figure(
            fmt::format("{}_{}", race == Race::Melee ? "Melee" : "Ranger", level), at, 180.f);
        AttachUnitModel(g, race, level);
        // Levels count from 0 in code and from 1 on the label.
        Label(g, fmt::format("Lv {}", level + 1), {0.f, -0.05f, 0.75f});
      }
    }
  }
}

void PlaceBosses(float zBack) {
  struct Spot {
    int boss;
    float x, z;
  };
  // Dragons and the hound behind, the raptors in front.
  const Spot spots[] = {
      {1, -2.8f, 0.8f}, {0, 0.f, -0.2f}, {4, 2.8f, 0.8f}, {2, -1.7f, -3.6f}, {3, 1.7f, -3.6f}};
  // Indexed by boss number, not by position in spots: the first spot holds boss 1, which takes 2.8
  // and is attached at 2.8 * 0.62 = 1.736. A new boss needs an entry in both arrays.
  const float sizes[] = {2.6f, 2.8f, 2.f, 2.2f, 3.f};
  for (const Spot& s : spots) {
    const char* name = BossManager::kBossNames[static_cast<size_t>(s.boss)];
    // Turned a little towards the middle: a three-quarter view shows heads, wings and tails.
    float yaw = 180.f + (s.x > 0.f ? 22.f : s.x < 0.f ? -22.f : 0.f);
    GameObject* g = Figure(std::string("Boss_") + name, {s.x, 0.f, zBack + s.z}, yaw);
    AttachBossModel(g, name, sizes[s.boss] * 0.62f);
    SetTeam(g, Team::Enemy);
    Label(g, name, {0.f, -0.05f, 1.5f}, 0.4f);
  }
}

// Shared by the unit, boss and combined galleries; the environment views light themselves from
// another angle.
void GalleryLight() { Sun({50.f, 150.f, 0.f}); }

}  // namespace

void BuildArtGalleryUnits(fc::Scene&) {
  EnsureArtTextures();
  Camera({0.f, 28.2f, -17.2f}, {0.f, 0.6f, 5.9f}, 20.5f, {0.36f, 0.5f, 0.85f, 1.f},
         {0.75f, 0.85f, 1.f, 1.f});
  GalleryLight();
  Stage(9.f, {0.62f, 0.72f, 0.9f, 1.f}, {0.82f, 0.88f, 0.98f, 1.f});
  PlaceUnits(0.f);
}

void BuildArtGalleryBosses(fc::Scene&) {
  EnsureArtTextures();
  Camera({0.f, 14.f, -24.f}, {0.f, 1.f, 0.6f}, 31.f, {0.3f, 0.16f, 0.3f, 1.f},
         {0.85f, 0.5f, 0.45f, 1.f});
  GalleryLight();
  Stage(8.f, {0.38f, 0.3f, 0.36f, 1.f}, {0.58f, 0.46f, 0.5f, 1.f});
  PlaceBosses(2.f);
  // Treasure in front of them.
  GameObject* coin = GameObject::Create("Coin");
  // Four units nearer the camera than the front bosses, which stand at z = 2 - 3.6 = -1.6.
  coin->transform().SetPosition({-0.7f, 0.6f, -5.6f});
  // The mesh and SpinBob sit on a child, so the parent's transform carries only the placement.
  GameObject* c = GameObject::Create("Spin", coin);
  auto* cr = c->AddComponent<fc::MeshRenderer>();
  cr->mesh = CoinMesh();
  cr->material.emission = {0.25f, 0.18f, 0.02f};  // gold catches the light from every side
  c->AddComponent<SpinBob>();
  GameObject* gem = GameObject::Create("Gem");
  gem->transform().SetPosition({0.7f, 0.6f, -5.6f});
  GameObject* gm = GameObject::Create("Spin", gem);
  auto* gr = gm->AddComponent<fc::MeshRenderer>();
  gr->mesh = GemMesh();
  gr->material.shading = fc::Shading::Flat;
  gm->AddComponent<SpinBob>()->degreesPerSecond = -70.f;
}

void BuildArtGallery(fc::Scene&) {
  EnsureArtTextures();
  // Looking well down over the units, with the bosses behind them.
  Camera({0.f, 32.6f, -10.2f}, {0.f, 0.6f, 8.3f}, 30.f, {0.36f, 0.5f, 0.85f, 1.f},
         {0.75f, 0.85f, 1.f, 1.f});
  GalleryLight();
  Stage(16.f, {0.62f, 0.72f, 0.9f, 1.f}, {0.82f, 0.88f, 0.98f, 1.f});
  PlaceUnits(0.f);
  // The units' back row is at z = 13 and the nearest bosses land at 18.5 - 3.6 = 14.9, so the two
  // groups do not share a row.
  PlaceBosses(18.5f);
}

namespace {

// An environment as the level shows it: its surroundings, the board with its frames (one cell
// highlighted), a few of the player's units and the enemy formation facing them.
void BuildEnvironmentView(int index) {
  EnsureArtTextures();
  auto maps = MakeEnvironments();
  // The modulo wraps an index past the end of the list, which must not be empty. The reference
  // points into maps, so maps has to stay alive until the last use below.
  const MapDataPtr& map = maps[static_cast<size_t>(index) % maps.size()];

  // The holder carries the position and the camera only the tilt. From a height of 15, looking
  // down at 55 degrees, the view centre meets the ground about 10.5 ahead, close to z = 0 between
  // the two sides.
  GameObject* holder = GameObject::Create("CameraHolder");
  holder->transform().SetPosition({0.f, 15.f, -10.5f});
  GameObject* cam = GameObject::Create("Main Camera", holder);
  cam->SetTag("MainCamera");
  cam->transform().SetLocalEulerAngles({55.f, 0.f, 0.f});
  cam->AddComponent<fc::Camera>()->fieldOfView = 40.f;
  Sun({50.f, -30.f, 0.f});

  GameObject* ground = GameObject::Create("Ground");
  ground->SetTag("Ground");
  // Slightly below the cells at y = 0, so that the surfaces do not compete for the same depth.
  ground->transform().SetPosition({0.f, -0.1f, 0.5f});
  ground->AddComponent<fc::MeshRenderer>()->mesh =
      std::make_shared<fc::Mesh>(fc::meshgen::Plane({12.f, 17.f}));

  // Cells are 1.2 apart and each quad covers 92 % of that, 1.104, leaving a narrow gap. All 15
  // renderers share this one mesh.
  auto cell = std::make_shared<fc::Mesh>(fc::meshgen::Plane({1.2f * 0.92f, 1.2f * 0.92f}));
  for (int i = 0; i < 15; ++i) {
    GameObject* g = GameObject::Create(fmt::format("Cell{}", i));
    // Five columns centred on x = 0, with rows stepping back towards the camera: cell 7 is column
    // 2 of row 1, at x = 0 and z = -3.2.
    g->transform().SetPosition(
        {(static_cast<float>(i % 5) - 2.f) * 1.2f, 0.f, -2.f - static_cast<float>(i / 5) * 1.2f});
    auto* r = g->AddComponent<fc::MeshRenderer>();
    r->mesh = cell;
    r->material.transparent = true;
    // The highlighted cell, 7, is one that the list of the player's units leaves empty, so its
    // frame stays visible.
    r->SetTextureOverride(fc::kMainTex, i == 7 ? map->battleFrameSelected : map->battleFrameIdle);
  }
  struct Placed {
    int cell;
    Race race;
    int level;
  };
  const Placed mine[] = {{1, Race::Melee, 2},  {2, Race::Melee, 4},  {3, Race::Melee, 1},
                         {6, Race::Ranger, 3}, {8, Race::Ranger, 0}, {12, Race::Ranger, 6}};
  for (const Placed& p : mine) {
    // Must match the cell formula above, or the units stand off their frames. Cell 12 gives x = 0,
    // z = -4.4.
    Vec3 at{(static_cast<float>(p.cell % 5) - 2.f) * 1.2f, 0.f,
            -2.f - static_cast<float>(p.cell / 5) * 1.2f};
    AttachUnitModel(Figure("Unit", at, 0.f), p.race, p.level);
  }
  const Placed theirs[] = {{1, Race::Melee, 3},  {2, Race::Melee, 5}, {3, Race::Melee, 3},
                           {6, Race::Ranger, 2}, {7, Race::Melee, 1}, {8, Race::Ranger, 2},
                           {12, Race::Ranger, 4}};
  for (const Placed& p : theirs) {
    // The enemy grid is wider, at 1.4, and its rows step away from the camera: row 0 is at z = 2.6
    // and cell 12 at z = 5.4. On both sides row 0 is thus the one nearest the opponent.
    Vec3 at{(static_cast<float>(p.cell % 5) - 2.f) * 1.4f, 0.f,
            4.f - 1.4f + static_cast<float>(p.cell / 5) * 1.4f};
    GameObject* g = Figure("Enemy", at, 180.f);
    AttachUnitModel(g, p.race, p.level);
    SetTeam(g, Team::Enemy);
  }
  map->model.Instantiate(nullptr);
}

}  // namespace

void RegisterArtScenes(fc::SceneManager& scenes) {
  // The builders repeat this call, so they do not rely on registration having made the textures.
  EnsureArtTextures();
  scenes.Register(kArtGalleryScene, BuildArtGallery);
  scenes.Register(kArtGalleryUnitsScene, BuildArtGalleryUnits);
  scenes.Register(kArtGalleryBossesScene, BuildArtGalleryBosses);
  // The lambdas fix the index, since a registered builder receives only the scene. The numbers
  // follow the order of the list from MakeEnvironments, so reordering that list changes what these
  // names show.
  scenes.Register(kArtGalleryMeadowScene, [](fc::Scene&) { BuildEnvironmentView(0); });
  scenes.Register(kArtGalleryDesertScene, [](fc::Scene&) { BuildEnvironmentView(1); });
  scenes.Register(kArtGallerySnowScene, [](fc::Scene&) { BuildEnvironmentView(2); });
}

}  // namespace game::art
