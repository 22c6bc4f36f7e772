#include "engine/nav/OpenFieldCrowd.h"

#include <DetourNavMesh.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "engine/nav/NavMesh.h"

namespace fc {

namespace {

using V2 = glm::vec2;

float Cross(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }

float LoopArea(const std::vector<V2>& loop) {
  float sum = 0.f;
  for (size_t i = 0; i < loop.size(); ++i) sum += Cross(loop[i], loop[(i + 1) % loop.size()]);
  return sum * 0.5f;
}

V2 Rotate(V2 v, V2 turn) { return {v.x * turn.x - v.y * turn.y, v.x * turn.y + v.y * turn.x}; }

// The steering of Detour's crowd, with its weights: separation from agents within twelve radii,
// and the penalties of a sampled velocity (leaving the desired one, changing the current one,
// and a soon collision within the time horizon).
constexpr float kQueryRangeRadii = 12.f;
constexpr float kSeparationWeight = 2.f;
constexpr float kWeightDesired = 2.f;
constexpr float kWeightCurrent = 0.75f;
constexpr float kWeightImpact = 2.5f;
constexpr float kHorizon = 2.5f;  // seconds
constexpr float kResolveFactor = 0.7f;
constexpr int kResolveIterations = 4;
// kWeightImpact / (0.1 + impact / kHorizon) at impact = kHorizon, rounded as the sum is: every
// impact within the horizon costs at least this.
constexpr float kLeastImpactPenalty = kWeightImpact / (0.1f + kHorizon / kHorizon);

// The velocities sampled around the desired one: turned by 0, ±22.5°, ±45°, ±67.5° and ±90° at
// full and half speed, and standing still. The right turn comes first, so two agents meeting
// head on, scoring their choices alike, both pass on their right.
struct Candidate {
  V2 turn;
  float scale;
  // |turn · scale - 1| (as complex numbers), a hair less: how far the candidate strays from the
  // desired velocity, as a share of its speed. The candidate's own sums round by a few parts in
  // ten million; the hair is a part in ten thousand, so this is always less than theirs.
  float strays;
};
const std::array<Candidate, 19>& Candidates() {
  static const std::array<Candidate, 19> all = [] {
    std::array<Candidate, 19> c{};
    int n = 0;
    auto candidate = [](V2 turn, float scale) {
      const double x = double(turn.x) * scale - 1.0, y = double(turn.y) * scale;
      return Candidate{turn, scale, static_cast<float>(std::sqrt(x * x + y * y) * (1.0 - 1e-4))};
    };
    for (float scale : {1.f, 0.5f})
      for (float deg : {0.f, -22.5f, 22.5f, -45.f, 45.f, -67.5f, 67.5f, -90.f, 90.f}) {
        float r = glm::radians(deg);
        c[n++] = candidate({std::cos(r), std::sin(r)}, scale);
      }
    c[n] = candidate({1.f, 0.f}, 0.f);
    return c;
  }();
  return all;
}

}  // namespace

std::optional<OpenRegion> OpenRegion::Of(const NavMesh& navMesh) {
  const dtNavMesh* mesh = navMesh.detour();
  if (!mesh) return std::nullopt;
  const dtMeshTile* only = nullptr;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh->getTile(i);
    if (!tile || !tile->header) continue;
    if (only) return std::nullopt;  // several tiles
    only = tile;
  }
  if (!only || only->header->offMeshConCount > 0 || only->header->polyCount == 0)
    return std::nullopt;
  const dtMeshHeader& h = *only->header;

  // Flat: every vertex, the detail mesh's too, at one height.
  const float tolerance = std::max(navMesh.settings().cellHeight, 1e-3f);
  const float height = only->verts[1];
  for (int i = 0; i < h.vertCount; ++i)
    if (std::abs(only->verts[i * 3 + 1] - height) > tolerance) return std::nullopt;
  for (int i = 0; i < h.detailVertCount; ++i)
    if (std::abs(only->detailVerts[i * 3 + 1] - height) > tolerance) return std::nullopt;

