// The enabled scene renderables of one engine, as the render backends read them. Components add
// themselves when enabled and leave when disabled; Refs read empty for one torn down without it.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/RenderSlot.h"

namespace fc {

class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
class TextMesh;
class Billboard;
class Light;

// One kind of renderable in the order it joined, which is the order it is drawn in. One that
// leaves leaves a hole (an empty Ref, as one torn down without leaving reads), and the holes are
// closed up, in order, once they are many: joining and leaving cost the same however long the
// list.
template <class T>
class RenderList {
 public:
  using const_iterator = typename std::vector<Ref<T>>::const_iterator;
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  // The renderables in the list (those torn down without leaving included).
  size_t size() const { return items_.size() - holes_; }
  bool empty() const { return size() == 0; }

  void Add(T* item) {
    size_t& slot = item->renderSlot_;
    if (slot < items_.size() && items_[slot].Get() == item) return;
    slot = items_.size();
    items_.push_back(Ref<T>(item));
  }
  void Remove(T* item) {
    size_t& slot = item->renderSlot_;
    // A slot that does not hold it (it joined another engine's list since): looked for.
    if (slot >= items_.size() || items_[slot].Get() != item) {
      auto it = std::find_if(items_.begin(), items_.end(),
                             [item](const Ref<T>& r) { return r.Get() == item; });
      if (it == items_.end()) return;
      slot = static_cast<size_t>(it - items_.begin());
    }
    items_[slot] = Ref<T>();
    slot = static_cast<size_t>(-1);
    if (++holes_ > 32 && holes_ * 2 > items_.size()) Close();
  }

 private:
  void Close() {
    std::erase_if(items_, [](const Ref<T>& r) { return !r; });
    for (size_t i = 0; i < items_.size(); ++i) items_[i].Get()->renderSlot_ = i;
    holes_ = 0;
  }
  std::vector<Ref<T>> items_;
  size_t holes_ = 0;  // emptied by Remove since the last closing up
};

class RenderRegistry : public EngineService {
 public:
  explicit RenderRegistry(Engine&) {}

  RenderList<MeshRenderer> meshes;
  RenderList<ParticleSystem> particles;
  RenderList<TrailRenderer> trails;
  RenderList<TextMesh> texts;
  RenderList<Billboard> billboards;
  RenderList<Light> lights;

  // The current engine's registry (made on first use), or null outside an engine.
  static RenderRegistry* Current();

  template <class T>
  static void Add(RenderList<T>& list, T* item) {
    list.Add(item);
  }
  template <class T>
  static void Remove(RenderList<T>& list, T* item) {
    list.Remove(item);
  }
};

}  // namespace fc
