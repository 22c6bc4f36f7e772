/*
 * Publishes the scene's boss list through the run's context and turns boss numbers, counted from
 * 1, into templates or names, with an empty answer for numbers out of range.
 */
#include "src/combat/BossManager.h"

namespace game {

void BossManager::Awake() { Context().BossManager = this; }

void BossManager::OnDestroy() {
  // Only the registered instance clears the slot, so a newer manager's registration survives.
  if (Context().BossManager == this) Context().BossManager = nullptr;
}

UnitTemplatePtr BossManager::GetBoss(int id) const {
  if (id <= 0 || id > static_cast<int>(bossTemplates.size())) return nullptr;
  return bossTemplates[static_cast<size_t>(id - 1)];
}

const char* BossManager::BossName(int id) {
  if (id < 1 || id > static_cast<int>(kBossNames.size())) return "";
  return kBossNames[static_cast<size_t>(id - 1)];
}

}  // namespace game
