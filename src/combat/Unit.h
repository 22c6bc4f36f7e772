// One fighting figure of either team: its health, attack timing, animation states and health bar,
// and the combat operations its behaviour-tree tasks call (find, attack, take damage, die, win).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "engine/physics/TriggerListener.h"
#include "src/combat/Team.h"
#include "src/combat/UnitList.h"
#include "src/combat/UnitStat.h"
#include "src/player/Race.h"

namespace fc {
class Animator;
class Behavior;
class BehaviorTreeAsset;
class Collider;
class GameObject;
class NavMeshAgent;
}  // namespace fc

namespace game {

class HealthBar;
class HealthBarManager;
class Unit;

// A team list. The battle controller owns one per team and hands the same list object to every
// opponent, so removing a dead unit from it shortens every opponent's enemy list at once.
using UnitListPtr = std::shared_ptr<UnitList>;

class Unit final : public fc::Component, public fc::ITriggerListener {
 public:
  Unit();
  ~Unit() override;
  // Animation parameter ids, looked up once.
  static inline const int MovingTrigger = fc::StringToHash("Moving");        // bool
  static inline const int DieTrigger = fc::StringToHash("Die");              // bool
  static inline const int AttackingTrigger = fc::StringToHash("Attacking");  // trigger
  static inline const int WinTrigger = fc::StringToHash("Win");              // trigger

  // --- Set by the template ---
  int32_t level = 0;  // counted from 0; set at creation
  std::string unitName;
  Race race = Race::Ranger;
  Team team = Team::Player;  // set at creation
  std::string avatar;        // resource path of the portrait
  std::string attackSound;   // resource path; empty: none
  std::string dieSound;      // resource path; empty: none (played by no code)
  bool customDie = false;    // explode and sink instead of the death animation
  bool isBoss = false;       // made from the boss table (its hits and the hits on it stand out)
  bool hasAttackFx = false;  // spawn attackFx at each Melee attack
  float attackDelay = 0.2f;  // wind-up between the start of an attack and the hit or shot
  fc::Prefab projectile;     // what a Ranger shoots; empty: none
  fc::Prefab attackFx;       // the Melee attack effect; empty: none
  bool hasCustomAI = false;  // keep AIData as set on the template instead of "UnitAI"
  fc::Animator* animator = nullptr;
  fc::Behavior* AI = nullptr;             // off until the fight starts
  fc::Ref<fc::GameObject> shootPosition;  // where shots and attack effects appear
  std::shared_ptr<const fc::BehaviorTreeAsset> AIData;

  // --- Set by the code ---
  UnitStatPtr stat;    // shared by race and level; a boss has its own copy
  int32_t index = -1;  // the board cell it stands on
  std::function<void(Unit*)> OnDie;
  std::function<void(Unit* unit, Unit* attacker)> OnHit;
  // The opposing team's list, shared with the battle controller (which may assign it directly).
  UnitListPtr _enemies;

  // Borrows a bar from `manager` and sets it up above the unit.
  void RequestAHealthbar(HealthBarManager* manager);
  // Gives the bar back and destroys the unit (at the end of the frame).
  void Destroy();

  // Named after the design: whether the unit still has health (not whether the object lives;
  // a Ref answers that).
  bool IsAlive() const { return _currentHealth > 0; }
  bool IsMoving() const { return _isMoving; }

  // Melee: switches the navigation agent on; then starts AIData on the AI component.
  void EnableAI();
  void UpdateEnemiesList(UnitListPtr enemies) { _enemies = std::move(enemies); }
  // The nearest living enemy; of equally near ones the first in the list. Null when none.
  Unit* FindNearestEnemy() const;
  // A copy of the current enemy list (empty when there is none).
  UnitList GetEnemies() const;

  // Single-target attack: refused while cooling down; the hit lands after attackDelay.
  void Attack(Unit* target);
  // Area attack on every unit of the list still alive when the wind-up ends (Melee only).
  void Attack(const UnitList& targets);
  // One hit of `fromTarget`: one share of its damage (see HitDamage).
  void TakeDamage(Unit* fromTarget);
  // A hit of `fromTarget` whose share was taken earlier (a projectile carries it, an area blow
  // deals one share to every target).
  void TakeDamage(Unit* fromTarget, int32_t damage);
  // The damage one hit of this unit deals: `stat.damage / hitCount`, integer division truncating
  // toward zero, the same for every hit (100 over 3 hits: 33 each; 55 over 3: 18 each). The
  // remainder of an attack is not dealt.
  int32_t HitDamage() const;

  void SetAttack();
  void SetMoving();
  void StopMoving();
  void SetWin();
  void SetDie();

  void OnTriggerEnter(fc::Collider* other) override;

  // --- Read by the battle code, the presentation and tests ---
  int32_t currentHealth() const { return _currentHealth; }
  int32_t maxHealth() const { return stat ? stat->health : 0; }
  float healthFraction() const;
  float attackCooldown() const { return _attackCooldown; }
  bool hasPendingHit() const { return static_cast<bool>(_attackCoroutine); }
  bool hasWon() const { return _hasWon; }
  bool isDead() const { return _isDead; }
  HealthBar* healthbar() const;
  fc::Collider* collider() const { return _collider; }
  fc::NavMeshAgent* navMeshAgent() const { return _navMeshAgent; }
  // The point shots start from: shootPosition, else the unit's own position raised by half its
  // height.
  fc::Vec3 ShootPoint() const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  fc::Routine DeliverHit(fc::Ref<Unit> target);
  fc::Routine DeliverAreaHit(UnitList targets);
  fc::Routine SinkAfterDeath();
  void FireAt(Unit* target);
  void CancelPendingHit();
  void ReturnHealthbar();
  void BeginCooldown();
  void PlayAttackSound() const;
  fc::Quat FacingTo(const Unit* target) const;

  // The living units of a team list and their positions, shared by the units that search it.
  struct EnemyTable;
  EnemyTable& EnemiesOf(const UnitList& list) const;
  // The table of the list this unit is first in (the units searching it find it here), and the
  // one this unit keeps for a list whose first unit is gone.
  mutable std::unique_ptr<EnemyTable> _headedTable;
  mutable std::unique_ptr<EnemyTable> _ownTable;
  // What the last search read (the list and its version, the counts of moves and of changes of
  // who lives) and what it found.
  struct LastSearch {
    const UnitList* list = nullptr;
    uint64_t version = 0;
    uint64_t moves = 0;
    uint64_t lives = 0;
    Unit* found = nullptr;
  };
  mutable LastSearch _lastSearch;

  fc::Ref<HealthBar> _healthbar;
  fc::Ref<HealthBarManager> _healthbarManager;
  fc::Collider* _collider = nullptr;
  int32_t _currentHealth = 0;
  float _attackCooldown = 0.f;
  bool _isMoving = false;
  bool _isDead = false;
  bool _hasWon = false;
  bool _aiEnabled = false;
  fc::RoutineHandle _attackCoroutine;
  uint64_t _attackSerial = 0;  // counts started hits, so only the newest clears the handle
  fc::NavMeshAgent* _navMeshAgent = nullptr;
};

}  // namespace game
