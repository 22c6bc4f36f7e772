/*
 * Keeps one table of layer names for the whole process and turns names into layer numbers and mask
 * bits by searching it in order. Renaming goes through the same search, which keeps names unique
 * and lets the first match be the only one. Masks hold numbers, so a later rename does not alter
 * them.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/core/Log.h"

namespace fc {

namespace {

bool IsBuiltIn(int layer) { return layer == 0 || layer == kIgnoreRaycastLayer || layer == 5; }

std::array<std::string, kLayerCount> Defaults() {
  std::array<std::string, kLayerCount> names;
  names[0] = "Default";
  names[kIgnoreRaycastLayer] = "Ignore Raycast";
  names[5] = "UI";
  return names;
}

// Built on first use, so a call during another file's static initialisation still finds the
// engine's names.
std::array<std::string, kLayerCount>& Names() {
  static std::array<std::string, kLayerCount> names = Defaults();
  return names;
}

}  // namespace

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view n : names) {
    int layer = NameToLayer(n);
    if (layer < 0) {
      Log::Warning(fmt::format("LayerMask: unknown layer \"{}\"", n));
      continue;
    }
    // Layers 2 and 5 give 4 | 32 = 36; a repeated name changes nothing.
    mask |= 1 << layer;
  }
  return mask;
}

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  auto& names = Names();
  for (int i = 0; i < kLayerCount; ++i)
    if (names[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Names()[layer];
}

bool LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount || name.empty()) {
    Log::Error(fmt::format("LayerMask: cannot name layer {} \"{}\"", layer, name));
    return false;
  }
  auto& names = Names();
  // Tested before the built-in check, so that repeating a layer's present name succeeds even for
  // the engine's own.
  if (names[layer] == name) return true;
  if (IsBuiltIn(layer)) {
    Log::Error(fmt::format("LayerMask: layer {} is the engine's \"{}\"", layer, names[layer]));
    return false;
  }
  int other = NameToLayer(name);
  if (other >= 0) {
    Log::Error(fmt::format("LayerMask: \"{}\" is already layer {}", name, other));
    return false;
  }
  names[layer] = std::move(name);
  return true;
}

void LayerMask::ResetLayerNames() { Names() = Defaults(); }

}  // namespace fc
