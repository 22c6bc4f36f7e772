// The enabled scene renderables of one engine, as the render backends read them. Components add
// themselves when enabled and leave when disabled; Refs read empty for one torn down without it.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace fc {

class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
class TextMesh;
class Billboard;
class Light;

class RenderRegistry : public EngineService {
 public:
  explicit RenderRegistry(Engine&) {}

  std::vector<Ref<MeshRenderer>> meshes;
  std::vector<Ref<ParticleSystem>> particles;
  std::vector<Ref<TrailRenderer>> trails;
  std::vector<Ref<TextMesh>> texts;
  std::vector<Ref<Billboard>> billboards;
  std::vector<Ref<Light>> lights;

  // The current engine's registry (made on first use), or null outside an engine.
  static RenderRegistry* Current();

  template <class T>
  static void Add(std::vector<Ref<T>>& list, T* item) {
    for (auto& r : list)
      if (r.Get() == item) return;
    list.push_back(Ref<T>(item));
  }
  template <class T>
  static void Remove(std::vector<Ref<T>>& list, T* item) {
    std::erase_if(list, [item](const Ref<T>& r) { return !r || r.Get() == item; });
  }
};

}  // namespace fc
