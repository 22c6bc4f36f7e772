/*
 * Builds and reshapes the ownership tree of game objects and drives component hooks as objects
 * become active, inactive or destroyed. A parent's children_ or a scene's roots_ owns each object,
 * so a move takes the unique_ptr out with DetachFromOwner and pushes it into the new list.
 * activeInHierarchy_ caches the object's own flag combined with its parent's, and PropagateActive
 * refreshes it and runs hooks down the tree. Destroy queues the work on the engine, while
 * DestroyImmediate runs the hooks first and frees the tree afterwards.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace fc {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() {
  // Children and components go first, so their Refs are empty before ours.
  children_.clear();
  // Unregister needs valid pointers, so this loop finishes before clear() frees the components.
  for (auto& c : components_)
    if (Engine* e = Engine::Current()) e->Unregister(c.get());
  components_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent, Scene* scene) {
  std::unique_ptr<GameObject> obj(new GameObject(std::move(name)));
  GameObject* raw = obj.get();
  // With a parent the `scene` argument is ignored and scene_ stays null, because scene() reads it
  // from the root.
  if (parent) {
    raw->parent_ = parent;
    raw->transform_.parent_ = &parent->transform_;
    parent->children_.push_back(std::move(obj));
    // Under an inactive parent the new object is inactive too, although its activeSelf_ is true;
    // components attached meanwhile get DoAwake on activation.
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
  } else {
    if (!scene) {
      Engine* e = Engine::Current();
      scene = e ? e->scenes().activeScene() : nullptr;
      if (!scene && e) scene = &e->scenes().persistentScene();
    }
    // Returning here also frees the new object, which `obj` still owns.
    if (!scene) {
      Log::Error("GameObject::Create: no engine or scene for \"" + raw->name_ + "\"");
      return nullptr;
    }
    raw->scene_ = scene;
    scene->roots_.push_back(std::move(obj));
    raw->activeInHierarchy_ = true;
  }
  return raw;
}

Scene* GameObject::scene() const {
  const GameObject* g = this;
  while (g->parent_) g = g->parent_;
  return g->scene_;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // Owner and list entry are set before DoAwake, so a hook can already reach the object and find
  // this component on it.
  raw->owner_ = this;
  components_.push_back(std::move(c));
  if (Engine* e = Engine::Current()) e->Register(raw);
  if (activeInHierarchy_) {
    raw->DoAwake();
    // DoAwake may have destroyed or disabled the component or deactivated this object, so all
    // three are checked after it.
    if (raw->IsAlive() && raw->enabled_ && activeInHierarchy_) raw->DoEnable();
  }
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  // Switching on a child of an inactive parent only records activeSelf_: `now` stays false, equals
  // the cached value, and no hook runs until the parent is activated.
  bool now = value && (!parent_ || parent_->activeInHierarchy_);
  if (now != activeInHierarchy_) PropagateActive(now);
}

void GameObject::PropagateActive(bool now) {
  // Set before the hooks run, so they see the new state and the checks below can tell when one has
  // reversed it.
  activeInHierarchy_ = now;
  // Index loops: hooks may add components or children while we walk.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyQueued_) continue;
    if (now) {
      c->DoAwake();
      if (c->enabled_ && activeInHierarchy_) c->DoEnable();
    } else {
      c->DoDisable();
      if (Engine* e = Engine::Current()) e->StopRoutinesOf(c);
    }
    if (activeInHierarchy_ != now) return;  // a hook flipped us back; it propagated itself
  }
  for (size_t i = 0; i < children_.size(); ++i) {
    GameObject* ch = children_[i].get();
    // A child switched off by its own flag stays inactive whatever its parent does, so its subtree
    // is skipped.
    if (ch->activeSelf_ && ch->activeInHierarchy_ != now) ch->PropagateActive(now);
  }
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  // Asking for the current parent, or for no parent on an object that is already a root, changes
  // nothing.
  if (newParent == parent_ && (newParent || scene_)) return;
  // Walks up from the new parent, starting with it, so both the object itself and its descendants
  // are refused; a cycle would make scene() loop forever.
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) {
      Log::Error("GameObject::SetParent: \"" + name_ + "\" cannot become its own descendant");
      return;
    }
  // The world pose is read while the old parent still applies; after the move the same calls would
  // answer for the new one.
  Vec3 pos = transform_.position();
  Quat rot = transform_.rotation();
  Vec3 scale = transform_.lossyScale();
  // Looked up before parent_ changes, since scene() climbs through it; a child that becomes a root
  // stays in this scene.
  Scene* oldScene = scene();
  std::unique_ptr<GameObject> self = DetachFromOwner();
  if (!self) return;
  if (newParent) {
    parent_ = newParent;
    transform_.parent_ = &newParent->transform_;
    scene_ = nullptr;
    newParent->children_.push_back(std::move(self));
  } else {
    parent_ = nullptr;
    transform_.parent_ = nullptr;
    scene_ = oldScene;
    oldScene->roots_.push_back(std::move(self));
  }
  transform_.MarkSubtreeStale();  // the world values now come from another parent
  transform_.CountMove();
  if (worldPositionStays) {
    transform_.SetPosition(pos);
    transform_.SetRotation(rot);
    // Local scale is world scale divided by the parent's, per axis: a world scale of 6 under a
    // parent of 2 becomes 3. Where the parent's axis is 0, the world value is used as is to avoid
    // dividing by zero.
    Vec3 ps = newParent ? newParent->transform_.lossyScale() : Vec3(1.f);
    transform_.SetLocalScale(Vec3(ps.x != 0 ? scale.x / ps.x : scale.x,
                                  ps.y != 0 ? scale.y / ps.y : scale.y,
                                  ps.z != 0 ? scale.z / ps.z : scale.z));
  }
  // Activation is settled last, so hooks run with the object already in its new place.
  bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  if (now != activeInHierarchy_) PropagateActive(now);
}

// Hands ownership to the caller, or null when the owner's list lacks the object. parent_ and
// scene_ keep their old values, so the caller must update them; dropping the result deletes the
// object.
std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
  auto& list = parent_ ? parent_->children_ : scene()->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
  if (it == list.end()) return nullptr;
  // Moved out before the erase, which would otherwise delete this object.
  std::unique_ptr<GameObject> self = std::move(*it);
  list.erase(it);
  return self;
}

size_t GameObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene()->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return i;
  return 0;
}

void GameObject::SetAsLastSibling() {
  auto& list = parent_ ? parent_->children_ : scene()->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
  if (it == list.end()) return;
  // Moves this entry to the end and keeps the order of the rest: B in [A, B, C, D] gives [A, C, D,
  // B].
  std::rotate(it, it + 1, list.end());
}

GameObject* GameObject::FindChild(std::string_view path) const {
  size_t slash = path.find('/');
  // Without a slash, substr(0, npos) yields the whole path, so `head` is the name itself.
  std::string_view head = path.substr(0, slash);
  for (auto& ch : children_) {
    if (ch->destroyQueued_ || ch->name_ != head) continue;
    if (slash == std::string_view::npos) return ch.get();
    // Siblings may share a name: for "A/B", when the first A holds no B, the loop goes on to the
    // next A.
    if (GameObject* found = ch->FindChild(path.substr(slash + 1))) return found;
  }
  if (slash == std::string_view::npos) {
    // Not a direct child: search deeper.
    for (auto& ch : children_)
      if (GameObject* found = ch->FindChild(path)) return found;
  }
  return nullptr;
}

std::string GameObject::Path() const {
  if (!parent_) return name_;
  return parent_->Path() + "/" + name_;
}

namespace {
// Visits an object before its children, depth first, and stops the whole walk as soon as `fn`
// returns true.
template <class Fn>
bool Walk(GameObject* g, Fn&& fn) {
  if (fn(g)) return true;
  for (size_t i = 0; i < g->childCount(); ++i)
    if (Walk(g->GetChild(i), fn)) return true;
  return false;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  GameObject* found = nullptr;
  for (Scene* s : e->scenes().loadedScenes())
    for (auto& r : s->roots())
      if (Walk(r.get(), [&](GameObject* g) {
            if (g->activeInHierarchy() && !g->destroyQueued() && g->name() == name) found = g;
            return found != nullptr;
          }))
        return found;
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  Engine* e = Engine::Current();
  if (!e) return out;
  for (Scene* s : e->scenes().loadedScenes())
    for (auto& r : s->roots())
      Walk(r.get(), [&](GameObject* g) {
        if (g->activeInHierarchy() && !g->destroyQueued() && g->CompareTag(tag)) out.push_back(g);
        // Returning false keeps the walk going, so every match is collected.
        return false;
      });
  return out;
}

void GameObject::Destroy(GameObject* object) {
  if (!object || object->destroyQueued_) return;
  if (Engine* e = Engine::Current()) e->QueueDestroy(object);
}

void GameObject::Destroy(Component* component) {
  if (!component || component->destroyQueued_) return;
  if (Engine* e = Engine::Current()) e->QueueDestroy(component);
}

void GameObject::RunDestroyHooks() {
  // Flagged before any hook runs, so lookups made from the hooks pass over this object.
  destroyQueued_ = true;
  // Children run their hooks before this object's components do, while the whole tree is still
  // allocated.
  for (auto& ch : children_) ch->RunDestroyHooks();
  for (auto& c : components_) {
    c->destroyQueued_ = true;
    c->Relive();
    c->DoDisable();
    if (Engine* e = Engine::Current()) e->StopRoutinesOf(c.get());
    // A component that never awoke, for example one on an object that was never active, gets no
    // OnDestroy.
    if (c->awoken_) c->OnDestroy();
  }
}

void GameObject::DestroyImmediate(GameObject* object) {
  if (!object) return;
  object->RunDestroyHooks();
  // Refs to this object read empty from here, after its hooks and before its memory goes.
  object->MarkDestroyed();
  std::unique_ptr<GameObject> self = object->DetachFromOwner();
  // `self` deletes the tree here.
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
  Engine* e = Engine::Current();
  if (!object || !e) return;
  if (object->parent_) {
    Log::Warning("DontDestroyOnLoad only works for root objects: \"" + object->name_ + "\"");
    return;
  }
  Scene& persistent = e->scenes().persistentScene();
  if (object->scene_ == &persistent) return;
  std::unique_ptr<GameObject> self = object->DetachFromOwner();
  if (!self) return;
  // Changed after DetachFromOwner, which uses scene_ to find the old roots list. Descendants need
  // no update because they ask their root.
  object->scene_ = &persistent;
  persistent.roots_.push_back(std::move(self));
}

}  // namespace fc
