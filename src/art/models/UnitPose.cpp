#include "src/art/models/UnitPose.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "src/art/models/UnitModels.h"
#include "src/combat/Unit.h"

namespace game::art {

namespace {

constexpr float kTwoPi = 2.f * glm::pi<float>();

float EaseOutBack(float x) {
  const float c1 = 1.70158f, c3 = c1 + 1.f;
  float u = x - 1.f;
  return 1.f + c3 * u * u * u + c1 * u * u;
}

float EaseOutCubic(float x) {
  float u = 1.f - x;
  return 1.f - u * u * u;
}

}  // namespace

void UnitPose::Bind() {
  _bound = true;
  if (!gameObject()->parent()) return;
  if (Unit* u = gameObject()->parent()->GetComponent<Unit>()) _unit = fc::Ref<Unit>(u);
  _animator = gameObject()->parent()->GetComponent<fc::Animator>();
}

void UnitPose::OnEnable() {
  _pop = 0.f;
  _flash = 0.f;
  _fade = 1.f;
  _lastHealth = -1;
  fc::Vec3 p = transform().position();
  _phase = std::fmod(std::abs(p.x * 12.9898f + p.z * 78.233f), 1.f) * kTwoPi;
}

void UnitPose::LateUpdate() { Advance(fc::Time::deltaTime()); }

void UnitPose::Advance(float dt) {
  if (!_bound) Bind();
  _time += dt;
  _pop = std::min(1.f, _pop + dt / kPopTime);
  _flash = std::max(0.f, _flash - dt / kFlashTime);

  Unit* unit = _unit.Get();
  if (unit) {
    int hp = unit->currentHealth();
    if (_lastHealth >= 0 && hp < _lastHealth) _flash = 1.f;
    _lastHealth = hp;
  }

  // The unit controller's states, by their name hashes.
  static const int kDie = fc::StringToHash("Die"), kAttack = fc::StringToHash("Attack"),
                   kMoving = fc::StringToHash("Moving"), kWin = fc::StringToHash("Win");
  int state = 0;
  float n = 0.f;  // normalized time in the state
  if (_animator) {
    fc::AnimatorStateInfo info = _animator->GetCurrentStateInfo();
    state = info.nameHash;
    n = info.normalizedTime;
  }
  const bool dying = state == kDie || (unit && unit->isDead());
  const float t = _time * kTwoPi + _phase;

  fc::Vec3 offset(0.f);
  fc::Vec3 euler(0.f);  // degrees
  fc::Vec3 squash(1.f);
  const bool beast = style != Style::Human;
  const float weight = style == Style::Boss ? 0.6f : 1.f;  // big bodies move less

  if (dying) {
    const bool explodes = unit && unit->customDie;
    float k = std::clamp(n / 0.55f, 0.f, 1.f);
    if (explodes) {
      // Swells and shudders as it bursts; the unit itself sinks into the ground.
      float s = 1.f + 0.25f * std::sin(k * glm::pi<float>());
      squash = {s, 1.f / s, s};
      offset.x = 0.04f * std::sin(_time * 70.f) * (1.f - k);
    } else {
      // Topples onto its side and settles.
      euler.z = 85.f * EaseOutCubic(k);
      offset.y = -0.05f * k;
      offset.x = 0.25f * k;
    }
    _fade = std::clamp(1.f - (n - 0.7f) / 0.5f, 0.f, 1.f);
  } else if (state == kAttack) {
    float k = std::clamp(n, 0.f, 1.f);
    if (beast) {
      // A short wind-up, then a lunge at the target and back.
      if (k < 0.3f) {
        float w = k / 0.3f;
        offset.z = -0.12f * w;
        euler.x = -8.f * w;
      } else {
        float w = std::min((k - 0.3f) / 0.55f, 1.f);
        float lunge = std::sin(w * glm::pi<float>());
        offset.z = -0.12f * (1.f - w) + 0.38f * lunge;
        euler.x = 16.f * lunge;
        squash = {1.f + 0.06f * lunge, 1.f - 0.08f * lunge, 1.f + 0.1f * lunge};
      }
    } else {
      // Draws back, then the release jolts it forward.
      if (k < 0.4f) {
        float w = k / 0.4f;
        euler.x = -7.f * w;
        offset.z = -0.05f * w;
      } else {
        float w = std::min((k - 0.4f) / 0.45f, 1.f);
        euler.x = -7.f + 11.f * std::sin(w * glm::pi<float>() * 0.5f) - 4.f * w;
        offset.z = -0.05f * (1.f - w);
        float kick = std::sin(w * glm::pi<float>());
        squash = {1.f + 0.04f * kick, 1.f - 0.04f * kick, 1.f};
      }
    }
  } else if (state == kMoving) {
    float hop = std::abs(std::sin(t * 2.2f));
    offset.y = 0.07f * hop * weight;
    euler.x = 10.f * weight;
    euler.z = 4.f * std::sin(t * 2.2f) * weight;
    squash = {1.f - 0.03f * hop, 1.f + 0.05f * hop, 1.f - 0.03f * hop};
  } else if (state == kWin) {
    float hop = std::abs(std::sin(t * 1.25f));
    offset.y = 0.3f * hop * weight;
    euler.y = 12.f * std::sin(t * 0.625f);
    squash = {1.f + 0.05f * (1.f - hop), 1.f - 0.07f * (1.f - hop) + 0.05f * hop, 1.f};
  } else if (beast) {
    // Breathing bob.
    float b = std::sin(t * 0.9f);
    offset.y = 0.012f * (1.f + b) * weight;
    squash = {1.f - 0.012f * b, 1.f + 0.025f * b, 1.f - 0.012f * b};
  } else {
    // A gentle sway from the hips.
    euler.z = 2.5f * std::sin(t * 0.6f);
    squash = {1.f, 1.f + 0.015f * std::sin(t * 1.2f), 1.f};
  }

  // Hit: a slight shake.
  if (_flash > 0.f) offset.x += 0.05f * _flash * std::sin(_time * 90.f);

  // Pop in: from small to a little too big and back, dropping in from above.
  float pop = _pop < 1.f ? 0.3f + 0.7f * EaseOutBack(_pop) : 1.f;
  if (_pop < 1.f) offset.y += 0.5f * (1.f - EaseOutCubic(_pop));

  fc::Transform& tr = transform();
  tr.SetLocalPosition(offset * baseScale);
  tr.SetLocalRotation(fc::Euler(euler.x, euler.y, euler.z));
  tr.SetLocalScale(baseScale * squash * pop);

  if (body) {
    body->material.emission = baseEmission + fc::Vec3(0.85f * _flash);
    body->material.transparent = _fade < 1.f;
    body->material.color.a = _fade;
    body->visible = _fade > 0.f;
  }
}

void TeamMark::LateUpdate() {
  if (!_bound) {
    _bound = true;
    if (fc::GameObject* p = gameObject()->parent())
      if (Unit* u = p->GetComponent<Unit>()) _unit = fc::Ref<Unit>(u);
  }
  if (!ring) return;
  Unit* u = _unit.Get();
  Team team = u ? u->team : defaultTeam;
  if (static_cast<int>(team) != _team) {
    _team = static_cast<int>(team);
    ring->mesh = TeamRingMesh(team);
  }
  const bool alive = !(u && u->isDead());
  ring->visible = alive;
  if (banner) banner->visible = alive && team == Team::Enemy;
}

void FaceMotion::OnEnable() {
  _has = false;
  _turned = false;
}

void FaceMotion::LateUpdate() {
  fc::Transform& t = transform();
  fc::Vec3 p = t.position();
  if (_has) {
    fc::Vec3 d = p - _last;
    float len = glm::length(d);
    // A shot flying on (nearly) the heading it was last turned to, with its parent unturned,
    // keeps its rotation: the turn it would get is a fraction of a degree no one can see, and
    // the error never grows past it because the next turn is measured from the last one made.
    bool sameHeading = len > 1e-5f && _turned && glm::dot(d / len, _heading) > kSameHeadingCos &&
                       t.rotation() == _rotation;
    if (len > 1e-5f && !sameHeading) {
      _heading = d / len;
      t.SetRotation(fc::LookRotation(d));
      _rotation = t.rotation();
      _turned = true;
    }
  }
  _last = p;
  _has = true;
}

void SpinBob::LateUpdate() {
  _time += fc::Time::deltaTime();
  transform().SetLocalEulerAngles({0.f, degreesPerSecond * _time, 0.f});
  transform().SetLocalPosition({0.f, bob * std::sin(_time * 2.4f), 0.f});
}

}  // namespace game::art
