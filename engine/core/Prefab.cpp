/*
 * Keeps named object factories in a per-engine map and runs them: a prefab is stored by copy,
 * found by name and instantiated by calling its builder.
 */
#include "engine/core/Prefab.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace fc {

namespace {
// The registered prefabs, one registry per engine.
struct PrefabRegistry : EngineService {
  PrefabRegistry() = default;
  explicit PrefabRegistry(Engine&) {}
  std::map<std::string, Prefab> prefabs;
};

std::map<std::string, Prefab>& Registry() { return EngineState<PrefabRegistry>().prefabs; }
}  // namespace

GameObject* Prefab::Instantiate(GameObject* parent) const {
  if (!build) {
    Log::Error("Prefab '" + name + "' has no builder");
    return nullptr;
  }
  return build(parent);
}

// The pose is set only after the builder has returned, so code inside the builder runs before it.
GameObject* Prefab::Instantiate(Vec3 position, Quat rotation, GameObject* parent) const {
  GameObject* g = Instantiate(parent);
  if (g) {
    g->transform().SetPosition(position);
    g->transform().SetRotation(rotation);
  }
  return g;
}

// Registering a name again assigns over the stored prefab, so pointers from Find stay valid and
// see the new builder.
void Prefab::Register(const Prefab& p) { Registry()[p.name] = p; }

const Prefab* Prefab::Find(const std::string& name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : &it->second;
}

}  // namespace fc
