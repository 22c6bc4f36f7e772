// An object in a scene: name, tag, layer, active flag, transform, children and components.
// Objects are owned by their parent (or their scene, for roots); hold them through Ref<T>.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace fc {

class Scene;

class GameObject : public Object {
 public:
  // Creates an active object as a child of `parent`, or as a root of `scene` (the active scene
  // when none is given).
  static GameObject* Create(std::string name, GameObject* parent = nullptr, Scene* scene = nullptr);
  // Destruction is deferred to the end of the frame; Refs read empty from then on.
  static void Destroy(GameObject* object);
  static void Destroy(Component* component);
  // Immediate destruction, for code outside the frame (scene teardown, tests).
  static void DestroyImmediate(GameObject* object);
  // Keeps a root object alive across scene loads.
  static void DontDestroyOnLoad(GameObject* object);
  // First active object with that name in the loaded scenes, or null.
  static GameObject* Find(std::string_view name);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);
  bool destroyQueued() const { return destroyQueued_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  Scene* scene() const;
  size_t childCount() const { return children_.size(); }
  GameObject* GetChild(size_t i) const { return children_[i].get(); }
  // Moves this object under `newParent` (null: to the root of its scene). With
  // `worldPositionStays` the world position, rotation and scale are kept.
  void SetParent(GameObject* newParent, bool worldPositionStays = true);
  // A descendant by name, or by a path of names "A/B/C".
  GameObject* FindChild(std::string_view path) const;
  std::string Path() const;  // "Root/Child/This"
  size_t siblingIndex() const;
  void SetAsLastSibling();

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyQueued_)
        if (auto* t = As<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyQueued_)
        if (auto* t = As<T>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  // `c` as a T, or null. A final class is told by its type alone, without the walk up the class
  // hierarchy a cast makes.
  template <class T>
  static T* As(Component* c) {
    if constexpr (std::is_final_v<T>)
      return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else
      return dynamic_cast<T*>(c);
  }

  friend class Scene;
  friend class Engine;
  friend class Component;

  explicit GameObject(std::string name);
  void Attach(std::unique_ptr<Component> c);
  void PropagateActive(bool now);
  void RunDestroyHooks();
  std::unique_ptr<GameObject> DetachFromOwner();
  void SetSceneRecursive(Scene* s);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyQueued_ = false;
  Transform transform_;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;  // set on roots; children ask their root
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace fc
