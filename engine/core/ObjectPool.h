// Reuses objects made from prefabs: spawn by prefab or by registered name at a position and
// rotation, return one, return all. Returned objects are deactivated and kept for the next spawn.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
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
  // Drops the entries whose object was destroyed and renumbers the indexes.
  void Prune();
  std::vector<Entry> entries_;  // in the order made
  // By prefab name, the places of its idle entries as a min-heap: a spawn reuses the oldest idle
  // object, as a scan of the entries in order would. Entries destroyed while idle are skipped.
  std::unordered_map<std::string, std::vector<size_t>> idle_;
  std::unordered_map<const GameObject*, size_t> where_;  // an object's place in entries_
  size_t prunedAt_ = 0;                                  // entries_.size() after the last Prune
};

}  // namespace fc
