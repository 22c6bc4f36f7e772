#include "src/combat/BattleLayers.h"

#include "engine/core/Log.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"

namespace game {

namespace {

// The layer already named `name`, else `preferred` when it is free, else the first free one.
// Another subsystem may have named the layer first; sharing it by name keeps both in step.
int EnsureLayer(const char* name, int preferred) {
  int existing = fc::LayerMask::NameToLayer(name);
  if (existing >= 0) return existing;
  if (fc::LayerMask::LayerToName(preferred).empty() && fc::LayerMask::SetLayerName(preferred, name))
    return preferred;
  for (int layer = 8; layer < fc::kLayerCount; ++layer)
    if (fc::LayerMask::LayerToName(layer).empty() && fc::LayerMask::SetLayerName(layer, name))
      return layer;
  fc::Log::Error(std::string("BattleLayers: no free layer for ") + name);
  return 0;
}

}  // namespace

int BattleLayers::Unit() { return EnsureLayer("Unit", kPreferredUnit); }
int BattleLayers::Ground() { return EnsureLayer("Ground", kPreferredGround); }
int BattleLayers::Projectile() { return EnsureLayer("Projectile", kPreferredProjectile); }

void BattleLayers::IgnoreQuietContacts() {
  fc::Physics::IgnoreLayerCollision(Unit(), Unit());
  fc::Physics::IgnoreLayerCollision(Unit(), Ground());
  fc::Physics::IgnoreLayerCollision(Projectile(), Projectile());
}

}  // namespace game
