/*
 * Exact geometry behind the overlap and ray queries: capsules and oriented boxes are tested in
 * pairs or against a ray, with no state kept between calls. A capsule is treated as its core
 * segment a-b plus a radius, so its overlaps become squared-distance comparisons, while two boxes
 * go through a separating-axis test. Overlap tests widen the reach by kContactSlop, but ray tests
 * use the true surface. Ray directions must be unit length for the returned distances to be right.
 */
#include "engine/physics/Shape.h"

#include <limits>

namespace fc {

namespace {

float PointSegmentDistanceSq(Vec3 p, Vec3 a, Vec3 b) {
  Vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  float t = len2 > 0.f ? Clamp01(glm::dot(p - a, ab) / len2) : 0.f;
  Vec3 d = p - (a + ab * t);
  return glm::dot(d, d);
}

// Tests the capsule a-b of radius r. Its radius, the slop and any radius of the other capsule are
// summed before squaring, so no square root is needed.
bool SegmentShapeOverlap(Vec3 a, Vec3 b, float r, const Shape& other) {
  float reach = r + kContactSlop;
  if (other.kind == ShapeKind::Capsule) {
    float sum = reach + other.radius;
    return SegmentSegmentDistanceSq(a, b, other.a, other.b) <= sum * sum;
  }
  // The distance is the least over the segment, so an end within reach settles it without the
  // search (a unit standing on the ground). The ends are placed as the search places them.
  const float reachSq = reach * reach;
  // Multiplying by 1 can round differently from using b itself. Matching the search's arithmetic
  // keeps this shortcut from accepting a searched segment that SegmentBoxDistanceSq would put out
  // of reach.
  if (PointBoxDistanceSq(a + (b - a) * 0.f, other) <= reachSq ||
      PointBoxDistanceSq(a + (b - a) * 1.f, other) <= reachSq)
    return true;
  return SegmentBoxDistanceSq(a, b, other) <= reachSq;
}

// Solves t² + 2·bq·t + cq = 0 for a unit d. From 5 units before the centre of a sphere of radius
// 1, bq = -5, cq = 24 and disc = 1, giving t = 4.
std::optional<float> RaySphere(Vec3 o, Vec3 d, Vec3 c, float r) {
  Vec3 m = o - c;
  float bq = glm::dot(m, d);
  float cq = glm::dot(m, m) - r * r;
  if (cq > 0.f && bq > 0.f) return std::nullopt;  // outside and pointing away
  float disc = bq * bq - cq;
  if (disc < 0.f) return std::nullopt;
  float t = -bq - std::sqrt(disc);
  // The near root is negative when the ray starts inside, so that counts as no hit.
  if (t < 0.f) return std::nullopt;
  return t;
}

// The side wall of the finite cylinder around a-b; the caps are left to the end spheres.
std::optional<float> RayCylinderSide(Vec3 o, Vec3 n, Vec3 a, Vec3 b, float r) {
  Vec3 d = b - a, m = o - a;
  float dd = glm::dot(d, d);
  if (dd <= 0.f) return std::nullopt;
  float md = glm::dot(m, d), nd = glm::dot(n, d), mn = glm::dot(m, n);
  // The quadratic is scaled by dd to avoid dividing early, which makes A the squared sine of the
  // angle to the axis times dd.
  float A = dd - nd * nd;                   // |n| = 1
  if (A < 1e-8f * dd) return std::nullopt;  // parallel to the axis: only the caps can be hit
  float B = dd * mn - nd * md;
  float C = dd * (glm::dot(m, m) - r * r) - md * md;
  float disc = B * B - A * C;
  if (disc < 0.f) return std::nullopt;
  float t = (-B - std::sqrt(disc)) / A;
  if (t < 0.f) return std::nullopt;
  // Position of the hit along the axis, 0 at a and 1 at b; beyond that range the infinite cylinder
  // was hit, not this wall.
  float s = (md + t * nd) / dd;
  if (s < 0.f || s > 1.f) return std::nullopt;
  return t;
}

}  // namespace

Bounds ShapeBounds(const Shape& s) {
  if (s.kind == ShapeKind::Capsule)
    return Bounds::FromMinMax(glm::min(s.a, s.b) - Vec3(s.radius),
                              glm::max(s.a, s.b) + Vec3(s.radius));
  // Extent along each world axis: the box's half extents projected by |axes|.
  Vec3 e{0.f};
  for (int i = 0; i < 3; ++i) e += glm::abs(s.axes[i]) * s.halfExtents[i];
  return Bounds(s.center, e * 2.f);
}

float SegmentSegmentDistanceSq(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
  // Closest points of two segments, clamping the parameters to [0, 1] (degenerate segments too).
  constexpr float kEps = 1e-12f;
  Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.f, t = 0.f;
  if (a <= kEps && e <= kEps) {
    Vec3 d = p1 - p2;
    return glm::dot(d, d);
  }
  if (a <= kEps) {
    t = Clamp01(f / e);
  } else {
    float c = glm::dot(d1, r);
    if (e <= kEps) {
      s = Clamp01(-c / a);
    } else {
      float b = glm::dot(d1, d2);
      float denom = a * e - b * b;
      // Parallel segments have no single closest pair, so s starts at 0 and t follows from it.
      s = denom > kEps ? Clamp01((b * f - c * e) / denom) : 0.f;
      t = (b * s + f) / e;
      // Clamping t moves the point on the second segment, so s must be projected again from that
      // end or the distance would come out too large.
      if (t < 0.f) {
        t = 0.f;
        s = Clamp01(-c / a);
      } else if (t > 1.f) {
        t = 1.f;
        s = Clamp01((b - c) / a);
      }
    }
  }
  Vec3 diff = (p1 + d1 * s) - (p2 + d2 * t);
  return glm::dot(diff, diff);
}

// The transpose acts as the inverse only because the axes are orthonormal. A point inside gives 0;
// local (3, 0.5, 2) against half extents of 1 leaves an excess of (2, 0, 1), so 5.
float PointBoxDistanceSq(Vec3 p, const Shape& box) {
  Vec3 local = glm::transpose(box.axes) * (p - box.center);
  Vec3 excess = glm::max(glm::abs(local) - box.halfExtents, Vec3(0.f));
  return glm::dot(excess, excess);
}

float SegmentBoxDistanceSq(Vec3 a, Vec3 b, const Shape& box) {
  if (glm::dot(b - a, b - a) <= 1e-12f) return PointBoxDistanceSq(a, box);
  // The distance from a point to a convex set is convex, and so is its restriction to a
  // segment: a golden-section search finds the minimum to well below the contact slop.
  auto f = [&](float t) { return PointBoxDistanceSq(a + (b - a) * t, box); };
  constexpr float kInvPhi = 0.6180339887f;
  float lo = 0.f, hi = 1.f;
  float m1 = hi - (hi - lo) * kInvPhi, m2 = lo + (hi - lo) * kInvPhi;
  float f1 = f(m1), f2 = f(m2);
  // About 34 steps shrink the interval to 1e-7; the cap ends the loop even if float rounding
  // stalls it sooner.
  for (int i = 0; i < 48 && hi - lo > 1e-7f; ++i) {
    // The golden ratio lets the surviving inner point serve again, so each step costs one new
    // evaluation.
    if (f1 <= f2) {
      hi = m2;
      m2 = m1;
      f2 = f1;
      m1 = hi - (hi - lo) * kInvPhi;
      f1 = f(m1);
    } else {
      lo = m1;
      m1 = m2;
      f1 = f2;
      m2 = lo + (hi - lo) * kInvPhi;
      f2 = f(m2);
    }
  }
  // The interval only closes in on an end without landing on it, so both ends are measured too.
  return std::min({f1, f2, f(lo), f(hi), f(0.f), f(1.f)});
}

bool BoxesOverlap(const Shape& x, const Shape& y) {
  // Separating-axis test over the 15 axes of two oriented boxes.
  constexpr float kParallel = 1e-6f;
  glm::mat3 R, AbsR;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(x.axes[i], y.axes[j]);
      // Near-parallel edges give a cross product close to zero, where rounding could fake a
      // separation; the small term tips such cases towards overlap.
      AbsR[i][j] = std::abs(R[i][j]) + kParallel;
    }
  Vec3 tw = y.center - x.center;
  Vec3 t{glm::dot(tw, x.axes[0]), glm::dot(tw, x.axes[1]), glm::dot(tw, x.axes[2])};
  const Vec3& ea = x.halfExtents;
  const Vec3& eb = y.halfExtents;
  const float slop = kContactSlop;
  for (int i = 0; i < 3; ++i) {
    float ra = ea[i];
    float rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
    if (std::abs(t[i]) > ra + rb + slop) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
    float rb = eb[j];
    if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb + slop) return false;
  }
  // Axes formed by crossing an edge of x with an edge of y. Each is perpendicular to both edges,
  // so only the other two extents of each box count.
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
      float rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
      float dist = std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]);
      if (dist > ra + rb + slop) return false;
    }
  }
  return true;
}

