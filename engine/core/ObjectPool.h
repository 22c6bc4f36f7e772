// Reuses objects made from prefabs: spawn by prefab or by registered name at a position and
// rotation, return one, return all. Returned objects are deactivated and kept for the next spawn.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/math/Math.h"

namespace fc {

class GameObject;

class ObjectPool : public EngineService {
 public:
  explicit ObjectPool(Engine& engine);
  static ObjectPool& Instance();

  // A spawned object is active, at that pose, parented to `parent` (or a root of the active
  // scene). Null for an unknown name.
  GameObject* Spawn(const Prefab& prefab, Vec3 position, Quat rotation,
                    GameObject* parent = nullptr);
  GameObject* Spawn(const std::string& prefabName, Vec3 position, Quat rotation,
                    GameObject* parent = nullptr);
  // Deactivates the object and keeps it for reuse. Objects the pool did not make are destroyed.
  void Despawn(GameObject* object);
  void DespawnAll();
  size_t activeCount() const;
  size_t idleCount(const std::string& prefabName) const;

 private:
  struct Entry {
    std::string prefab;
    Ref<GameObject> object;
    bool spawned = false;
  };
  void Prune();
  std::vector<Entry> entries_;
};

}  // namespace fc