  // The edges without a neighbour polygon are the outline: they must form one loop.
  auto vertex = [&](int i) { return V2{only->verts[i * 3], only->verts[i * 3 + 2]}; };
  std::map<int, int> next;
  float polygonArea = 0.f;
  size_t outline = 0;
  for (int p = 0; p < h.polyCount; ++p) {
    const dtPoly& poly = only->polys[p];
    if (poly.getType() != DT_POLYTYPE_GROUND) return std::nullopt;
    std::vector<V2> corners;
    for (int k = 0; k < poly.vertCount; ++k) {
      corners.push_back(vertex(poly.verts[k]));
      if (poly.neis[k] & DT_EXT_LINK) return std::nullopt;
      if (poly.neis[k] != 0) continue;
      if (!next.emplace(poly.verts[k], poly.verts[(k + 1) % poly.vertCount]).second)
        return std::nullopt;  // the outline touches itself
      ++outline;
    }
    polygonArea += LoopArea(corners);
  }
  if (next.empty()) return std::nullopt;
  std::vector<V2> loop;
  int at = next.begin()->first;
  for (size_t i = 0; i < outline; ++i) {
    loop.push_back(vertex(at));
    auto it = next.find(at);
    if (it == next.end()) return std::nullopt;
    at = it->second;
    if (at == next.begin()->first && i + 1 < outline) return std::nullopt;  // a second loop: holes
  }
  if (at != next.begin()->first) return std::nullopt;

  // Counter-clockwise, without points on a straight run, turning one way only.
  float area = LoopArea(loop);
  if (area < 0.f) std::reverse(loop.begin(), loop.end());
  area = std::abs(area);
  if (!(area > 0.f) || std::abs(area - std::abs(polygonArea)) > area * 1e-3f) return std::nullopt;
  OpenRegion region;
  region.height = height;
  const float straight = 1e-4f * area;
  for (size_t i = 0; i < loop.size(); ++i) {
    V2 prev = loop[(i + loop.size() - 1) % loop.size()], here = loop[i],
       after = loop[(i + 1) % loop.size()];
    float turn = Cross(here - prev, after - here);
    if (turn < -straight) return std::nullopt;  // a dent: not convex
    if (turn > straight) region.corners.push_back(here);
  }
  if (region.corners.size() < 3) return std::nullopt;
  region.FindInnerBox();
  return region;
}

void OpenRegion::FindInnerBox() {
  innerMin_ = V2(1.f);
  innerMax_ = V2(0.f);
  if (corners.size() < 3) return;
  V2 lo = corners[0], hi = corners[0];
  for (V2 c : corners) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  // The bounding box drawn in by a thousandth of the region's size: a region that is an upright
  // rectangle (a walled field) has it inside, with every corner that far from every edge. A point
  // in the box is then inside by far more than a cross product's rounding, and Nearest's own
  // test would find it inside too. Other shapes, whose bounding box sticks out, have no box.
  const float margin = 1e-3f * std::max(hi.x - lo.x, hi.y - lo.y);
  lo += margin;
  hi -= margin;
  if (!(lo.x < hi.x && lo.y < hi.y)) return;
  for (size_t i = 0; i < corners.size(); ++i) {
    V2 a = corners[i], edge = corners[(i + 1) % corners.size()] - a;
    const float least = margin * 0.5f * glm::length(edge);
    for (V2 c : {lo, V2(hi.x, lo.y), hi, V2(lo.x, hi.y)})
      if (!(Cross(edge, c - a) >= least)) return;
  }
  innerMin_ = lo;
  innerMax_ = hi;
}

V2 OpenRegion::Nearest(V2 p) const {
  if (p.x > innerMin_.x && p.x < innerMax_.x && p.y > innerMin_.y && p.y < innerMax_.y) return p;
  bool inside = true;
  for (size_t i = 0; i < corners.size() && inside; ++i)
    inside = Cross(corners[(i + 1) % corners.size()] - corners[i], p - corners[i]) >= 0.f;
  if (inside) return p;
  V2 best = corners[0];
  float bestSq = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < corners.size(); ++i) {
    V2 a = corners[i], ab = corners[(i + 1) % corners.size()] - a;
    float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
    V2 q = a + ab * t;
    float d = glm::dot(p - q, p - q);
    if (d < bestSq) {
      bestSq = d;
      best = q;
    }
  }
  return best;
}

OpenFieldCrowd::OpenFieldCrowd(OpenRegion region, int capacity, Vec3 placementExtents)
    : region_(std::move(region)), placement_(placementExtents), capacity_(std::max(capacity, 0)) {
  const auto n = static_cast<size_t>(capacity_);
  agents_.reserve(n);
  active_.reserve(n);
  body_.reserve(n);
  around_.reserve(n);
  push_.reserve(n);
}

