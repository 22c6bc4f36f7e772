#include "src/combat/Unit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/bt/Behavior.h"
#include "engine/bt/BehaviorTreeAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TransformTweens.h"
#include "src/audio/AudioController.h"
#include "src/combat/CombatEffects.h"
#include "src/combat/HealthBar.h"
#include "src/combat/Projectile.h"
#include "src/combat/ai/UnitTasks.h"

namespace game {

namespace {

const char* kSharedTree = "UnitAI";

// Counts the changes of which units live (a unit given its health, losing the last of it, or
// going away), so that a table of who lives can tell that it still holds. A hit that leaves
// health is not one.
thread_local uint64_t tLivesChanged = 0;

std::string NameOf(const Unit* unit) {
  return unit && unit->gameObject() ? unit->gameObject()->name() : std::string("?");
}

}  // namespace

// ---- lifecycle ----

Unit::Unit() = default;
Unit::~Unit() { ++tLivesChanged; }

void Unit::Awake() {
  // Trees name these tasks; they must be known before the first tree loads.
  RegisterUnitTasks();
  _collider = gameObject()->GetComponent<fc::Collider>();
  if (!animator) animator = gameObject()->GetComponent<fc::Animator>();
  if (!AI) AI = gameObject()->GetComponent<fc::Behavior>();
  if (!hasCustomAI) {
    AIData = fc::BehaviorTreeAsset::Load(kSharedTree);
  } else if (!AIData) {
    // A template that asks for its own tree but has none would stand still all fight.
    fc::Log::Warningf("Unit {} has a custom AI but no tree; using {}", NameOf(this), kSharedTree);
    AIData = fc::BehaviorTreeAsset::Load(kSharedTree);
  }
  if (race == Race::Melee) _navMeshAgent = gameObject()->GetComponent<fc::NavMeshAgent>();
}

void Unit::Start() {
  if (!stat) {
    fc::Log::Errorf("Unit {} has no stats", NameOf(this));
    stat = std::make_shared<UnitStat>();
  }
  _currentHealth = stat->health;
  ++tLivesChanged;
  // A fight started in the frame the unit was made (before this first frame) keeps its agent.
  if (race == Race::Melee && _navMeshAgent && !_aiEnabled) _navMeshAgent->SetEnabled(false);
}

void Unit::Update() {
  if (_attackCooldown > 0.f) _attackCooldown -= fc::Time::deltaTime();
  // Nothing to count down until the next attack.
  if (!(_attackCooldown > 0.f)) SetResting(true);
}

void Unit::OnDestroy() { ReturnHealthbar(); }

// ---- health bar ----

void Unit::RequestAHealthbar(HealthBarManager* manager) {
  if (!manager) {
    fc::Log::Warningf("Unit {}: no health bar manager", NameOf(this));
    return;
  }
  ReturnHealthbar();
  HealthBar* bar = manager->RequestHealthBar();
  if (!bar) return;
  _healthbar = bar;
  _healthbarManager = manager;
  fc::Collider* col = _collider ? _collider : gameObject()->GetComponent<fc::Collider>();
  fc::Vec3 e = col ? col->bounds().extents : fc::Vec3(0.5f);
  float z = 0.f;
  if (team == Team::Enemy)
    z = 2.f * e.z;
  else if (race == Race::Melee)
    z = e.z;
  float h = static_cast<float>(stat ? stat->health : 0);
  bar->Setup(h, h, gameObject(), fc::Vec3(0.f, 2.f * e.y, z));
}

HealthBar* Unit::healthbar() const { return _healthbar.Get(); }

void Unit::ReturnHealthbar() {
  HealthBar* bar = _healthbar.Get();
  HealthBarManager* manager = _healthbarManager.Get();
  if (bar && manager) manager->ReturnHealthBar(bar);
  _healthbar.Reset();
  _healthbarManager.Reset();
}

void Unit::Destroy() {
  ReturnHealthbar();
  fc::GameObject::Destroy(gameObject());
}

float Unit::healthFraction() const {
  int32_t m = maxHealth();
  return m > 0 ? std::clamp(static_cast<float>(_currentHealth) / static_cast<float>(m), 0.f, 1.f)
               : 0.f;
}

// ---- AI ----

void Unit::EnableAI() {
  _aiEnabled = true;
  if (race == Race::Melee && _navMeshAgent) _navMeshAgent->SetEnabled(true);
  if (!AI) {
    fc::Log::Errorf("Unit {} has no AI component", NameOf(this));
    return;
  }
  if (!AIData) {
    fc::Log::Errorf("Unit {} has no behaviour tree", NameOf(this));
    return;
  }
  AI->SetTree(AIData);
  AI->SetEnabled(true);
  // Also when the component was already on (its Start then finds the tree running).
  AI->EnableBehavior();
}

// The search reads the same team list for every unit of the other side, every frame, while the
// positions change only when the units walk: the list's living units and their positions are
// gathered once into a table that the searching units share. The table holds while no counted
// transform moved (Transform::CountMoves), no unit gained or lost the last of its health or went
// away, and the list is the same object at the same version; otherwise it is gathered again.
struct Unit::EnemyTable {
  const UnitList* list = nullptr;
  uint64_t version = 0;  // of the list as gathered
  // The living units (still there, with health left) in list order, and their positions.
  std::vector<Unit*> units;
  std::vector<float> xs, ys, zs;
  std::vector<float> distances;  // room for a search's squared distances
  uint64_t moves = 0;
  uint64_t lives = 0;

