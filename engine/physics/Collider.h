// Collision volumes: a sphere, an oriented box or a capsule placed by the object's transform
// (position, rotation and scale). Enabled colliders on active objects take part in trigger
// contacts and ray casts; disabling the component takes the collider out.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Shape.h"

namespace fc {

class ITriggerListener;
class PhysicsWorld;

class Collider : public Component {
 public:
  ~Collider() override;

  // A trigger reports contacts and lets everything pass; two solid colliders report nothing.
  bool isTrigger = false;

  // The world-space axis-aligned box around the collider.
  Bounds bounds() const { return ShapeBounds(WorldShape()); }
  // The collider's volume in world space, from the transform as it is now.
  Shape WorldShape() const;
  // The same, kept from the last call while neither the transform nor the collider's own values
  // changed: a collider that stands still costs nothing to place, and one that only moved costs
  // a few additions. Always equal to WorldShape().
  const Shape& placedShape() const;
  // Whether the physics world currently counts this collider.
  bool registered() const { return world_ != nullptr; }

 protected:
  enum class Kind : uint8_t { Sphere, Box, Capsule };
  explicit Collider(Kind kind) : kind_(kind) {}
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  // The collider's own values that shape it (centre, sizes, axis) as they are stored: the
  // centre and sizes as floats, a capsule's axis as the bits of its int.
  using ShapeInputs = std::array<float, 6>;
  ShapeInputs Inputs() const;
  template <class Values>
  static bool SameBytes(const Values& values, const ShapeInputs& kept);
  // What places the shape but the transform's translation: the shape of a collider whose
  // object only moved is made again from these and the new translation alone.
  struct Parts {
    // The local centre through the transform's first three columns, summed as a point's
    // transform sums them: m0·x + m1·y, and m2·z (the translation is added to the latter). In
    // four lanes, the last one zero.
    FloatLanes xy{}, z{};
    float radius = 0.f;   // sphere and capsule
    Vec3 along{0.f};      // capsule: from its centre to one end of its segment
    glm::mat3 axes{1.f};  // box
    Vec3 half{0.f};       // box
    // From the centre to the corners of the axis-aligned box around the shape, widened by the
    // contact slop.
    Vec3 reach{0.f};
    bool finite = false;  // every number that places the shape is
    // What they were made from besides the inputs: the transform's scale and, for a capsule,
    // the world direction of its axis.
    Vec3 scale{0.f};
    Vec3 axis{0.f};
    // The reach again in four lanes (the last one zero), for placing.
    FloatLanes reach4{};
  };
  // The centre's share, summed as MakeParts sums it, a column of four lanes at a time.
  static void CentreParts(const Mat4& m, const ShapeInputs& in, FloatLanes& xy, FloatLanes& z) {
    FloatLanes c[3];
    std::memcpy(c, &m[0], sizeof c);
    xy = c[0] * in[0] + c[1] * in[1];
    z = c[2] * in[2];
  }
  // The direction the capsule's axis points to in the world, for a valid or defaulted axis.
  Vec3 CapsuleAxis(Quat rotation) const;
  int CapsuleDirection() const;  // the axis, Y for a value outside X..Z
  // Whether a transform that turned or scaled since the kept parts were made would make the
  // very same parts: a sphere or an upright capsule turned about the up axis, whose centre
  // lies on it, stays as it was. Boxes turn with their object and are always made again.
  bool SameAfterTurn(const Transform& t) const;
  void MakeParts(const Mat4& m, Quat rotation, Vec3 scale, const ShapeInputs& inputs,
                 Parts& parts) const;
  Shape ShapeAt(const Parts& parts, Vec3 origin) const;
  static FloatLanes Origin(const Parts& parts, Vec3 translation) {
    return parts.xy + (parts.z + FloatLanes{translation.x, translation.y, translation.z, 0.f});
  }
  // Whether the kept shape still stands for a transform at `version` (and the collider's own
  // values as they are now).
  bool Unchanged(uint32_t version) const {
    return shapeKept_ && version == shapeVersion_ && SameInputs();
  }
  bool SameInputs() const;
  // Places the shape for the transform as it is at `version` and gives the box around it,
  // widened by the contact slop; false when the shape is not a finite number.
  bool Follow(const Transform& t, uint32_t version, FloatLanes& lo, FloatLanes& hi) const {
    // The position first: reading it brings the transform up to date. Turned, scaled or
    // reshaped: every part again; only moved: the kept parts at the new place.
    const Vec3 position = t.position();
    const uint32_t turns = t.turns();
    if (!shapeKept_ || !SameInputs() || (turns != turns_ && !SameAfterTurn(t))) Rebuild(t, turns);
    // In four lanes at once, and worked out before anything is stored, so that no store makes
    // the compiler read the parts again.
    const FloatLanes origin = Origin(parts_, position);
    // A number times zero is zero only when it is finite, and zero plus zero has no sign: the
    // lanes (the last one zero too) are all bits zero only when the origin is finite.
    const FloatLanes zero = origin * 0.f + 0.f;
    uint64_t bits[2];
    std::memcpy(bits, &zero, sizeof bits);
    const bool finite = parts_.finite;
    turns_ = turns;
    origin_ = origin;
    shapeMade_ = false;
    shapeVersion_ = version;
    ++placings_;
    lo = origin - parts_.reach4;
    hi = origin + parts_.reach4;
    return finite && (bits[0] | bits[1]) == 0;
  }
  // Makes the parts again from the transform's values and the collider's own.
  void Rebuild(const Transform& t, uint32_t turns) const;
  // The shape as the last Follow placed it.
  const Shape& Made() const;
  // The listeners on the collider's object, kept while its components stay the same ones.
  const std::vector<std::pair<Ref<Component>, ITriggerListener*>>& Listeners() const;

