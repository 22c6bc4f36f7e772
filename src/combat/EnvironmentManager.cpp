/*
 * Shows the map that belongs to the player's current section as a child of this object.
 * CheckEnvironment turns the level into a section and, only when that differs from the one shown,
 * has UpdateEnvironment replace the model. Sections past the end of the map list start again from
 * its beginning.
 */
#include "src/combat/EnvironmentManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "src/data/GameConfig.h"
#include "src/player/DataManager.h"

namespace game {

void EnvironmentManager::Awake() { Context().EnvironmentManager = this; }

void EnvironmentManager::OnDestroy() {
  if (Context().EnvironmentManager == this) Context().EnvironmentManager = nullptr;
}

int EnvironmentManager::SectionOf(int32_t currentLevel, int32_t levelsPerSection) {
  if (levelsPerSection < 1) {
    fc::Log::Warningf("EnvironmentManager: levelsPerSection {} counts as 1", levelsPerSection);
    levelsPerSection = 1;
  }
  // Integer division groups the levels: with 5 per section, levels 0 to 4 give section 0 and level
  // 12 gives section 2.
  return currentLevel / levelsPerSection;
}

void EnvironmentManager::CheckEnvironment() {
  CheckEnvironment(DataManager::Instance().UserData->CurrentLevel(),
                   GameConfig::Instance().levelsPerSection);
}

void EnvironmentManager::CheckEnvironment(int32_t currentLevel, int32_t levelsPerSection) {
  int s = SectionOf(currentLevel, levelsPerSection);
  if (s == _currentMap) return;
  UpdateEnvironment(s);
  _currentMap = s;
}

// Adding n handles negative indexes, whose remainder is negative in C++: with 3 maps, 4 gives 1
// and -1 gives 2. The list must not be empty, or this divides by zero; callers test that first.
int EnvironmentManager::WrapIndex(int index) const {
  int n = static_cast<int>(mapReference.size());
  return ((index % n) + n) % n;
}

void EnvironmentManager::UpdateEnvironment(int index) {
  fc::GameObject* self = gameObject();
  // "At once": hidden now, gone at the end of the frame, so the new model is the only one shown.
  for (size_t i = 0; i < self->childCount(); ++i) {
    fc::GameObject* child = self->GetChild(i);
    // Destroyed children stay in the list until the frame ends, so a second change in the same
    // frame meets them again.
    if (child->destroyQueued()) continue;
    child->SetActive(false);
    fc::GameObject::Destroy(child);
  }
  if (mapReference.empty()) {
    fc::Log::Error("EnvironmentManager: no map to show");
    return;
  }
  const MapDataPtr& map = mapReference[static_cast<size_t>(WrapIndex(index))];
  if (!map || !map->model) {
    fc::Log::Errorf("EnvironmentManager: map {} has no model", WrapIndex(index));
    return;
  }
  map->model.Instantiate(self);
}

// Works from the saved level and not from the map on display, so it can already name the next
// section's map before CheckEnvironment has run.
MapDataPtr EnvironmentManager::GetCurrentMapData() const {
  return GetMapData(SectionOf(DataManager::Instance().UserData->CurrentLevel(),
                              GameConfig::Instance().levelsPerSection));
}

MapDataPtr EnvironmentManager::GetMapData(int index) const {
  if (mapReference.empty()) return nullptr;
  return mapReference[static_cast<size_t>(WrapIndex(index))];
}

fc::GameObject* EnvironmentManager::currentModel() const {
  fc::GameObject* self = gameObject();
  for (size_t i = 0; i < self->childCount(); ++i) {
    fc::GameObject* child = self->GetChild(i);
    // Skips old models still waiting to be destroyed, which come before the new one.
    if (!child->destroyQueued()) return child;
  }
  return nullptr;
}

}  // namespace game
