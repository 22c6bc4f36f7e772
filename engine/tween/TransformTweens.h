// Tweens of a GameObject's transform: moves, scales, rotations, punches, shakes and paths. Each
// one's target is the object, so KillTweensOf(object) stops it and destroying the object ends it.
// A null object is logged and gives a tween that does nothing.
#pragma once

#include <vector>

#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace fc {

class GameObject;

// World position, or local position (relative to the parent).
TweenPtr Move(GameObject* object, Vec3 to, float duration);
TweenPtr LocalMove(GameObject* object, Vec3 to, float duration);
TweenPtr MoveX(GameObject* object, float to, float duration);
TweenPtr MoveY(GameObject* object, float to, float duration);
TweenPtr MoveZ(GameObject* object, float to, float duration);
TweenPtr LocalMoveX(GameObject* object, float to, float duration);
TweenPtr LocalMoveY(GameObject* object, float to, float duration);
TweenPtr LocalMoveZ(GameObject* object, float to, float duration);

// Local scale; a single number scales all three axes alike.
TweenPtr Scale(GameObject* object, Vec3 to, float duration);
TweenPtr Scale(GameObject* object, float to, float duration);

enum class RotateMode {
  Shortest,   // the shortest arc to the end rotation (whole turns are no turn)
  Beyond360,  // the Euler angles run as numbers, so 360 about an axis is a full spin
};
// World or local rotation to the Euler angles `euler` (degrees).
TweenPtr Rotate(GameObject* object, Vec3 euler, float duration,
                RotateMode mode = RotateMode::Shortest);
TweenPtr LocalRotate(GameObject* object, Vec3 euler, float duration,
                     RotateMode mode = RotateMode::Shortest);

// A punch swings the local position (or scale) out by `punch` and back, `vibrato` times, dying
// down to end exactly on the start value. `elasticity` (0..1) is how far each swing goes back
// past the start, as a share of the swing out: 0 never passes it, 1 swings as far back as out.
// The offset at progress t is punch × (1 − t) × sin(2π · vibrato · t), its negative half-waves
// scaled by the elasticity.
TweenPtr PunchPosition(GameObject* object, Vec3 punch, float duration, int vibrato = 10,
                       float elasticity = 1.f);
TweenPtr PunchScale(GameObject* object, Vec3 punch, float duration, int vibrato = 10,
                    float elasticity = 1.f);

// Shakes the local position among `vibrato` random offsets within `strength` (per axis) drawn
// from fc::Random when the shake starts, so a seeded run shakes the same way; it fades out (unless
// told not to) and ends exactly on the start position.
TweenPtr ShakePosition(GameObject* object, float duration, Vec3 strength, int vibrato = 10,
                       bool fadeOut = true);

// Moves from the current position through `points` in straight lines at an even speed (the ease
// applies to the distance along the whole path). World positions, or local ones with `local`.
TweenPtr MovePath(GameObject* object, std::vector<Vec3> points, float duration, bool local = false);

}  // namespace fc
