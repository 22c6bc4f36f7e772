// Layer names and masks. An object's layer is a number 0..31 (GameObject::layer()); a mask has
// one bit per layer. The engine names layers 0 "Default", 2 "Ignore Raycast" and 5 "UI"; the
// game registers the rest at start-up.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace fc {

inline constexpr int kLayerCount = 32;
inline constexpr int kAllLayers = -1;
inline constexpr int kIgnoreRaycastLayer = 2;
// What a ray cast sees unless told otherwise: every layer but "Ignore Raycast".
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

struct LayerMask {
  // The mask of the named layers; an unknown name is logged and adds nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
  template <class... Names>
  static int GetMask(const Names&... names) {
    return GetMask({std::string_view(names)...});
  }
  // The layer of that name, or -1.
  static int NameToLayer(std::string_view name);
  // The name of the layer, or "" for an unnamed or invalid one.
  static std::string LayerToName(int layer);
  // Names a layer. Refused (logged, false) for a layer outside 0..31, an empty name, a name
  // another layer already has, or a renaming of the engine's own layers.
  static bool SetLayerName(int layer, std::string name);
  // Back to the engine's names only (tests).
  static void ResetLayerNames();
  // Whether `mask` includes `layer`; layers outside 0..31 are in no mask.
  static bool Contains(int mask, int layer) {
    return layer >= 0 && layer < kLayerCount && (static_cast<unsigned>(mask) >> layer) & 1u;
  }
};

}  // namespace fc
