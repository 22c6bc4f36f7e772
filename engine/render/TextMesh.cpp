/*
 * Keeps an enabled text in the current registry's texts list; with no registry, both hooks do
 * nothing.
 */
#include "engine/render/TextMesh.h"

#include "engine/render/RenderRegistry.h"

namespace fc {

void TextMesh::OnEnable() {
  if (auto* r = RenderRegistry::Current()) RenderRegistry::Add(r->texts, this);
}

void TextMesh::OnDisable() {
  if (auto* r = RenderRegistry::Current()) RenderRegistry::Remove(r->texts, this);
}

}  // namespace fc
