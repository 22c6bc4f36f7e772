#include "src/combat/Projectile.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "src/audio/AudioController.h"
#include "src/combat/Unit.h"

namespace game {

namespace {
// The flights of the engine the game runs in; none outside one.
ProjectileFlights* Flights() {
  fc::Engine* engine = fc::Engine::Current();
  return engine ? &engine->Get<ProjectileFlights>() : nullptr;
}
}  // namespace

void Projectile::Awake() {
  _trailRenderer = gameObject()->GetComponentInChildren<ProjectileTrail>(true);
  if (ProjectileFlights* flights = Flights()) _order = flights->NextOrder();
}

// It flies from the frame after its Start, and from then on while it is enabled.
void Projectile::Start() {
  _started = true;
  JoinFlights();
}

void Projectile::OnEnable() {
  _age = 0.f;
  _spent = false;
  if (_started) JoinFlights();
}

void Projectile::OnDisable() {
  LeaveFlights();
  if (ProjectileTrail* t = _trailRenderer.Get()) t->Clear();
}

void Projectile::OnDestroy() { LeaveFlights(); }

void Projectile::JoinFlights() {
  if (ProjectileFlights* flights = Flights()) flights->Join(this);
}

void Projectile::LeaveFlights() {
  if (ProjectileFlights* flights = Flights()) flights->Leave(this);
}

void Projectile::SetShooter(Unit* shooter) {
  _shooter = shooter;
  if (shooter) _shooterTeam = shooter->team;
}

void Projectile::SetTarget(Unit* unit) { target = unit; }

void Projectile::Fly(float dt) {
  // A component queued for destruction is no longer updated.
  if (_spent || destroyQueued()) return;
  fc::Transform& t = gameObject()->transform();
  Unit* aim = target.Get();
  // A target whose object was switched off is out of the fight as much as a dead one.
  if (aim && aim->IsAlive() && aim->gameObject()->activeInHierarchy()) {
    fc::Vec3 p = aim->gameObject()->transform().position();
    t.SetPosition(fc::MoveTowards(t.position(), fc::Vec3(p.x, kFlightHeight, p.z), speed * dt));
  } else {
    // Flight never turns the shot: its heading is worked out again only when something else did.
    const fc::Quat r = t.rotation();
    if (r != _headingOf) {
      _headingOf = r;
      _heading = r * fc::kForward;
    }
    t.SetPosition(t.position() + _heading * (speed * dt));
  }
  _age += dt;
  if (maxLifetime > 0.f && _age >= maxLifetime) ReturnToPool();
}

void Projectile::OnTriggerEnter(fc::Collider* other) {
  if (_spent || !other || !other->gameObject()) return;
  if (other->gameObject()->CompareTag("Ground")) ReturnToPool();
}

void Projectile::DestroyProjectile() {
  if (_spent) return;
  _spent = true;
  fc::Ref<Projectile> self(this);
  // By copy and by index: a listener may add or remove listeners.
  auto listeners = _onDestroyed;
  for (auto& l : listeners) {
    if (l.fn) l.fn(this);
    if (!self) return;
  }
  fc::Transform& t = gameObject()->transform();
  if (explosionEffect)
    fc::ObjectPool::Instance().Spawn(explosionEffect, t.position(), t.rotation());
  if (!splatterSound.empty())
    if (AudioController* audio = AudioController::Instance())
      audio->PlayOneShot(splatterSound, 0.8f);
  fc::ObjectPool::Instance().Despawn(gameObject());
}

void Projectile::ReturnToPool() {
  _spent = true;
  fc::ObjectPool::Instance().Despawn(gameObject());
}

int Projectile::AddOnProjectileDestroyed(std::function<void(Projectile*)> listener) {
  int id = _nextListener++;
  _onDestroyed.push_back({id, std::move(listener)});
  return id;
}

void Projectile::RemoveOnProjectileDestroyed(int id) {
  std::erase_if(_onDestroyed, [id](const Listener& l) { return l.id == id; });
}

ProjectileFlights::ProjectileFlights(fc::Engine& engine) : _engine(engine) {
  _system = _engine.AddSystem(fc::Phase::AfterUpdate, [this] { Step(); });
}

ProjectileFlights::~ProjectileFlights() { _engine.RemoveSystem(_system); }

std::vector<ProjectileFlights::Slot>::iterator ProjectileFlights::SlotOf(uint64_t order) {
  return std::lower_bound(_slots.begin(), _slots.end(), order,
                          [](const Slot& s, uint64_t o) { return s.order < o; });
}

void ProjectileFlights::Join(Projectile* p) {
  auto it = SlotOf(p->_order);
  if (it != _slots.end() && it->order == p->_order) {
    if (!it->p) ++_count;
    it->p = p;
    return;
  }
  const size_t at = static_cast<size_t>(it - _slots.begin());
  _slots.insert(it, Slot{p->_order, p});
  ++_count;
  if (_moving && at <= _cursor) ++_cursor;
}

void ProjectileFlights::Leave(Projectile* p) {
  auto it = SlotOf(p->_order);
  if (it == _slots.end() || it->p != p) return;
  it->p = nullptr;
  --_count;
}

void ProjectileFlights::Step() {
  // The slots of the shots put away since the last pass go first: closing up costs less than
  // passing over them.
  if (_count < _slots.size()) std::erase_if(_slots, [](const Slot& s) { return !s.p; });
  const float dt = fc::Time::deltaTime();
  _moving = true;
  for (_cursor = 0; _cursor < _slots.size(); ++_cursor)
    if (Projectile* p = _slots[_cursor].p) p->Fly(dt);
  _moving = false;
}

void ProjectileTrail::LateUpdate() {
  _points.push_back(gameObject()->transform().position());
  if (_points.size() > maxPoints)
    _points.erase(_points.begin(), _points.end() - static_cast<long>(maxPoints));
}

}  // namespace game
