// Vector and quaternion aliases over glm, and the few helpers the game needs.
#pragma once

#define GLM_ENABLE_EXPERIMENTAL
#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace fc {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// The engine's axes: +Y up, +Z forward, +X right (left-handed, as scene editors show them).
inline constexpr Vec3 kUp{0.f, 1.f, 0.f};
inline constexpr Vec3 kForward{0.f, 0.f, 1.f};
inline constexpr Vec3 kRight{1.f, 0.f, 0.f};

inline Quat QuatIdentity() { return Quat(1.f, 0.f, 0.f, 0.f); }

// A rotation whose forward (+Z) points along `forward` with `up` as close to up as it can be.
// A zero forward gives the identity, as a look along nothing has no direction.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
// A turn about the up axis alone that looks along `forward`, whose y is 0 and length not: what
// LookRotation gives for it, to within rounding and with the same sign (the larger of its two
// parts positive), from a half-angle instead of a matrix.
Quat LevelLookRotation(Vec3 forward);

// Rotation from Euler angles in degrees, applied Z, then X, then Y (the editor's convention).
Quat Euler(float xDeg, float yDeg, float zDeg);
Vec3 EulerAngles(const Quat& q);  // degrees in [0, 360)

// Rotates `from` towards `to` by at most `maxDegrees`.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float AngleBetween(const Quat& a, const Quat& b);  // degrees

inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Goes 0 → length → 0 as t grows, repeating.
float PingPong(float t, float length);
float Repeat(float t, float length);
inline float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }
inline Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
  Vec3 d = target - current;
  float len = glm::length(d);
  if (len <= maxDistance || len < 1e-9f) return target;
  return current + d / len * maxDistance;
}

}  // namespace fc