  bool Holds(const UnitList& l) const {
    return list == &l && version == l.version() && moves == fc::Transform::movesCounted() &&
           lives == tLivesChanged;
  }

  void Gather(const UnitList& l) {
    list = &l;
    version = l.version();
    units.clear();
    xs.clear();
    ys.clear();
    zs.clear();
    for (const auto& ref : l) {
      Unit* u = ref.Get();
      if (!u || !u->IsAlive()) continue;
      fc::Transform& t = u->gameObject()->transform();
      t.CountMoves();
      const fc::Vec3 p = t.position();  // read after CountMoves: later moves are counted
      units.push_back(u);
      xs.push_back(p.x);
      ys.push_back(p.y);
      zs.push_back(p.z);
    }
    distances.resize(units.size());
    moves = fc::Transform::movesCounted();
    lives = tLivesChanged;
  }

  // The nearest unit to `from`: the distances first (a loop the compiler runs four at a time),
  // then the smallest. Strictly nearer only: of equally near units the first in the list stays,
  // so ties are decided by the team list's order and a replayed fight picks the same targets.
  Unit* Nearest(fc::Vec3 from) {
    const size_t n = units.size();
    if (n == 0) return nullptr;
    const float* x = xs.data();
    const float* y = ys.data();
    const float* z = zs.data();
    float* d2 = distances.data();
    for (size_t i = 0; i < n; ++i) {
      const fc::Vec3 d = fc::Vec3(x[i], y[i], z[i]) - from;
      d2[i] = glm::dot(d, d);
    }
    size_t best = 0;
    float nearest = d2[0];
    for (size_t i = 1; i < n; ++i)
      if (d2[i] < nearest) {
        nearest = d2[i];
        best = i;
      }
    return units[best];
  }
};

Unit::EnemyTable& Unit::EnemiesOf(const UnitList& list) const {
  Unit* head = list.front().Get();
  std::unique_ptr<EnemyTable>& table = head ? head->_headedTable : _ownTable;
  if (!table) table = std::make_unique<EnemyTable>();
  if (!table->Holds(list)) table->Gather(list);
  return *table;
}

Unit* Unit::FindNearestEnemy() const {
  const UnitList* list = _enemies.get();
  if (!list) return nullptr;
  // The answer depends on the list, on who of it lives, and on where they and this unit stand:
  // while none of these changed, the last answer stands without a look at the table.
  if (_lastSearch.list == list && _lastSearch.version == list->version() &&
      _lastSearch.moves == fc::Transform::movesCounted() && _lastSearch.lives == tLivesChanged)
    return _lastSearch.found;
  fc::Transform& own = gameObject()->transform();
  own.CountMoves();  // so the count of moves covers where this unit stands too
  Unit* found = list->empty() ? nullptr : EnemiesOf(*list).Nearest(own.position());
  _lastSearch = {list, list->version(), fc::Transform::movesCounted(), tLivesChanged, found};
  return found;
}

UnitList Unit::GetEnemies() const { return _enemies ? *_enemies : UnitList{}; }

// ---- attacking ----

void Unit::BeginCooldown() {
  float perSecond = stat->attackRate * static_cast<float>(stat->SafeHitCount());
  // A unit without an attack rate has attacked once and never again, which is where the
  // division by zero leads anyway; written out so no infinity or NaN is computed by accident.
  _attackCooldown = perSecond > 0.f ? 1.f / perSecond : std::numeric_limits<float>::infinity();
  SetResting(false);
}

void Unit::PlayAttackSound() const {
  if (attackSound.empty()) return;
  if (AudioController* audio = AudioController::Instance()) audio->PlayOneShot(attackSound, 0.5f);
}

fc::Quat Unit::FacingTo(const Unit* target) const {
  const fc::Transform& t = gameObject()->transform();
  fc::Vec3 d = target->gameObject()->transform().position() - t.position();
  d.y = 0.f;
  if (glm::dot(d, d) < 1e-12f) return t.rotation();
  return fc::LookRotation(glm::normalize(d));
}

fc::Vec3 Unit::ShootPoint() const {
  if (fc::GameObject* s = shootPosition.Get()) return s->transform().position();
  return gameObject()->transform().position() + fc::Vec3(0.f, 1.f, 0.f);
}

void Unit::Attack(Unit* target) {
  if (_attackCooldown > 0.f || !target) return;
  SetAttack();
  if (!IsAlive()) {
    fc::Log::Warningf("Unit {} already died", NameOf(this));
    return;
  }
  if (!target->IsAlive()) {
    fc::Log::Warningf("Enemy {} already died", NameOf(target));
    return;
  }
  if (!stat) return;
  PlayAttackSound();
  BeginCooldown();
  _attackCoroutine = StartRoutine(DeliverHit(fc::Ref<Unit>(target)));
  if (race == Race::Melee && hasAttackFx && attackFx)
    fc::ObjectPool::Instance().Spawn(attackFx, ShootPoint(), FacingTo(target));
}

void Unit::Attack(const UnitList& targets) {
  if (_attackCooldown > 0.f || !stat) return;
  SetAttack();
  PlayAttackSound();
  BeginCooldown();
  _attackCoroutine = StartRoutine(DeliverAreaHit(targets));
  if (race == Race::Melee && hasAttackFx && attackFx)
    fc::ObjectPool::Instance().Spawn(attackFx, ShootPoint(), fc::QuatIdentity());
}

// A quick attacker (a cooldown shorter than the wind-up) can have several hits pending; only the
// last is held in _attackCoroutine. Each one therefore checks, when its wind-up ends, that this
// unit still fights, so a dead or winning unit deals no damage whichever hit was cancelled.
fc::Routine Unit::DeliverHit(fc::Ref<Unit> target) {
  uint64_t serial = ++_attackSerial;
  co_await fc::Seconds(attackDelay);
  if (serial == _attackSerial) _attackCoroutine = {};
  if (!IsAlive() || _isDead || _hasWon) co_return;
  Unit* t = target.Get();
  if (!t || !t->IsAlive()) co_return;
  FireAt(t);
}

fc::Routine Unit::DeliverAreaHit(UnitList targets) {
  uint64_t serial = ++_attackSerial;
  co_await fc::Seconds(attackDelay);
  if (serial == _attackSerial) _attackCoroutine = {};
  if (!IsAlive() || _isDead || _hasWon) co_return;
  if (race != Race::Melee) co_return;
  int32_t share = HitDamage();
  fc::Ref<Unit> self(this);
  for (const auto& ref : targets) {
    Unit* t = ref.Get();
    if (t && t->IsAlive()) t->TakeDamage(this, share);
    if (!self) co_return;
  }
}

void Unit::FireAt(Unit* target) {
  if (race == Race::Melee) {
    target->TakeDamage(this);
    return;
  }
  if (!projectile) return;
  fc::Vec3 at = ShootPoint();
  fc::Quat facing = FacingTo(target);
  fc::GameObject* shot = fc::ObjectPool::Instance().Spawn(projectile, at, facing);
  if (!shot) return;
  Projectile* p = shot->GetComponent<Projectile>();
  if (!p) {
    fc::Log::Errorf("Unit {}: the projectile \"{}\" has no Projectile", NameOf(this),
                    projectile.name);
    fc::ObjectPool::Instance().Despawn(shot);
    return;
  }
  p->SetShooter(this);
  p->target = target;
  p->damage = HitDamage();
  if (p->muzzleEffect) fc::ObjectPool::Instance().Spawn(p->muzzleEffect, at, facing);
}

void Unit::CancelPendingHit() {
  if (_attackCoroutine) StopRoutine(_attackCoroutine);
  _attackCoroutine = {};
}

// ---- taking damage ----

int32_t Unit::HitDamage() const {
  if (!stat) return 0;
  return stat->damage / stat->SafeHitCount();
}

void Unit::TakeDamage(Unit* fromTarget) {
  if (!fromTarget || !fromTarget->stat) return;
  if (_isDead || !IsAlive()) return;
  TakeDamage(fromTarget, fromTarget->HitDamage());
}

void Unit::TakeDamage(Unit* fromTarget, int32_t damage) {
  if (!fromTarget) return;
  // A unit dies once: hits that arrive after death (several in one frame) change nothing and
  // report nothing.
  if (_isDead || !IsAlive()) return;
  // Negative damage in a bad record must not heal.
  damage = std::max<int32_t>(damage, 0);
  _currentHealth = std::max<int32_t>(_currentHealth - damage, 0);
  if (_currentHealth == 0) ++tLivesChanged;
  if (HealthBar* bar = _healthbar.Get()) bar->UpdateValue(static_cast<float>(_currentHealth));
  fc::Ref<Unit> self(this);
  if (OnHit) {
    auto onHit = OnHit;  // the handler may replace it
    onHit(this, fromTarget);
    if (!self) return;
  }
  if (_currentHealth <= 0) {
    if (AI) AI->SetEnabled(false);
    SetDie();
  }
}

// ---- states ----

void Unit::SetAttack() {
  StopMoving();
  if (animator) animator->SetTrigger(AttackingTrigger);
}

void Unit::SetMoving() {
  _isMoving = true;
  if (animator) animator->SetBool(MovingTrigger, true);
}

void Unit::StopMoving() {
  _isMoving = false;
  if (animator) animator->SetBool(MovingTrigger, false);
}

void Unit::SetWin() {
  _isMoving = false;
  _hasWon = true;
  if (animator) {
    animator->SetBool(MovingTrigger, false);
    animator->SetTrigger(WinTrigger);
  }
  if (AI) AI->SetEnabled(false);
  CancelPendingHit();
}

void Unit::SetDie() {
  if (_isDead) return;
  _isDead = true;
  _isMoving = false;
  if (AI) AI->SetEnabled(false);
  if (_collider) _collider->SetEnabled(false);
  ReturnHealthbar();
  if (race == Race::Melee && _navMeshAgent) _navMeshAgent->SetEnabled(false);
  CancelPendingHit();
  if (!customDie) {
    if (animator) {
      animator->SetBool(MovingTrigger, false);
      animator->SetBool(DieTrigger, true);
    }
  } else {
    RegisterCombatPrefabs();
    fc::ObjectPool::Instance().Spawn(kGrenadeFx, gameObject()->transform().position(),
                                     fc::QuatIdentity());
    StartRoutine(SinkAfterDeath());
  }
  if (OnDie) {
    auto onDie = OnDie;
    onDie(this);
  }
}

fc::Routine Unit::SinkAfterDeath() {
  co_await fc::Seconds(0.5);
  fc::GameObject* g = gameObject();
  fc::MoveY(g, g->transform().position().y - 0.5f, 1.5f)->SetEase(fc::Ease::InSine);
}

// ---- projectile contact ----

void Unit::OnTriggerEnter(fc::Collider* other) {
  if (!other || !other->gameObject()) return;
  fc::GameObject* g = other->gameObject();
  if (!g->CompareTag("Projectile")) return;
  Projectile* p = g->GetComponent<Projectile>();
  if (!p || p->spent()) return;
  if (p->IsShotBy(this)) return;
  if (p->shooterTeam() == team) return;
  Unit* shooter = p->Shooter();
  // The shooter's object is gone (its scene is ending): there is no one to deal the damage.
  if (!shooter) return;
  fc::Ref<Projectile> shot(p);
  TakeDamage(shooter, p->damage);
  if (shot) shot->DestroyProjectile();
}

}  // namespace game
