#include "src/combat/Projectile.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "src/audio/AudioController.h"
#include "src/combat/Unit.h"

namespace game {

void Projectile::Awake() {
  _trailRenderer = gameObject()->GetComponentInChildren<ProjectileTrail>(true);
}

void Projectile::OnEnable() {
  _age = 0.f;
  _spent = false;
}

void Projectile::OnDisable() {
  if (ProjectileTrail* t = _trailRenderer.Get()) t->Clear();
}

void Projectile::SetShooter(Unit* shooter) {
  _shooter = shooter;
  if (shooter) _shooterTeam = shooter->team;
}

void Projectile::SetTarget(Unit* unit) { target = unit; }

void Projectile::Update() {
  if (_spent) return;
  float dt = fc::Time::deltaTime();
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

void ProjectileTrail::LateUpdate() {
  _points.push_back(gameObject()->transform().position());
  if (_points.size() > maxPoints)
    _points.erase(_points.begin(), _points.end() - static_cast<long>(maxPoints));
}

}  // namespace game
