// The HUD's level-progress strip: one step per level of the section, cleared or not, between
// the icons of the current map and the next.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/math/Math.h"

namespace fc {
class GameObject;
class Image;
}  // namespace fc

namespace game {

// One step of the strip.
class LevelStatus : public fc::Component {
 public:
  fc::Ref<fc::Image> image;
  std::string clearedImage;    // sprite of a cleared step
  std::string unclearedImage;  // sprite of a step still to play
  // Tints of the two states (drawn over the sprite, or alone when the sprites are left empty).
  fc::Vec4 clearedColor{1.f, 1.f, 1.f, 1.f};
  fc::Vec4 unclearedColor{1.f, 1.f, 1.f, 1.f};

  void SetStatus(bool cleared);
  bool cleared() const { return _cleared; }

 private:
  bool _cleared = false;
};

class LevelProgress : public fc::Component {
 public:
  fc::Ref<fc::Image> leftTheme;
  fc::Ref<fc::Image> rightTheme;
  fc::Ref<fc::GameObject> levels;  // the steps' container
  fc::Prefab levelStatusTemplate;

  // One step per level of a section.
  void Init();
  void UpdateProgress();

  const std::vector<fc::Ref<LevelStatus>>& steps() const { return _levelStatusList; }
  // The section of the current level and the icons shown (for the strip's readers and tests).
  int section() const { return _section; }

 private:
  std::vector<fc::Ref<LevelStatus>> _levelStatusList;
  int _section = 0;
};

}  // namespace game
