/*
 * Draws the current section of levels as a row of steps between two map icons. Init makes the
 * steps and UpdateProgress colours them from the player's level, so Init has to come first. Both
 * read levelsPerSection, and a changed value needs another Init to match the number of steps.
 */
#include "src/battle/hud/LevelProgress.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "src/combat/EnvironmentManager.h"
#include "src/data/GameConfig.h"
#include "src/player/DataManager.h"

namespace game {

void LevelStatus::SetStatus(bool cleared) {
  _cleared = cleared;
  if (!image) return;
  image->sprite = cleared ? clearedImage : unclearedImage;
  image->color = cleared ? clearedColor : unclearedColor;
}

void LevelProgress::Init() {
  for (auto& step : _levelStatusList)
    if (step) fc::GameObject::Destroy(step->gameObject());
  // Cleared before the template check, so a missing template leaves an empty list, not references
  // to destroyed steps.
  _levelStatusList.clear();
  _levelStatusList.reserve(10);
  const int count = GameConfig::Instance().levelsPerSection;
  if (!levelStatusTemplate) return;
  for (int i = 0; i < count; ++i) {
    fc::GameObject* g = levelStatusTemplate.Instantiate(levels ? levels.Get() : gameObject());
    if (!g) continue;
    auto* status = g->GetComponent<LevelStatus>();
    if (!status) status = g->AddComponent<LevelStatus>();
    _levelStatusList.emplace_back(status);
  }
}

void LevelProgress::UpdateProgress() {
  const int32_t level = DataManager::Instance().UserData->CurrentLevel();
  const int32_t s = GameConfig::Instance().levelsPerSection;
  // A section length of 0 means one endless section (and no division by zero); a negative
  // one is treated the same way, as a bad configuration.
  _section = s > 0 ? level / s : 0;
  // With 10 levels per section, level 23 gives section 2 and 3 cleared steps, indices 0 to 2.
  const int32_t cleared = s > 0 ? level % s : level;
  if (auto* env = EnvironmentManager::Instance()) {
    auto left = env->GetMapData(_section);
    auto right = env->GetMapData(_section + 1);
    // Without map data the theme keeps its present sprite.
    if (leftTheme && left) leftTheme->sprite = left->icon;
    if (rightTheme && right) rightTheme->sprite = right->icon;
  }
  for (size_t i = 0; i < _levelStatusList.size(); ++i)
    if (auto& step = _levelStatusList[i]) step->SetStatus(static_cast<int32_t>(i) < cleared);
}

}  // namespace game
