// Position, rotation and scale of a GameObject relative to its parent, and their world values.
// The world values are cached: a change of a local value (or of the parent) marks the transform
// and its descendants stale, and the next read computes them once from the parent's cache.
#pragma once

#include <cstdint>

#include "engine/math/Math.h"

namespace fc {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const { return parent_; }

  Vec3 localPosition() const { return localPosition_; }
  // Setting the value a transform already has changes nothing: its world values (and what
  // readers derived from them) stay as they are.
  void SetLocalPosition(Vec3 p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    CountMove();
    // Up to date under a parent whose world values are the identity (or under none): the world
    // position is the local one, written at once instead of at the next read.
    if (!stale_ && (!parent_ || parent_->world_.identity)) {
      MovedInPlace();
      return;
    }
    // A move alone leaves the rotation and scale columns as they are: the refresh redoes only
    // the position, unless something else changed since the last one.
    const bool moveOnly = !stale_ || moveOnly_;
    MarkStale();
    moveOnly_ = moveOnly;
  }
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) {
    q = glm::normalize(q);
    if (q == localRotation_) return;
    localRotation_ = q;
    MarkStale();
  }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    MarkStale();
  }
  Vec3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Euler(e.x, e.y, e.z)); }

  Vec3 position() const { return World().position; }
  // A root's world position is its local one: set without a call.
  void SetPosition(Vec3 world) {
    if (!parent_)
      SetLocalPosition(world);
    else
      SetPositionUnderParent(world);
  }
  Quat rotation() const { return World().rotation; }
  void SetRotation(Quat world);
  Vec3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetEulerAngles(Vec3 e) { SetRotation(Euler(e.x, e.y, e.z)); }
  Vec3 lossyScale() const { return World().scale; }

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  // Turns so that forward points at `target` (world space).
  void LookAt(Vec3 target, Vec3 worldUp = kUp);
  void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }

  Mat4 localToWorld() const { return World().matrix; }
  Mat4 worldToLocal() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }

  // Changes each time the world values change (its own or a parent's), so a reader can keep
  // what it derived from them until then.
  uint32_t version() const { return version_; }
  // Changes each time the world rotation, scale and the matrix's other columns are computed
  // again; a refresh that only moves the transform leaves them, and this, as they were.
  uint32_t turns() const {
    World();
    return turns_;
  }

  // A transform that counts its moves adds one to movesCounted() (of its thread) whenever its
  // world position may change: its own position, a change of a parent, a new parent; not its own
  // rotation or scale. A reader of many such positions reads them all (which refreshes them and
  // their parents), notes the count, and may keep what it derived while the count stands.
  void CountMoves() { countsMoves_ = true; }
  static uint64_t movesCounted() { return movesCounted_; }

 private:
  friend class GameObject;

  struct WorldValues {
    Mat4 matrix{1.f};
    Mat4 inverse{1.f};
    Vec3 position{0.f};
    Quat rotation = QuatIdentity();
    Vec3 scale{1.f};
    // The world values are the identity (a root, or a child of one, with no offset of its own):
    // children then take their local values as they are.
    bool identity = true;
  };
  const WorldValues& World() const {
    if (stale_) Refresh();
    return world_;
  }
  void SetPositionUnderParent(Vec3 world);
  void Refresh() const;
  void RefreshPosition() const;
  // This transform and every descendant must compute their world values again. A stale
  // transform's descendants are all stale already (a read refreshes the ancestors first), so the
  // walk stops there.
  void MarkStale() {
    moveOnly_ = false;
    if (!stale_) MarkSubtreeStale();
  }
  void MarkSubtreeStale();
  // The descendants' world values follow from this one's: they are stale (and counted as moved).
  void MarkChildrenStale();
  // The local position changed while the world values were up to date and equal to the local ones
  // but for the position: they take it as the refresh would.
  void MovedInPlace();
  void CountMove() {
    if (countsMoves_) ++movesCounted_;
  }

  GameObject* owner_;
  Transform* parent_ = nullptr;  // the parent object's transform, kept by GameObject
  mutable WorldValues world_;
  mutable bool stale_ = true;
  mutable bool inverseStale_ = true;
  // Stale because of its own local position alone: its ancestors' world values and its own
  // rotation and scale are those of the last refresh.
  mutable bool moveOnly_ = false;
  uint32_t version_ = 0;
  bool countsMoves_ = false;
  // Whether a child may have world values up to date: one refreshed since this one last marked
  // its children stale. Without, marking them has nothing to do, and no count to make either: a
  // reader noted the count only after a read, which refreshed the child.
  mutable bool freshChildren_ = false;
  static inline thread_local uint64_t movesCounted_ = 0;
  mutable uint32_t turns_ = 0;
  Vec3 localPosition_{0.f};
  Quat localRotation_ = QuatIdentity();
  Vec3 localScale_{1.f};
};

}  // namespace fc
