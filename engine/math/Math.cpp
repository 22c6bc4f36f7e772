#include "engine/math/Math.h"

namespace fc {

Quat LookRotation(Vec3 forward, Vec3 up) {
  float len = glm::length(forward);
  if (len < 1e-6f) return QuatIdentity();
  Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Looking straight up or down: pick any right axis perpendicular to forward.
    r = glm::cross(std::abs(f.x) < 0.9f ? kRight : kForward, f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Quat LevelLookRotation(Vec3 forward) {
  // Forward (a, 0, c) is (sin t, 0, cos t) for a turn by t: the quaternion is
  // (cos t/2, 0, sin t/2, 0), whose larger part comes from the half-angle formula and the other
  // from sin t = 2 sin t/2 cos t/2. Facing more forward than back, the cosine is the larger; the
  // choice is made from 1 + 2c against 1 - 2c, as the general path weighs them, so that facing
  // sideways both pick the same sign.
  const Vec3 f = glm::normalize(forward);
  const float a = f.x, c = f.z;
  if (!((1.f - c) - c > (c + 1.f) + c)) {
    const float w = std::sqrt(2.f * c + 2.f) * 0.5f;
    return Quat(w, 0.f, a * 0.5f / w, 0.f);
  }
  const float y = std::sqrt(2.f - 2.f * c) * 0.5f;
  return Quat(a * 0.5f / y, 0.f, y, 0.f);
}

Quat Euler(float xDeg, float yDeg, float zDeg) {
  Quat qx = glm::angleAxis(glm::radians(xDeg), kRight);
  Quat qy = glm::angleAxis(glm::radians(yDeg), kUp);
  Quat qz = glm::angleAxis(glm::radians(zDeg), kForward);
  return qy * qx * qz;
}

Vec3 EulerAngles(const Quat& q) {
  // Inverse of Euler(): y * x * z order.
  glm::mat3 m = glm::mat3_cast(q);
  float sx = -m[2][1];
  sx = Clamp(sx, -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  auto wrap = [](float rad) {
    float d = glm::degrees(rad);
    d = std::fmod(d, 360.f);
    if (d < 0) d += 360.f;
    return d;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

float AngleBetween(const Quat& a, const Quat& b) {
  float d = std::abs(glm::dot(a, b));
  d = std::min(d, 1.f);
  return glm::degrees(2.f * std::acos(d));
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  // AngleBetween, then glm::slerp(from, to, t) written out so that the two share their arc cosine
  // (slerp's cosine is the same |dot| whenever it takes the arc) and a whole turn (t = 1, the
  // usual case) takes one sine instead of three: sin(0 · θ) is 0 and sin(1 · θ) the divisor.
  // The values are slerp's, bit for bit.
  const float cosTheta = glm::dot(from, to);
  const float half = std::acos(std::min(std::abs(cosTheta), 1.f));
  const float angle = glm::degrees(2.f * half);
  if (angle < 1e-4f) return to;
  const float t = std::min(1.f, maxDegrees / angle);
  const Quat z = cosTheta < 0.f ? -to : to;
  if (std::abs(cosTheta) > 1.f - glm::epsilon<float>())
    return glm::normalize(Quat(glm::mix(from.w, z.w, t), glm::mix(from.x, z.x, t),
                               glm::mix(from.y, z.y, t), glm::mix(from.z, z.z, t)));
  const float whole = std::sin(half);
  const float kept = t == 1.f ? 0.f : std::sin((1.f - t) * half);
  const float moved = t == 1.f ? whole : std::sin(t * half);
  return glm::normalize((kept * from + moved * z) / whole);
}

float Repeat(float t, float length) {
  if (length <= 0.f) return 0.f;
  return Clamp(t - std::floor(t / length) * length, 0.f, length);
}

float PingPong(float t, float length) {
  t = Repeat(t, length * 2.f);
  return length - std::abs(t - length);
}

}  // namespace fc
