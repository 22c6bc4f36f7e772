/*
 * Lists enabled lights in the current render registry and takes the main light from that list;
 * without a registry there is none.
 */
#include "engine/render/Light.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderRegistry.h"

namespace fc {

Vec3 Light::direction() const { return transform().forward(); }

Light* Light::main() {
  auto* r = RenderRegistry::Current();
  if (!r) return nullptr;
  // An entry may yield null, so each is checked before its state is asked.
  for (auto& l : r->lights)
    if (Light* light = l.Get(); light && light->isActiveAndEnabled()) return light;
  return nullptr;
}

void Light::OnEnable() {
  if (auto* r = RenderRegistry::Current()) RenderRegistry::Add(r->lights, this);
}

void Light::OnDisable() {
  if (auto* r = RenderRegistry::Current()) RenderRegistry::Remove(r->lights, this);
}

}  // namespace fc
