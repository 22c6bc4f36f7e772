#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TriggerListener.h"

namespace fc {

Collider::~Collider() {
  if (world_) world_->Remove(this);
}

void Collider::OnEnable() {
  if (Engine* e = Engine::Current()) e->Get<PhysicsWorld>().Add(this);
}

void Collider::OnDisable() {
  if (world_) world_->Remove(this);
}

Collider::ShapeInputs Collider::Inputs() const {
  ShapeInputs in{};
  auto copy = [&in](const auto& values) { std::memcpy(in.data(), &values, sizeof values); };
  switch (kind_) {
    case Kind::Sphere:
      copy(static_cast<const SphereValues&>(static_cast<const SphereCollider&>(*this)));
      break;
    case Kind::Box:
      copy(static_cast<const BoxValues&>(static_cast<const BoxCollider&>(*this)));
      break;
    case Kind::Capsule:
      copy(static_cast<const CapsuleValues&>(static_cast<const CapsuleCollider&>(*this)));
      break;
  }
  return in;
}

void Collider::MakeParts(const Mat4& m, Quat rotation, Vec3 scale, const ShapeInputs& in,
                         Parts& p) const {
  // Only the parts of the collider's kind are written. The centre's share of the point
  // transform is summed in that product's order, so that the shape of a moved collider is the
  // very shape made from scratch.
  CentreParts(m, in, p.xy, p.z);
  p.xy[3] = p.z[3] = 0.f;  // so that the origin's last lane is zero, whatever the matrix holds
  p.scale = scale;
  scale = glm::abs(scale);
  switch (kind_) {
    case Kind::Sphere:
      // A sphere needs no axes.
      p.radius = std::abs(in[3]) * std::max({scale.x, scale.y, scale.z});
      p.reach = Vec3(p.radius);
      break;
    case Kind::Box:
      p.axes = glm::mat3_cast(rotation);
      p.half = glm::abs(Vec3(in[3], in[4], in[5])) * 0.5f * scale;
      p.reach = Vec3(0.f);
      for (int i = 0; i < 3; ++i) p.reach += glm::abs(p.axes[i]) * p.half[i];
      break;
    case Kind::Capsule: {
      const int axis = CapsuleDirection();
      const int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
      p.radius = std::abs(in[3]) * std::max(scale[o1], scale[o2]);
      const float half = std::max(0.f, std::abs(in[4]) * scale[axis] * 0.5f - p.radius);
      p.axis = CapsuleAxis(rotation);
      p.along = p.axis * half;
      p.reach = glm::abs(p.along) + Vec3(p.radius);
      break;
    }
  }
  p.reach += Vec3(kContactSlop);
  // The reach carries every size and axis of the shape: a number that is not finite makes it so.
  auto finite = [](const FloatLanes& v) { return IsFinite(Vec3(v[0], v[1], v[2])); };
  p.finite = finite(p.xy) && finite(p.z) && IsFinite(p.reach);
  p.reach4 = FloatLanes{p.reach.x, p.reach.y, p.reach.z, 0.f};
}

int Collider::CapsuleDirection() const {
  const int direction = static_cast<const CapsuleCollider&>(*this).direction;
  return direction >= CapsuleCollider::X && direction <= CapsuleCollider::Z ? direction
                                                                            : CapsuleCollider::Y;
}

Vec3 Collider::CapsuleAxis(Quat q) const {
  // The one column of the rotation's matrix that is needed, each number worked out as the
  // whole matrix works it out, so that the axis is the very one the matrix holds.
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xz = q.x * q.z, xy = q.x * q.y, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  switch (CapsuleDirection()) {
    case CapsuleCollider::X: return {1.f - 2.f * (yy + zz), 2.f * (xy + wz), 2.f * (xz - wy)};
    case CapsuleCollider::Z: return {2.f * (xz + wy), 2.f * (yz - wx), 1.f - 2.f * (xx + yy)};
    default: return {2.f * (xy - wz), 1.f - 2.f * (xx + zz), 2.f * (yz + wx)};
  }
}

bool Collider::SameAfterTurn(const Transform& t) const {
  // The parts are made from the inputs (unchanged), the scale, the centre's share of the
  // matrix and, for a capsule, its axis: when these come out bit for bit as before, so does
  // every part, finite or not. The centre's share is compared in its first three lanes.
  if (kind_ == Kind::Box) return false;
  auto same = [](const auto& l, const auto& r) { return std::memcmp(&l, &r, sizeof(Vec3)) == 0; };
  if (!same(t.lossyScale(), parts_.scale)) return false;
  FloatLanes xy, z;
  CentreParts(t.localToWorld(), inputs_, xy, z);
  if (!same(xy, parts_.xy) || !same(z, parts_.z)) return false;
  return kind_ != Kind::Capsule || same(CapsuleAxis(t.rotation()), parts_.axis);
}

Shape Collider::ShapeAt(const Parts& p, Vec3 origin) const {
  switch (kind_) {
    case Kind::Sphere: return Shape::Sphere(origin, p.radius);
    case Kind::Box: return Shape::Box(origin, p.axes, p.half);
    case Kind::Capsule: return Shape::Capsule(origin - p.along, origin + p.along, p.radius);
  }
  return {};
}

Shape Collider::WorldShape() const {
  const Transform& t = transform();
  Parts parts;
  MakeParts(t.localToWorld(), t.rotation(), t.lossyScale(), Inputs(), parts);
  const FloatLanes origin = Origin(parts, t.position());
  return ShapeAt(parts, Vec3(origin[0], origin[1], origin[2]));
}

void Collider::Rebuild(const Transform& t, uint32_t turns) const {
  inputs_ = Inputs();
  MakeParts(t.localToWorld(), t.rotation(), t.lossyScale(), inputs_, parts_);
  turns_ = turns;
  shapeKept_ = true;
}

const Shape& Collider::Made() const {
  if (!shapeMade_) {
    shape_ = ShapeAt(parts_, Vec3(origin_[0], origin_[1], origin_[2]));
    shapeMade_ = true;
  }
  return shape_;
}

const Shape& Collider::placedShape() const {
  const Transform& t = transform();
  const uint32_t version = t.version();
  FloatLanes lo, hi;
  if (!Unchanged(version)) Follow(t, version, lo, hi);
  return Made();
}

const std::vector<std::pair<Ref<Component>, ITriggerListener*>>& Collider::Listeners() const {
  // Whether a component listens depends on its class alone, and a cast is dear: the list is
  // made again only when the object's components are no longer the ones it was made from (a
  // component that is still alive is still the one at its address).
  const auto& components = gameObject()->components();
  bool same = componentsSeen_.size() == components.size();
  for (size_t i = 0; same && i < components.size(); ++i)
    same = componentsSeen_[i].Get() == components[i].get();
  if (!same) {
    componentsSeen_.clear();
    listeners_.clear();
    for (const auto& comp : components) {
      componentsSeen_.emplace_back(comp.get());
      if (auto* l = dynamic_cast<ITriggerListener*>(comp.get()))
        listeners_.emplace_back(comp.get(), l);
    }
  }
  return listeners_;
}

}  // namespace fc