bool ShapesOverlap(const Shape& x, const Shape& y) {
  if (x.kind == ShapeKind::Capsule) return SegmentShapeOverlap(x.a, x.b, x.radius, y);
  if (y.kind == ShapeKind::Capsule) return SegmentShapeOverlap(y.a, y.b, y.radius, x);
  return BoxesOverlap(x, y);
}

std::optional<ShapeRayHit> RayShape(const Shape& s, Vec3 o, Vec3 d, float maxDistance) {
  if (s.kind == ShapeKind::Capsule) {
    // Needed before the end spheres are tried: a ray starting mid-capsule, outside both spheres,
    // would otherwise report entering one from within.
    if (PointSegmentDistanceSq(o, s.a, s.b) < s.radius * s.radius) return std::nullopt;
    float best = std::numeric_limits<float>::infinity();
    if (auto t = RaySphere(o, d, s.a, s.radius)) best = std::min(best, *t);
    if (s.b != s.a) {
      if (auto t = RaySphere(o, d, s.b, s.radius)) best = std::min(best, *t);
      if (auto t = RayCylinderSide(o, d, s.a, s.b, s.radius)) best = std::min(best, *t);
    }
    if (!(best <= maxDistance)) return std::nullopt;
    Vec3 p = o + d * best;
    Vec3 ab = s.b - s.a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0.f ? Clamp01(glm::dot(p - s.a, ab) / len2) : 0.f;
    // The normal points from the nearest point of the core segment to the hit, which suits the
    // wall and the caps alike.
    Vec3 n = p - (s.a + ab * t);
    float nl = glm::length(n);
    return ShapeRayHit{best, nl > 0.f ? n / nl : -d};
  }
  // Slabs in the box's own frame.
  glm::mat3 inv = glm::transpose(s.axes);
  Vec3 lo = inv * (o - s.center), ld = inv * d;
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  float enterSign = 0.f;
  for (int i = 0; i < 3; ++i) {
    float e = s.halfExtents[i];
    // A ray parallel to this pair of faces never crosses them, so it misses if it starts outside
    // them and is otherwise unconstrained by this axis.
    if (std::abs(ld[i]) < 1e-12f) {
      if (lo[i] < -e || lo[i] > e) return std::nullopt;
      continue;
    }
    float t1 = (-e - lo[i]) / ld[i], t2 = (e - lo[i]) / ld[i];
    float sign = -1.f;  // entering through the -e face
    if (t1 > t2) {
      std::swap(t1, t2);
      sign = 1.f;
    }
    // The ray is inside the box only once it has entered every slab, so the latest entry gives the
    // distance and the face. From local x = 3 heading along -x at half extent 1, the swap yields 2
    // and 4 with sign +1.
    if (t1 > tEnter) {
      tEnter = t1;
      enterAxis = i;
      enterSign = sign;
    }
    tExit = std::min(tExit, t2);
    if (tEnter > tExit) return std::nullopt;
  }
  // No axis is set for a zero direction, and a negative entry means the ray starts inside or the
  // box lies behind.
  if (enterAxis < 0 || tEnter < 0.f || tEnter > maxDistance) return std::nullopt;
  return ShapeRayHit{tEnter, s.axes[enterAxis] * enterSign};
}

}  // namespace fc