bool OpenFieldCrowd::OnRegion(Vec3 p, Vec3 extents, V2* nearest) const {
  // Detour's nearest-point search looks in a box around the point.
  V2 q = region_.Nearest({p.x, p.z});
  if (!(std::abs(q.x - p.x) <= extents.x && std::abs(q.y - p.z) <= extents.z &&
        std::abs(region_.height - p.y) <= extents.y))
    return false;
  *nearest = q;
  return true;
}

int OpenFieldCrowd::Add(Vec3 position, AddFailure* why) {
  int index = 0;
  while (index < static_cast<int>(agents_.size()) && agents_[index].active) ++index;
  if (index == capacity_) {
    *why = AddFailure::Full;
    return -1;
  }
  V2 at;
  if (!OnRegion(position, placement_, &at)) {
    *why = AddFailure::OffMesh;
    return -1;
  }
  if (index == static_cast<int>(agents_.size())) agents_.emplace_back();
  Agent& a = agents_[index];
  a = Agent{};
  a.active = true;
  a.pos = at;
  active_.insert(std::lower_bound(active_.begin(), active_.end(), index), index);
  regrouped_ = true;
  return index;
}

void OpenFieldCrowd::Remove(int index) {
  agents_[index].active = false;
  std::erase(active_, index);
  regrouped_ = true;
}

bool OpenFieldCrowd::RequestTarget(int index, Vec3 target, Vec3 extents, Vec3* onMesh) {
  V2 at;
  if (!OnRegion(target, extents, &at)) return false;
  Agent& a = agents_[index];
  a.target = at;
  a.state = CrowdTarget::Requested;
  *onMesh = {at.x, region_.height, at.y};
  return true;
}

void OpenFieldCrowd::ResetTarget(int index) {
  Agent& a = agents_[index];
  a.state = CrowdTarget::None;
  a.desired = V2(0.f);
}

void OpenFieldCrowd::Halt(int index) {
  Agent& a = agents_[index];
  a.vel = a.desired = V2(0.f);
}

V2 OpenFieldCrowd::Steer(const Agent& a) const {
  if (a.state != CrowdTarget::Valid) return V2(0.f);
  V2 d = a.target - a.pos;
  float dist = glm::length(d);
  if (dist < 1e-4f) return V2(0.f);
  // Slows down within two radii of the end.
  float slow = std::max(a.params.radius, 1e-3f) * 2.f;
  return d * (a.params.maxSpeed * std::min(dist, slow) / slow / dist);
}

void OpenFieldCrowd::FindNeighbours() {
  // Like Detour's crowd, an agent heeds only its kMaxNeighbours nearest within reach: in a
  // throng the ones behind them are screened by them. Each pair is measured once, for both
  // agents; each agent meets the others in the order of active_, so ties keep the first met.
  const size_t n = body_.size();
  around_.resize(n);
  for (size_t s = 0; s < n; ++s) {
    const float range = body_[s].radius * kQueryRangeRadii;
    around_[s].rangeSq = range * range;
    around_[s].count = 0;
    body_[s].close = false;
  }
  auto heed = [](Around& around, int slot, V2 rel, float distSq) {
    int& count = around.count;
    auto& list = around.list;
    if (count == kMaxNeighbours && distSq >= list[kMaxNeighbours - 1].distSq) return;
    // Insertion into the short list, nearest first; the farthest falls off a full one.
    int at = std::min(count, kMaxNeighbours - 1);
    if (count < kMaxNeighbours) ++count;
    while (at > 0 && list[at - 1].distSq > distSq) {
      list[at] = list[at - 1];
      --at;
    }
    list[at] = {slot, rel, distSq};
  };
  for (size_t s = 0; s < n; ++s) {
    Body& a = body_[s];
    Around& aroundA = around_[s];
    for (size_t t = s + 1; t < n; ++t) {
      Body& b = body_[t];
      const V2 d = b.pos - a.pos;
      const float dd = glm::dot(d, d);
      if (dd < aroundA.rangeSq) heed(aroundA, static_cast<int>(t), d, dd);
      if (dd < around_[t].rangeSq) heed(around_[t], static_cast<int>(s), -d, dd);
      const float reach = a.radius + b.radius + kAvoidanceGap;
      if (dd < reach * reach) a.close = b.close = true;
    }
  }
}

