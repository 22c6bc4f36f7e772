// Swaps the battlefield's surroundings every `levelsPerSection` levels, cycling through its map
// list, and answers which map a section uses. One instance, kept across scene changes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "src/combat/MapData.h"
#include "src/util/GameContext.h"

namespace game {

class EnvironmentManager : public fc::Component {
 public:
  ~EnvironmentManager() override {
    if (Context().EnvironmentManager == this) Context().EnvironmentManager = nullptr;
  }
  static EnvironmentManager* Instance() { return Context().EnvironmentManager.Get(); }

  std::vector<MapDataPtr> mapReference;

  // At every level start: the section of the player's current level; rebuilds the environment
  // only when the section differs from the one shown.
  void CheckEnvironment();
  // The same for a given level index (counted from 0) and section length.
  void CheckEnvironment(int32_t currentLevel, int32_t levelsPerSection);
  // Removes what is shown at once and builds the model of mapReference[index mod n].
  void UpdateEnvironment(int index);

  // The map of the section the player's current level is in.
  MapDataPtr GetCurrentMapData() const;
  // mapReference[index mod n] (n the list's length; negative indexes wrap too); null for an
  // empty list.
  MapDataPtr GetMapData(int index) const;

  // Section of a level index: currentLevel / levelsPerSection, a section length below 1 counting
  // as 1 (a bad configuration must not divide by zero).
  static int SectionOf(int32_t currentLevel, int32_t levelsPerSection);

  int currentMap() const { return _currentMap; }
  // The environment object on display, or null.
  fc::GameObject* currentModel() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  int WrapIndex(int index) const;

  int _currentMap = -1;  // -1 until the first check, so that one always builds
};

}  // namespace game
