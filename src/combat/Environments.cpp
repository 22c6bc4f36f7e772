#include "src/combat/Environments.h"

#include <cstdint>

#include "engine/core/GameObject.h"
#include "src/art/models/EnvironmentStage.h"
#include "src/art/models/Visuals.h"
#include "src/combat/CombatVisual.h"

namespace game {

namespace {

struct PropKind {
  const char* kind;
  fc::Vec4 color;
  float size;
};

struct Theme {
  const char* name;   // "Meadow"
  const char* theme;  // "meadow"
  fc::Vec4 ground;
  fc::Vec4 light;
  std::vector<PropKind> props;
};

// A fixed scatter (not the game's random source, which would shift with every environment built
// and change a seeded fight).
float Jitter(uint32_t i, uint32_t salt) {
  uint32_t h = (i + 1) * 2654435761u ^ (salt * 40503u);
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h % 1000u) / 1000.f;  // [0, 1)
}

// Where props stand: off the field, along both long edges outside its walls (|x| >= 6) and in a
// row behind the enemy lines. The ground's own small details (tufts, flowers, pebbles) come with
// the environment's ground mesh and reach the visible edges of the field.
struct PropSlot {
  float x, z;
  bool back;
};

std::vector<PropSlot> PropSlots() {
  std::vector<PropSlot> slots;
  for (uint32_t i = 0; i < 12; ++i) {
    float side = (i % 2 == 0) ? -1.f : 1.f;
    float row = static_cast<float>(i / 2);
    slots.push_back(
        {side * (6.3f + 2.f * Jitter(i, 1)), -8.f + 3.4f * row + 1.2f * Jitter(i, 2), false});
  }
  for (uint32_t i = 0; i < 6; ++i)
    slots.push_back({-6.f + 2.4f * static_cast<float>(i) + 0.8f * Jitter(i, 3),
                     11.2f + 2.f * Jitter(i, 4), true});
  return slots;
}

fc::Prefab MakeModel(const Theme& t) {
  return fc::Prefab{
      std::string("Env_") + t.name, [t](fc::GameObject* parent) {
        fc::GameObject* root = fc::GameObject::Create(std::string("Env_") + t.name, parent);
        auto* look = root->AddComponent<EnvironmentLook>();
        look->theme = t.theme;
        look->groundColor = t.ground;
        look->lightTint = t.light;
        // The wide ground, its small details, the light and the sky.
        art::DressEnvironment(root, t.theme, t.name, t.ground, t.light);
        const std::vector<PropSlot> slots = PropSlots();
        for (uint32_t i = 0; i < slots.size(); ++i) {
          // The back row is mostly the theme's signature prop (trees, dunes, pines).
          const PropKind& k =
              slots[i].back && i % 3 != 0 ? t.props[0] : t.props[(i * 7 + 1) % t.props.size()];
          fc::GameObject* prop = fc::GameObject::Create(k.kind, root);
          prop->transform().SetLocalPosition(fc::Vec3(slots[i].x, 0.f, slots[i].z));
          prop->transform().SetLocalEulerAngles(fc::Vec3(0.f, 360.f * Jitter(i, 5), 0.f));
          float s = k.size * (0.8f + 0.5f * Jitter(i, 6)) * (slots[i].back ? 1.25f : 1.f);
          prop->transform().SetLocalScale(fc::Vec3(s));
          auto* v = prop->AddComponent<CombatVisual>();
          v->kind = k.kind;
          v->color = k.color;
          v->size = s;
          art::DressCombatVisual(prop);
        }
        return root;
      }};
}

MapDataPtr MakeMap(const Theme& t) {
  auto m = std::make_shared<MapData>();
  m->name = t.name;
  m->model = MakeModel(t);
  std::string base = std::string("Maps/") + t.name + "/";
  m->icon = base + "icon";
  m->battleFrameIdle = base + "frame_idle";
  m->battleFrameSelected = base + "frame_selected";
  return m;
}

}  // namespace

std::vector<MapDataPtr> MakeEnvironments() {
  std::vector<Theme> themes = {
      {"Meadow",
       "meadow",
       {0.42f, 0.72f, 0.32f, 1.f},
       {1.f, 0.98f, 0.92f, 1.f},
       {{"prop/tree", {0.2f, 0.55f, 0.2f, 1.f}, 1.6f},
        {"prop/rock", {0.55f, 0.55f, 0.58f, 1.f}, 0.8f},
        {"prop/bush", {0.3f, 0.65f, 0.25f, 1.f}, 0.7f}}},
      {"Desert",
       "desert",
       {0.9f, 0.78f, 0.5f, 1.f},
       {1.f, 0.92f, 0.8f, 1.f},
       {{"prop/dune", {0.93f, 0.8f, 0.52f, 1.f}, 2.2f},
        {"prop/cactus", {0.3f, 0.6f, 0.3f, 1.f}, 1.2f},
        {"prop/rock", {0.7f, 0.55f, 0.4f, 1.f}, 0.8f}}},
      {"Snowfield",
       "snowfield",
       {0.92f, 0.95f, 1.f, 1.f},
       {0.85f, 0.92f, 1.f, 1.f},
       {{"prop/pine", {0.15f, 0.4f, 0.3f, 1.f}, 1.8f},
        {"prop/ice", {0.7f, 0.88f, 1.f, 1.f}, 0.9f},
        {"prop/snowdrift", {1.f, 1.f, 1.f, 1.f}, 1.4f}}},
  };
  std::vector<MapDataPtr> out;
  for (auto& t : themes) out.push_back(MakeMap(t));
  return out;
}

}  // namespace game