void OpenFieldCrowd::Choose(int slot) {
  Agent& a = agents_[active_[slot]];
  a.turn = {1.f, 0.f};
  a.scale = 1.f;
  float vmax = a.params.maxSpeed;
  if (!Avoiding(a, body_[static_cast<size_t>(slot)]) || !(vmax > 0.f) ||
      glm::dot(a.desired, a.desired) < 1e-8f)
    return;
  // The neighbours near enough to matter to any of the velocities tried.
  struct Near {
    V2 rel, vel;
    float reach, relSq;
  };
  std::array<Near, kMaxNeighbours> near;
  int nearCount = 0;
  const Around& around = around_[static_cast<size_t>(slot)];
  for (int n = 0; n < around.count; ++n) {
    const auto& [other, rel, relSq] = around.list[static_cast<size_t>(n)];
    const Agent& b = agents_[active_[static_cast<size_t>(other)]];
    float reach = a.params.radius + b.params.radius;
    if (relSq > (reach + kAvoidanceGap) * (reach + kAvoidanceGap)) continue;
    near[static_cast<size_t>(nearCount++)] = {rel, b.vel, reach, relSq};
  }
  // With nobody near, every velocity meets the same (no) impact and the desired one, which
  // strays from itself by nothing, scores best: the choice is the straight walk set above.
  if (nearCount == 0) return;
  // A candidate's penalty is the sum of its straying from the desired velocity, its change of
  // the current one and its impact's, each at least 0 and the impact's at least
  // kLeastImpactPenalty (no impact within the horizon). One whose sum cannot beat the best even
  // so is passed over as its parts are known: before its velocity is worked out, from the least
  // it can stray; then from its straying; then before its collision times. Each bound is at most
  // what the full sum would round to, so the choice is the one the full sums make.
  const float speed = glm::length(a.desired);
  float best = std::numeric_limits<float>::infinity();
  for (const Candidate& c : Candidates()) {
    if (!(kWeightDesired * c.strays * speed / vmax + kLeastImpactPenalty < best)) continue;
    V2 v = Rotate(a.desired, c.turn) * c.scale;
    const float strays = kWeightDesired * glm::length(v - a.desired);
    if (!(strays / vmax + kLeastImpactPenalty < best)) continue;
    float penalty = (strays + kWeightCurrent * glm::length(v - a.vel)) / vmax;
    if (!(penalty + kLeastImpactPenalty < best)) continue;
    float impact = kHorizon;
    for (int n = 0; n < nearCount; ++n) {
      const auto& [rel, bVel, reach, relSq] = near[static_cast<size_t>(n)];
      // Each side takes half the avoiding: the closing velocity is 2v - v_a - v_b.
      V2 closing = 2.f * v - a.vel - bVel;
      float along = glm::dot(rel, closing);
      float c2 = relSq - reach * reach;
      float t;
      if (c2 < 0.f) {
        if (along <= 0.f) continue;  // overlapping already, but parting
        t = 0.f;
      } else {
        float speedSq = glm::dot(closing, closing);
        float disc = along * along - speedSq * c2;
        if (speedSq < 1e-8f || along <= 0.f || disc < 0.f) continue;
        t = (along - std::sqrt(disc)) / speedSq;
      }
      impact = std::min(impact, t);
    }
    penalty += kWeightImpact / (0.1f + impact / kHorizon);
    if (penalty < best) {
      best = penalty;
      a.turn = c.turn;
      a.scale = c.scale;
    }
  }
}

void OpenFieldCrowd::ResolveOverlaps() {
  const size_t n = body_.size();
  float farthestMove = 0.f, widest = 0.f;
  for (const Body& b : body_) {
    farthestMove = std::max(farthestMove, b.moved);
    widest = std::max(widest, b.radius);
  }
  for (int iteration = 0; iteration < kResolveIterations; ++iteration) {
    // A round that finds no overlap moves nobody, and neither would the rounds after it.
    bool overlap = false;
    push_.assign(n, V2(0.f));
    for (size_t s = 0; s < n; ++s) {
      const Body& a = body_[s];
      const Around& around = around_[s];
      // In the first round an agent whose nearest neighbour stood farther off than the two can
      // have closed in this step, with a millimetre to spare over any rounding, overlaps nobody:
      // its sums are skipped, with the result they would give.
      if (iteration == 0 && around.count > 0 &&
          std::sqrt(around.list[0].distSq) - a.moved - farthestMove - a.radius - widest > 1e-3f)
        continue;
      V2 disp(0.f);
      float w = 0.f;
      for (int k = 0; k < around.count; ++k) {
        const int t = around.list[static_cast<size_t>(k)].slot;
        const Body& b = body_[static_cast<size_t>(t)];
        V2 diff = a.pos - b.pos;
        float reach = a.radius + b.radius;
        float distSq = glm::dot(diff, diff);
        if (distSq > reach * reach) continue;
        float dist = std::sqrt(distSq);
        float pen;
        if (dist < 1e-4f) {
          // On top of each other: apart sideways of the way it is headed, each its own side.
          const V2 desired = agents_[active_[s]].desired;
          V2 side = glm::dot(desired, desired) > 1e-8f ? V2(-desired.y, desired.x) : V2(0.f, 1.f);
          diff = static_cast<int>(s) > t ? side : -side;
          pen = 0.01f;
        } else {
          pen = (reach - dist) * 0.5f * kResolveFactor / dist;
        }
        disp += diff * pen;
        w += 1.f;
      }
      if (w > 0.f) {
        push_[s] = disp / w;
        overlap = true;
      }
    }
    if (!overlap) break;
    for (size_t s = 0; s < n; ++s) body_[s].pos += push_[s];
  }
}

