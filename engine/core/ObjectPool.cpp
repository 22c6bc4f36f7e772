#include "engine/core/ObjectPool.h"

#include <algorithm>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace fc {

ObjectPool::ObjectPool(Engine&) {}

ObjectPool& ObjectPool::Instance() { return Engine::Current()->Get<ObjectPool>(); }

namespace {
void PushIdle(std::vector<size_t>& heap, size_t index) {
  heap.push_back(index);
  std::push_heap(heap.begin(), heap.end(), std::greater<>());
}
}  // namespace

void ObjectPool::Prune() {
  std::erase_if(entries_, [](const Entry& e) { return !e.object; });
  idle_.clear();
  where_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) {
    where_[entries_[i].object.Get()] = i;
    if (!entries_[i].spawned) PushIdle(idle_[entries_[i].prefab], i);
  }
  prunedAt_ = entries_.size();
}

GameObject* ObjectPool::Spawn(const Prefab& prefab, Vec3 position, Quat rotation,
                              GameObject* parent) {
  // Destroyed objects are dropped once the list has doubled since the last time.
  if (entries_.size() >= 2 * prunedAt_ + 16) Prune();
  GameObject* g = nullptr;
  auto idle = idle_.find(prefab.name);
  while (idle != idle_.end() && !idle->second.empty()) {
    std::vector<size_t>& heap = idle->second;
    std::pop_heap(heap.begin(), heap.end(), std::greater<>());
    Entry& e = entries_[heap.back()];
    heap.pop_back();
    if (!(g = e.object.Get())) continue;
    e.spawned = true;
    g->SetParent(parent, false);
    break;
  }
  if (!g) {
    g = prefab.Instantiate(parent);
    if (!g) return nullptr;
    // Built inactive-to-active below, so Awake sees the spawn pose.
    g->SetActive(false);
    where_[g] = entries_.size();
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
  auto it = where_.find(object);
  // The address may be that of a pooled object destroyed since: its entry reads empty then.
  if (it == where_.end() || entries_[it->second].object.Get() != object) {
    GameObject::Destroy(object);
    return;
  }
  Entry& e = entries_[it->second];
  if (!e.spawned) return;
  e.spawned = false;
  PushIdle(idle_[e.prefab], it->second);
  // The hooks below may spawn and grow the entries: `e` is not read again.
  object->SetActive(false);
  // Idle objects wait at the root of the persistent scene, safe from scene loads.
  if (object->parent()) object->SetParent(nullptr, false);
  GameObject::DontDestroyOnLoad(object);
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
