// Procedural animation of a unit's model: it pops in when it appears, bobs (beasts) or sways
// (humans) when idle, hops and leans while walking, lunges or draws to attack, flashes white and
// shakes when hit, hops when it wins, and falls over and fades when it dies. Lives on the model
// child and moves only that child, so the unit's own transform stays the game's.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "src/combat/Team.h"

namespace fc {
class Animator;
class MeshRenderer;
}  // namespace fc

namespace game {
class Unit;
}

namespace game::art {

class UnitPose : public fc::Component {
 public:
  UnitPose() { MarkVisualOnly(); }
  enum class Style { Beast, Human, Boss };
  Style style = Style::Beast;
  fc::Vec3 baseScale{1.f};     // the model's scale at rest (a boss's size)
  fc::Vec3 baseEmission{0.f};  // the glow it keeps when not flashing
  fc::MeshRenderer* body = nullptr;

  // Seconds of the pop and of the hit flash.
  static constexpr float kPopTime = 0.35f;
  static constexpr float kFlashTime = 0.16f;

  // What the pose is showing now, for tests and tools.
  float popProgress() const { return _pop; }
  float flash() const { return _flash; }
  float fade() const { return _fade; }

  // Poses the model `dt` seconds on (LateUpdate does this with the frame's game time).
  void Advance(float dt);

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Bind();

  fc::Ref<Unit> _unit;
  fc::Animator* _animator = nullptr;
  bool _bound = false;
  float _time = 0.f;
  float _phase = 0.f;  // so neighbours do not bob in step
  float _pop = 0.f;    // 0 → 1 over kPopTime after appearing
  float _flash = 0.f;  // 1 at a hit, falling to 0
  float _fade = 1.f;   // 1 alive, falling to 0 after death
  int _lastHealth = -1;
};

// The team ring under a unit: shows the ring of the unit's current team (the team is set after
// the unit is built) and fades out with the dead.
// The team's marks under and beside a unit: the ring (blue or red), and for enemies a pennant
// beside the ring, hidden when the unit dies.
class TeamMark : public fc::Component {
 public:
  TeamMark() { MarkVisualOnly(); }
  fc::MeshRenderer* ring = nullptr;
  fc::MeshRenderer* banner = nullptr;  // shown for enemies only
  // The team shown for an object without a Unit (a gallery figure).
  Team defaultTeam = Team::Player;

 protected:
  void LateUpdate() override;

 private:
  fc::Ref<Unit> _unit;
  bool _bound = false;
  int _team = -1;
};

// Turns its object to face the way it moves (a shot flying at its target).
class FaceMotion : public fc::Component {
 public:
  FaceMotion() { MarkVisualOnly(); }

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  // cos 0.25°: headings closer than this count as the same.
  static constexpr float kSameHeadingCos = 0.99999048f;

  fc::Vec3 _last{0.f};
  bool _has = false;
  fc::Vec3 _heading{0.f};                  // the direction of the last turn made
  fc::Quat _rotation{1.f, 0.f, 0.f, 0.f};  // the world rotation that turn gave
  bool _turned = false;
};

// Spins its object about Y and bobs it gently (a gem or coin lying in the world).
class SpinBob : public fc::Component {
 public:
  SpinBob() { MarkVisualOnly(); }
  float degreesPerSecond = 90.f;
  float bob = 0.08f;

 protected:
  void LateUpdate() override;

 private:
  float _time = 0.f;
};

}  // namespace game::art
