// The leaf tasks unit trees are built from: thin adapters onto the Unit's operations (find,
// approach, face, attack, check who lives, shake the camera, celebrate). RegisterUnitTasks makes
// them known by name to tree files.
#pragma once

#include "engine/bt/SharedVariable.h"
#include "engine/bt/TaskRegistry.h"
#include "engine/math/Math.h"
#include "src/combat/ai/AITask.h"

namespace fc {
class NavMeshAgent;
}

namespace game {

// Registers every task below under its class name. Safe to call again.
void RegisterUnitTasks();

// The event sent to a unit's own tree when no enemy is left alive.
inline constexpr const char* kCompleteEvent = "Complete";

// The nearest living enemy into `enemy`; with none left, "Complete" and Failure.
class FindNearestEnemy : public AIConditional {
 public:
  SharedUnit enemy{this};
  static void Describe(fc::TaskFields<FindNearestEnemy>& f) {
    f.Field("enemy", &FindNearestEnemy::enemy);
  }

 protected:
  fc::TaskStatus OnUpdate() override;
};

// A copy of the unit's enemy list into `enemies`.
class FindAllEnemy : public AIConditional {
 public:
  SharedUnitList enemies{this};
  static void Describe(fc::TaskFields<FindAllEnemy>& f) {
    f.Field("enemies", &FindAllEnemy::enemies);
  }

 protected:
  fc::TaskStatus OnUpdate() override;
};

class IsEnemyAlive : public AIConditional {
 public:
  SharedUnit enemy{this};
  static void Describe(fc::TaskFields<IsEnemyAlive>& f) { f.Field("enemy", &IsEnemyAlive::enemy); }

 protected:
  fc::TaskStatus OnUpdate() override;
};

// Success while one unit of `enemies` lives; otherwise "Complete" and Failure.
class IsEnemiesAlive : public AIConditional {
 public:
  SharedUnitList enemies{this};
  static void Describe(fc::TaskFields<IsEnemiesAlive>& f) {
    f.Field("enemies", &IsEnemiesAlive::enemies);
  }

 protected:
  fc::TaskStatus OnUpdate() override;
};

// Adds no behaviour of its own: it answers Success, as a bare conditional does.
class IsAlive : public AIConditional {};

// Walks a Melee unit to `enemy` until the path left is within its attack range, aiming ahead of
// a moving enemy. A Ranger stays where it is and succeeds at once.
class MoveUtilInAttackRange : public AIAction {
 public:
  SharedUnit enemy{this};
  fc::SharedVariable<float> targetDistPrediction{this, 20.f};
  fc::SharedVariable<float> targetDistPredictionMult{this, 20.f};
  fc::SharedVariable<bool> stopOnTaskEnd{this, true};
  fc::SharedVariable<bool> updateRotation{this, true};

  static constexpr float kTurningSpeed = 120.f;      // degrees per second
  static constexpr float kRetargetFloor = 0.1f;      // world units
  static constexpr float kRetargetFraction = 0.05f;  // of the walk left to the destination

  static void Describe(fc::TaskFields<MoveUtilInAttackRange>& f) {
    f.Field("enemy", &MoveUtilInAttackRange::enemy)
        .Field("targetDistPrediction", &MoveUtilInAttackRange::targetDistPrediction)
        .Field("targetDistPredictionMult", &MoveUtilInAttackRange::targetDistPredictionMult)
        .Field("stopOnTaskEnd", &MoveUtilInAttackRange::stopOnTaskEnd)
        .Field("updateRotation", &MoveUtilInAttackRange::updateRotation);
  }

 protected:
  void OnAwake() override;
  void OnStart() override;
  fc::TaskStatus OnUpdate() override;
  void OnEnd() override;
  void OnBehaviorComplete() override;

 private:
  bool Walks() const;
  [[gnu::noinline]] void StartWalking();
  bool HasArrived() const;
  bool NeedsNewDestination(fc::Vec3 predicted) const;
  fc::Vec3 PredictedPosition(game::Unit* target);
  void Halt();

  fc::NavMeshAgent* _agent = nullptr;
  bool _savedRotation = false;  // updateRotation of the agent as it was at task start
  bool _rotationSaved = false;
  fc::Vec3 _lastSeen{0.f};
};

// Turns the unit to face `enemy` horizontally.
class FaceEnemy : public AIAction {
 public:
  SharedUnit enemy{this};
  static void Describe(fc::TaskFields<FaceEnemy>& f) { f.Field("enemy", &FaceEnemy::enemy); }

 protected:
  fc::TaskStatus OnUpdate() override;

 private:
  // The last offset turned to and the rotation it gave: a unit that stands facing a target that
  // stands still is not turned again.
  fc::Vec3 _facedOffset{0.f};
  fc::Quat _facedRotation{1.f, 0.f, 0.f, 0.f};
  bool _faced = false;
};

// Attacks `enemy`; Success whether or not an attack started (the cooldown decides).
class Attack : public AIAction {
 public:
  SharedUnit enemy{this};
  static void Describe(fc::TaskFields<Attack>& f) { f.Field("enemy", &Attack::enemy); }

 protected:
  fc::TaskStatus OnUpdate() override;
};

class AttackEnemies : public AIAction {
 public:
  SharedUnitList enemies{this};
  static void Describe(fc::TaskFields<AttackEnemies>& f) {
    f.Field("enemies", &AttackEnemies::enemies);
  }

 protected:
  fc::TaskStatus OnUpdate() override;
};

// Success when the unit's attack has cooled down. Lets a tree do something only when an attack
// really starts (an area attacker shakes the camera once per blow, not once per tick).
class IsAttackReady : public AIConditional {
 protected:
  fc::TaskStatus OnUpdate() override;
};

class ShakeCamera : public AIAction {
 public:
  float duration = 0.2f;  // real seconds
  float amount = 0.1f;    // world units
  static void Describe(fc::TaskFields<ShakeCamera>& f) {
    f.Field("duration", &ShakeCamera::duration).Field("amount", &ShakeCamera::amount);
  }

 protected:
  fc::TaskStatus OnUpdate() override;
};

class Victory : public AIAction {
 protected:
  fc::TaskStatus OnUpdate() override;
};

}  // namespace game