void OpenFieldCrowd::Update(float dt) {
  if (active_.empty()) return;
  body_.resize(active_.size());
  for (size_t s = 0; s < active_.size(); ++s) {
    Agent& a = agents_[active_[s]];
    if (a.state == CrowdTarget::Requested) a.state = CrowdTarget::Valid;
    body_[s].pos = a.pos;
    body_[s].radius = a.params.radius;
  }
  sinceRound_ += dt;
  roundClock_ -= dt;
  const bool round = roundClock_ <= 0.f || regrouped_;
  while (roundClock_ <= 0.f) roundClock_ += 1.f / kRoundRate;
  if (round) {
    Round(sinceRound_);
    sinceRound_ = 0.f;
    regrouped_ = false;
  }
  // Every step walks each agent on at its velocity; one faster than it may go now (braking, or
  // told to stop) slows down at once, as fast as its acceleration allows.
  for (size_t slot = 0; slot < active_.size(); ++slot) {
    Agent& a = agents_[active_[slot]];
    const float cap = a.params.maxSpeed;
    float speed = glm::length(a.vel);
    if (speed > cap) {
      const float slowed = std::max(cap, speed - a.params.maxAcceleration * dt);
      a.vel *= slowed / speed;
      speed = slowed;
    }
    body_[slot].moved = 0.f;
    if (speed > 1e-4f) {
      body_[slot].pos += a.vel * dt;
      body_[slot].moved = speed * dt;
    } else {
      a.vel = V2(0.f);
    }
  }
  ResolveOverlaps();
  for (size_t slot = 0; slot < active_.size(); ++slot)
    agents_[active_[slot]].pos = region_.Nearest(body_[slot].pos);
}

void OpenFieldCrowd::Round(float span) {
  FindNeighbours();

  // The desired velocity: straight at the target, pushed off the agents around.
  for (size_t slot = 0; slot < active_.size(); ++slot) {
    Agent& a = agents_[active_[slot]];
    if (a.state != CrowdTarget::Valid) {
      a.desired = V2(0.f);
      continue;
    }
    V2 desired = Steer(a);
    float range = a.params.radius * kQueryRangeRadii;
    V2 disp(0.f);
    float w = 0.f;
    const Around& around = around_[slot];
    for (int n = 0; n < around.count; ++n) {
      // The neighbour's offset negated is the agent's from it, to the bit.
      const V2 diff = -around.list[static_cast<size_t>(n)].rel;
      const float distSq = around.list[static_cast<size_t>(n)].distSq;
      if (distSq < 1e-5f || distSq > range * range) continue;
      float dist = std::sqrt(distSq);
      disp += diff * (kSeparationWeight * (1.f - distSq / (range * range)) / dist);
      w += 1.f;
    }
    if (w > 0.f) {
      desired += disp / w;
      float speedSq = glm::dot(desired, desired);
      float maxSq = a.params.maxSpeed * a.params.maxSpeed;
      if (speedSq > maxSq) desired *= maxSq / speedSq;
    }
    a.desired = desired;
  }

  // Each velocity turns towards the chosen one as far as the time since the last round lets it.
  for (size_t slot = 0; slot < active_.size(); ++slot) {
    Choose(static_cast<int>(slot));
    Agent& a = agents_[active_[slot]];
    V2 wanted = Avoiding(a, body_[slot]) ? Rotate(a.desired, a.turn) * a.scale : a.desired;
    V2 dv = wanted - a.vel;
    float ds = glm::length(dv), maxDelta = a.params.maxAcceleration * span;
    if (ds > maxDelta) dv *= maxDelta / ds;
    a.vel += dv;
  }
}

}  // namespace fc
