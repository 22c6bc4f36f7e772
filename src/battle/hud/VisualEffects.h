// Small reusable motions of interface elements: a pulse, a ping-pong scale, an endless turn,
// self-removal on play, and particles that return to their pool when they stop.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace game {

class PulseEffect : public fc::Component {
 public:
  float scaleAmount = 0.1f;
  float speed = 2.f;
  float delay = 0.f;
  bool ignoreTimeScale = false;

 protected:
  void Start() override;
  void OnDestroy() override;
};

class PingPongEffect : public fc::Component {
 public:
  float scaleAmount = 0.1f;
  float speed = 2.f;

 protected:
  void Start() override;
  void OnDestroy() override;
};

class RotateLoop : public fc::Component {
 public:
  float rotateSpeed = -200.f;

 protected:
  void Update() override;
};

class AutoDisableOnPlay : public fc::Component {
 public:
  bool IsDestroy = false;

 protected:
  void Start() override;
};

class DisposableParticle : public fc::Component {
 protected:
  void Update() override;
};

}  // namespace game
