// A crowd for a navigation mesh that is one open region: flat, convex and without holes, like a
// walled battlefield. Any straight line between two of its points stays on it, so a path is
// the line to the target, its length the distance, and staying on the mesh is a clamp into one
// polygon. Agents steer like Detour's crowd (straight steering that slows within two radii of
// the end, separation, velocity sampling around close agents, acceleration-limited velocity,
// overlaps pushed apart) at a fraction of its cost: the velocities are found at kRoundRate, and
// every step walks the agents on at theirs, pushes apart those that overlap and keeps them on
// the region.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/nav/Crowd.h"

namespace fc {

struct OpenRegion {
  std::vector<glm::vec2> corners;  // (x, z), counter-clockwise seen from above, no collinear runs
  float height = 0.f;

  // The region `mesh` covers, when it is a single flat convex polygon without holes.
  static std::optional<OpenRegion> Of(const NavMesh& mesh);
  // The point of the region nearest `p` (`p` itself inside).
  glm::vec2 Nearest(glm::vec2 p) const;
  // Notes a box well inside the corners, so that Nearest answers a point in it at once. Of()
  // calls it; call it again after changing the corners by hand.
  void FindInnerBox();

 private:
  // Strictly inside the region by a margin far above the rounding of Nearest's own test; empty
  // (min above max) when the region has no such box.
  glm::vec2 innerMin_{1.f}, innerMax_{0.f};
};

class OpenFieldCrowd final : public Crowd {
 public:
  // Velocities are chosen this many times a second of game time (and when agents join or
  // leave); every step in between walks the agents on at theirs.
  static constexpr float kRoundRate = 20.f;

  OpenFieldCrowd(OpenRegion region, int capacity, Vec3 placementExtents);

  int Add(Vec3 position, AddFailure* why) override;
  void Remove(int index) override;
  bool RequestTarget(int index, Vec3 target, Vec3 extents, Vec3* onMesh) override;
  void ResetTarget(int index) override;
  void Halt(int index) override;
  // An agent that starts avoiding walks straight on until the next round of choices.
  void SetParams(int index, const CrowdParams& params) override { agents_[index].params = params; }
  void Update(float dt) override;

  Vec3 Position(int index) const override {
    const Agent& a = agents_[index];
    return {a.pos.x, region_.height, a.pos.y};
  }
  Vec3 Velocity(int index) const override {
    const Agent& a = agents_[index];
    return {a.vel.x, 0.f, a.vel.y};
  }
  CrowdTarget Target(int index, bool* partial) const override {
    *partial = false;
    return agents_[index].state;
  }
  float PathLeft(int index) const override {
    const Agent& a = agents_[index];
    return glm::length(a.target - a.pos);
  }

 private:
  struct Agent {
    bool active = false;
    glm::vec2 pos{0.f}, vel{0.f}, desired{0.f};
    glm::vec2 target{0.f};
    CrowdTarget state = CrowdTarget::None;
    CrowdParams params;
    // The avoiding choice, relative to the desired velocity: a turn (cosine, sine) and a scale.
    glm::vec2 turn{1.f, 0.f};
    float scale = 1.f;
  };
  // Where an active agent is during a step, by its place in active_.
  struct Body {
    glm::vec2 pos;
    float radius;
    float moved;  // how far it walked this step
    bool close;   // another agent is within kAvoidanceGap of it
  };
  // One of the kMaxNeighbours nearest agents within an agent's reach, as seen from it.
  struct Neighbour {
    int slot;       // in active_
    glm::vec2 rel;  // its position less the agent's
    float distSq;
  };
  static constexpr int kMaxNeighbours = 6;
  struct Around {
    float rangeSq = 0.f;
    int count = 0;
    std::array<Neighbour, kMaxNeighbours> list;  // nearest first
  };
  bool OnRegion(Vec3 p, Vec3 extents, glm::vec2* nearest) const;
  // Steers around the others this step: allowed to, and one is close.
  static bool Avoiding(const Agent& a, const Body& b) { return a.params.avoid && b.close; }
  glm::vec2 Steer(const Agent& a) const;
  // Neighbours, desired and chosen velocities, and the velocities' change over `span` seconds.
  void Round(float span);
  void FindNeighbours();
  void Choose(int index);
  void ResolveOverlaps();

  OpenRegion region_;
  Vec3 placement_;
  int capacity_;
  std::vector<Agent> agents_;
  float roundClock_ = 0.f;
  float sinceRound_ = 0.f;   // game time since the last round
  bool regrouped_ = true;    // agents joined or left: their neighbour lists must be made again
  std::vector<int> active_;  // the indices of the active agents, in order
  // Scratch of Update, by place in active_: where each is, and its neighbours within reach.
  std::vector<Body> body_;
  std::vector<Around> around_;
  std::vector<glm::vec2> push_;
};

}  // namespace fc
