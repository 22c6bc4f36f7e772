#include "engine/core/ObjectPool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace fc {

ObjectPool::ObjectPool(Engine&) {}

ObjectPool& ObjectPool::Instance() { return Engine::Current()->Get<ObjectPool>(); }

void ObjectPool::Prune() {
  std::erase_if(entries_, [](const Entry& e) { return !e.object; });
}

GameObject* ObjectPool::Spawn(const Prefab& prefab, Vec3 position, Quat rotation,
                              GameObject* parent) {
  Prune();
  GameObject* g = nullptr;
  for (auto& e : entries_) {
    if (e.spawned || e.prefab != prefab.name) continue;
    g = e.object.Get();
    e.spawned = true;
    g->SetParent(parent, false);
    break;
  }
  if (!g) {
    g = prefab.Instantiate(parent);
    if (!g) return nullptr;
    // Built inactive-to-active below, so Awake sees the spawn pose.
    g->SetActive(false);
    entries_.push_back({prefab.name, Ref<GameObject>(g), true});
  }
  g->transform().SetPosition(position);
  g->transform().SetRotation(rotation);
  g->SetActive(true);
  return g;
}

GameObject* ObjectPool::Spawn(const std::string& prefabName, Vec3 position, Quat rotation,
                              GameObject* parent) {
  const Prefab* p = Prefab::Find(prefabName);
  if (!p) {
    Log::Error("ObjectPool: no prefab named '" + prefabName + "'");
    return nullptr;
  }
  return Spawn(*p, position, rotation, parent);
}

void ObjectPool::Despawn(GameObject* object) {
  if (!object) return;
  for (auto& e : entries_) {
    if (e.object.Get() != object) continue;
    if (!e.spawned) return;
    e.spawned = false;
    object->SetActive(false);
    // Idle objects wait at the root of the persistent scene, safe from scene loads.
    if (object->parent()) object->SetParent(nullptr, false);
    GameObject::DontDestroyOnLoad(object);
    return;
  }
  GameObject::Destroy(object);
}

void ObjectPool::DespawnAll() {
  Prune();
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].spawned) Despawn(entries_[i].object.Get());
}

size_t ObjectPool::activeCount() const {
  size_t n = 0;
  for (auto& e : entries_)
    if (e.object && e.spawned) ++n;
  return n;
}

size_t ObjectPool::idleCount(const std::string& prefabName) const {
  size_t n = 0;
  for (auto& e : entries_)
    if (e.object && !e.spawned && e.prefab == prefabName) ++n;
  return n;
}

}  // namespace fc
