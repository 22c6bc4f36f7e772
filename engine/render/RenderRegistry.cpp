/*
 * Reaches the registry through the current engine, giving null without one.
 */
#include "engine/render/RenderRegistry.h"

namespace fc {

RenderRegistry* RenderRegistry::Current() {
  Engine* e = Engine::Current();
  return e ? &e->Get<RenderRegistry>() : nullptr;
}

}  // namespace fc
