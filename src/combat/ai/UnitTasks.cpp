#include "src/combat/ai/UnitTasks.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "src/combat/CameraShake.h"

namespace game {

using fc::TaskStatus;

namespace {

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

fc::Vec3 PositionOf(const game::Unit* u) { return u->gameObject()->transform().position(); }

}  // namespace

void RegisterUnitTasks() {
  static bool done = false;
  if (done && fc::TaskRegistry::Has("FindNearestEnemy")) return;
  done = true;
  fc::TaskRegistry::Register<FindNearestEnemy>("FindNearestEnemy");
  fc::TaskRegistry::Register<FindAllEnemy>("FindAllEnemy");
  fc::TaskRegistry::Register<IsEnemyAlive>("IsEnemyAlive");
  fc::TaskRegistry::Register<IsEnemiesAlive>("IsEnemiesAlive");
  fc::TaskRegistry::Register<IsAlive>("IsAlive");
  fc::TaskRegistry::Register<MoveUtilInAttackRange>("MoveUtilInAttackRange");
  fc::TaskRegistry::Register<FaceEnemy>("FaceEnemy");
  fc::TaskRegistry::Register<Attack>("Attack");
  fc::TaskRegistry::Register<AttackEnemies>("AttackEnemies");
  fc::TaskRegistry::Register<IsAttackReady>("IsAttackReady");
  fc::TaskRegistry::Register<ShakeCamera>("ShakeCamera");
  fc::TaskRegistry::Register<Victory>("Victory");
}

// ---- finding ----

TaskStatus FindNearestEnemy::OnUpdate() {
  if (!Unit) return TaskStatus::Failure;
  if (game::Unit* n = Unit->FindNearestEnemy()) {
    enemy = n;
    return TaskStatus::Success;
  }
  enemy = nullptr;
  SendEvent(kCompleteEvent);
  return TaskStatus::Failure;
}

TaskStatus FindAllEnemy::OnUpdate() {
  if (!Unit) return TaskStatus::Failure;
  UnitList all = Unit->GetEnemies();
  enemies = all;
  fc::Log::Infof("CALL FIND ALL ENEMY. ENEMY COUNT: {0}", all.size());
  return TaskStatus::Success;
}

TaskStatus IsEnemyAlive::OnUpdate() {
  game::Unit* e = enemy.GetUnit();
  return e && e->IsAlive() ? TaskStatus::Success : TaskStatus::Failure;
}

TaskStatus IsEnemiesAlive::OnUpdate() {
  fc::Log::Info("Check enemies alive status");
  bool anyAlive = false;
  for (auto& ref : enemies.Units()) {
    game::Unit* u = ref.Get();
    if (!u) continue;
    bool alive = u->IsAlive();
    fc::Log::Infof("Unit {0} alive status: {1}", u->unitName, TrueFalse(alive));
    if (alive) {
      anyAlive = true;
      break;
    }
  }
  fc::Log::Infof("Result: {0}", TrueFalse(anyAlive));
  if (anyAlive) return TaskStatus::Success;
  SendEvent(kCompleteEvent);
  return TaskStatus::Failure;
}

// ---- approaching ----

void MoveUtilInAttackRange::OnAwake() {
  AIAction::OnAwake();
  _agent = Unit ? Unit->navMeshAgent() : nullptr;
}

bool MoveUtilInAttackRange::Walks() const { return Unit && Unit->race == Race::Melee && _agent; }

void MoveUtilInAttackRange::OnStart() {
  if (Walks()) StartWalking();
}

// Apart from OnStart, which every tick of a unit that does not walk runs too.
void MoveUtilInAttackRange::StartWalking() {
  _agent->speed = Unit->stat ? Unit->stat->speed : 1.f;
  _agent->angularSpeed = kTurningSpeed;
  _agent->Resume();
  // The engine's agent turns about the world's up axis only, so "follow the up axis" needs no
  // setting of its own: updateRotation covers both.
  _savedRotation = _agent->updateRotation;
  _rotationSaved = true;
  _agent->updateRotation = updateRotation.Get();
  if (game::Unit* e = enemy.GetUnit()) {
    _lastSeen = PositionOf(e);
    _agent->SetDestination(PredictedPosition(e));
  }
}

fc::Vec3 MoveUtilInAttackRange::PredictedPosition(game::Unit* target) {
  fc::Vec3 p = PositionOf(target);
  float d = fc::Distance(PositionOf(Unit), p);
  float v = glm::length(_agent->velocity());
  float prediction = targetDistPrediction.Get();
  // A prediction of 0 or less means "no walking speed is slow enough": the multiplier decides.
  float slowEnough = prediction > 0.f ? d / prediction : -1.f;
  float f =
      v <= slowEnough ? prediction : (v > 0.f ? (d / v) * targetDistPredictionMult.Get() : 0.f);
  fc::Vec3 predicted = p + f * (p - _lastSeen);
  _lastSeen = p;
  return predicted;
}

// A new destination costs a nearest-polygon search and a path re-plan in the next navigation
// step. The path in hand is kept while the predicted point stays within a twentieth of the walk
// left to it (at least kRetargetFloor): far away the heading barely changes, and near the target
// the arrival check errs by no more than the floor.
bool MoveUtilInAttackRange::NeedsNewDestination(fc::Vec3 predicted) const {
  if (!_agent->hasPath() && !_agent->pathPending()) return true;
  fc::Vec3 dest = _agent->destination();
  fc::Vec3 here = PositionOf(Unit);
  auto flat = [](fc::Vec3 v) { return fc::Vec3{v.x, 0.f, v.z}; };
  float shift = glm::length(flat(predicted - dest));
  float walk = glm::length(flat(dest - here));
  return shift > std::max(kRetargetFloor, kRetargetFraction * walk);
}

bool MoveUtilInAttackRange::HasArrived() const {
  float left =
      _agent->pathPending() ? std::numeric_limits<float>::infinity() : _agent->remainingDistance();
  return left <= (Unit->stat ? Unit->stat->attackRange : 0.f);
}

TaskStatus MoveUtilInAttackRange::OnUpdate() {
  if (!Unit) return TaskStatus::Failure;
  if (Unit->race != Race::Melee) return TaskStatus::Success;
  game::Unit* e = enemy.GetUnit();
  if (!e || !e->IsAlive()) return TaskStatus::Failure;
  // A Melee unit without an agent cannot walk; it strikes from where it stands (a hit does not
  // depend on the distance) rather than freezing the tree.
  if (!_agent) return TaskStatus::Success;
  if (_agent->hasPath() && !Unit->IsMoving()) Unit->SetMoving();
  if (!HasArrived()) {
    fc::Vec3 predicted = PredictedPosition(e);
    if (NeedsNewDestination(predicted)) _agent->SetDestination(predicted);
    return TaskStatus::Running;
  }
  Unit->StopMoving();
  return TaskStatus::Success;
}

void MoveUtilInAttackRange::Halt() {
  if (!_rotationSaved || !Walks()) return;
  _agent->updateRotation = _savedRotation;
  if (stopOnTaskEnd.Get() && _agent->hasPath()) _agent->Stop();
}

void MoveUtilInAttackRange::OnEnd() { Halt(); }
void MoveUtilInAttackRange::OnBehaviorComplete() { Halt(); }

// ---- acting ----

TaskStatus FaceEnemy::OnUpdate() {
  game::Unit* e = enemy.GetUnit();
  if (Unit && e) {
    fc::Transform& t = Unit->gameObject()->transform();
    fc::Vec3 d = PositionOf(e) - t.position();
    d.y = 0.f;
    // The same offset from the same rotation turns to the value already held, which leaves the
    // transform as it is: the look-up is skipped, with the same result.
    if (glm::dot(d, d) > 1e-12f &&
        !(_faced && d == _facedOffset && t.rotation() == _facedRotation)) {
      t.SetRotation(fc::LevelLookRotation(d));
      _facedOffset = d;
      _facedRotation = t.rotation();
      _faced = true;
    }
  }
  return TaskStatus::Success;
}

TaskStatus Attack::OnUpdate() {
  // An attack is refused while the unit cools down, whatever the target: it is not looked up.
  if (Unit && !(Unit->attackCooldown() > 0.f)) Unit->Attack(enemy.GetUnit());
  return TaskStatus::Success;
}

TaskStatus AttackEnemies::OnUpdate() {
  if (Unit) Unit->Attack(enemies.Units());
  return TaskStatus::Success;
}

TaskStatus IsAttackReady::OnUpdate() {
  return Unit && Unit->attackCooldown() <= 0.f ? TaskStatus::Success : TaskStatus::Failure;
}

TaskStatus ShakeCamera::OnUpdate() {
  if (CameraShake* shake = CameraShake::FindOrCreate()) shake->Shake(duration, amount);
  return TaskStatus::Success;
}

TaskStatus Victory::OnUpdate() {
  if (Unit) Unit->SetWin();
  return TaskStatus::Success;
}

}  // namespace game
