// The damage numbers of a fight, readable when fifteen units fight fifteen: the hits on one
// target within a short window add up in one number, which pops up again with the new total and
// rises; numbers of one target that follow each other stand side by side; every number fades
// as it rises, and it is drawn in the world, so a far target's number is smaller than a near
// one's. Hits by or on a boss are larger and coloured. At most kMaxNumbers are on screen: a new
// one beyond that takes the place of the oldest.
//
// One per battle scene (on the units' root), reached through the game's context.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace fc {
class GameObject;
}

namespace game {

class FloatGem;
class Unit;

class DamageNumbers : public fc::Component {
 public:
  static constexpr size_t kMaxNumbers = 24;
  // Hits on one target this close in game time (seconds) share a number.
  static constexpr float kMergeWindow = 0.6f;
  // Sideways step (world units) between numbers of one target on screen at once.
  static constexpr float kStagger = 0.5f;
  // Above the target's health bar.
  static constexpr float kLift = 0.35f;
  static constexpr float kSize = 0.55f;
  static constexpr float kBossSize = 0.85f;

  // The number of the hit: a new one, or the target's recent one with the hit added.
  void Show(Unit* target, Unit* from, int64_t value);
  // Numbers on screen now.
  size_t liveCount() const;
  // The total shown for a target's most recent number (0 when it has none on screen).
  int64_t TotalOn(const Unit* target) const;
  // Where the numbers on screen start and where they end their rise (for the camera to keep).
  void AddLivePoints(std::vector<fc::Vec3>& out) const;
  // How many numbers were started (merges add to a number and start none).
  int started() const { return _started; }

  ~DamageNumbers() override;

  // The colour and world height of a hit's number.
  static fc::Vec4 ColorOf(const Unit& target, const Unit& from);
  static float SizeOf(const Unit& target, const Unit& from);

 protected:
  void Awake() override;

 private:
  struct Entry {
    fc::Ref<Unit> target;
    fc::Ref<fc::GameObject> number;
    int64_t total = 0;
    float lastHit = 0.f;
    fc::Vec3 anchor{0.f};
  };
  void Prune();
  FloatGem* Spawn(fc::Vec3 at);
  std::vector<Entry> _entries;
  int _started = 0;
};

}  // namespace game
