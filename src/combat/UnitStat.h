// The fighting values of one race and level: a data record shared by every unit of that race and
// level (a boss holds its own copy).
#pragma once

#include <cstdint>
#include <memory>

namespace game {

struct UnitStat {
  int32_t health = 0;        // hit points at the start of a fight
  int32_t damage = 0;        // damage of one full attack, spread over hitCount hits
  float attackRange = 1.5f;  // distance at which a Melee unit stops walking and strikes
  float attackRate = 1.f;    // attacks per second
  float speed = 1.f;         // walking speed, world units per second
  int32_t hitCount = 1;      // hits one attack is split into; at least 1

  // The values a unit really uses: hitCount below 1 counts as 1, so a bad record can neither
  // divide by zero nor turn an attack into no hits.
  int32_t SafeHitCount() const { return hitCount < 1 ? 1 : hitCount; }
};

using UnitStatPtr = std::shared_ptr<UnitStat>;

}  // namespace game