  const Kind kind_;
  // What the kept shape was made from: the collider's own values and the transform's.
  mutable ShapeInputs inputs_{};
  mutable uint32_t turns_ = 0;
  mutable uint32_t shapeVersion_ = 0;
  // Counts the calls of Follow: a reader that kept a box (the physics world's sweep) knows
  // from it whether someone else (a query) placed the shape since.
  mutable uint32_t placings_ = 0;
  mutable bool shapeKept_ = false;
  mutable Parts parts_;
  mutable FloatLanes origin_{};
  // The shape itself is made on demand: the contact search needs only the boxes of most.
  mutable Shape shape_;
  mutable bool shapeMade_ = false;
  mutable std::vector<Ref<Component>> componentsSeen_;
  mutable std::vector<std::pair<Ref<Component>, ITriggerListener*>> listeners_;
  PhysicsWorld* world_ = nullptr;
  // A new number each time the collider joins the world, so a collider switched off and on
  // again between two physics steps starts fresh contacts.
  uint64_t enableId_ = 0;
};

// The values that shape each kind of collider, one after the other without a gap, so that the
// collider's world can tell them unchanged by comparing their bytes with a kept copy.
struct SphereValues {
  Vec3 center{0.f};  // local
  // The radius grows with the largest axis of the object's scale.
  float radius = 0.5f;
};
struct BoxValues {
  Vec3 center{0.f};  // local
  // Scaled per axis and turned with the object. A parent scaled unevenly under a rotated child
  // would shear the box; the box stays a box with the object's own rotation.
  Vec3 size{1.f};  // local
};
struct CapsuleValues {
  enum Axis { X = 0, Y = 1, Z = 2 };
  Vec3 center{0.f};  // local
  float radius = 0.5f;
  // End to end, caps included; never less than the diameter. The height scales with the axis's
  // scale, the radius with the larger of the other two.
  float height = 2.f;
  int direction = Y;  // the local axis the capsule runs along
};

class SphereCollider : public Collider, public SphereValues {
 public:
  SphereCollider() : Collider(Kind::Sphere) {}
};

class BoxCollider : public Collider, public BoxValues {
 public:
  BoxCollider() : Collider(Kind::Box) {}
};

class CapsuleCollider : public Collider, public CapsuleValues {
 public:
  CapsuleCollider() : Collider(Kind::Capsule) {}
};

// No gap between the values: every byte compared is one of them.
static_assert(sizeof(SphereValues) == 4 * sizeof(float));
static_assert(sizeof(BoxValues) == 6 * sizeof(float));
static_assert(sizeof(CapsuleValues) == 5 * sizeof(float) + sizeof(int));

template <class Values>
inline bool Collider::SameBytes(const Values& values, const ShapeInputs& kept) {
  static_assert(std::is_standard_layout_v<Values> && sizeof(Values) <= sizeof(ShapeInputs));
  return std::memcmp(&values, kept.data(), sizeof values) == 0;
}

// Bit for bit: equal bits make equal shapes, and anything else (a zero's sign) only makes the
// shape again.
inline bool Collider::SameInputs() const {
  switch (kind_) {
    case Kind::Sphere:
      return SameBytes<SphereValues>(static_cast<const SphereCollider&>(*this), inputs_);
    case Kind::Box: return SameBytes<BoxValues>(static_cast<const BoxCollider&>(*this), inputs_);
    case Kind::Capsule:
      return SameBytes<CapsuleValues>(static_cast<const CapsuleCollider&>(*this), inputs_);
  }
  return false;
}

}  // namespace fc
