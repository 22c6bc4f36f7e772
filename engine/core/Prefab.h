// Templates: a prefab is a small factory that builds an object tree with its components and data.
// "A copy of a template" is a call of the prefab. Prefabs can be registered by name.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/math/Math.h"

namespace fc {

class GameObject;

struct Prefab {
  std::string name;
  // Builds the object under `parent` (null: a root of the active scene). The object it returns
  // is named after the prefab unless the builder names it.
  std::function<GameObject*(GameObject* parent)> build;

  explicit operator bool() const { return static_cast<bool>(build); }
  GameObject* Instantiate(GameObject* parent = nullptr) const;
  GameObject* Instantiate(Vec3 position, Quat rotation, GameObject* parent = nullptr) const;

  static void Register(const Prefab& p);
  static const Prefab* Find(const std::string& name);
};

}  // namespace fc
