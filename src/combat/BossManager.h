// The boss templates of a scene that holds bosses. A boss number (Id1, Id2 of the boss table)
// counts the list from 1: 1 "Ceberus", 2 "Green Dragon", 3 "Raptor1", 4 "Raptor2", 5 "Red Dragon".
#pragma once

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "src/combat/UnitTemplate.h"
#include "src/util/GameContext.h"

namespace game {

class BossManager : public fc::Component {
 public:
  ~BossManager() override {
    if (Context().BossManager == this) Context().BossManager = nullptr;
  }
  // The names offered to designers for boss numbers 1 to 5.
  static constexpr std::array<const char*, 5> kBossNames = {"Ceberus", "Green Dragon", "Raptor1",
                                                            "Raptor2", "Red Dragon"};

  static BossManager* Instance() { return Context().BossManager.Get(); }

  std::vector<UnitTemplatePtr> bossTemplates;

  // bossTemplates[id - 1]; null when id <= 0 or id > the list's length.
  UnitTemplatePtr GetBoss(int id) const;
  // The designer's name of a boss number, or "" outside 1..5.
  static const char* BossName(int id);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
};

}  // namespace game
