/*
 * Keeps a billboard in the current render registry's list from enable to disable; without a
 * registry neither hook does anything.
 */
#include "engine/render/Billboard.h"

#include "engine/render/RenderRegistry.h"

namespace fc {

void Billboard::OnEnable() {
  if (auto* r = RenderRegistry::Current()) RenderRegistry::Add(r->billboards, this);
}

void Billboard::OnDisable() {
  if (auto* r = RenderRegistry::Current()) RenderRegistry::Remove(r->billboards, this);
}

}  // namespace fc
