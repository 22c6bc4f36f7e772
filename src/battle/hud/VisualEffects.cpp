/*
 * Two of these components hand their motion to the tween manager and the rest act directly. The
 * scale effects read the object's scale once in Start, build an endless tween around it and kill
 * the object's tweens in OnDestroy, because a loop without end would otherwise outlive its target.
 */
#include "src/battle/hud/VisualEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"

namespace game {

// With speed 2 and scaleAmount 0.1, a scale of 1 grows to 1.1 in 0.5 s and shrinks back in another
// 0.5 s. The delay is part of the sequence, so it is waited out again on each loop.
void PulseEffect::Start() {
  // A zero speed would make an endless loop of zero-length steps: it counts as 1 per second.
  const float step = speed > 0.f ? 1.f / speed : 1.f;
  const fc::Vec3 base = transform().localScale();
  const fc::Vec3 big{base.x * (1.f + scaleAmount), base.y * (1.f + scaleAmount), base.z};
  auto sq = fc::Sequence();
  sq->SetTarget(gameObject());
  sq->AppendInterval(delay);
  sq->Append(fc::Scale(gameObject(), big, step)->Ptr());
  sq->Append(fc::Scale(gameObject(), base, step)->Ptr());
  sq->SetLoops(-1, fc::LoopType::Restart);
  sq->SetUnscaled(ignoreTimeScale);
}

void PulseEffect::OnDestroy() { fc::KillTweensOf(gameObject()); }

void PingPongEffect::Start() {
  const float step = speed > 0.f ? 1.f / speed : 1.f;
  const fc::Vec3 base = transform().localScale();
  // The amount is added here, not multiplied as in PulseEffect: a scale of 2 with 0.1 reaches 2.1,
  // not 2.2.
  fc::Scale(gameObject(), base + fc::Vec3(scaleAmount, scaleAmount, 0.f), step)
      ->SetLoops(-1, fc::LoopType::Yoyo);
}

void PingPongEffect::OnDestroy() { fc::KillTweensOf(gameObject()); }

void RotateLoop::Update() {
  // Scaling by the frame time keeps the turn rate the same at any frame rate.
  const fc::Quat turn = fc::Euler(0.f, 0.f, rotateSpeed * fc::Time::deltaTime());
  transform().SetLocalRotation(transform().localRotation() * turn);
}

void AutoDisableOnPlay::Start() {
  gameObject()->SetActive(false);
  if (IsDestroy) fc::GameObject::Destroy(gameObject());
}

void DisposableParticle::Update() {
  auto* particles = gameObject()->GetComponent<fc::ParticleSystem>();
  if (particles && !particles->IsAlive()) fc::ObjectPool::Instance().Despawn(gameObject());
}

}  // namespace game
