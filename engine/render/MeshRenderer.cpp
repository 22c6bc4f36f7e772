/*
 * Keeps per-renderer texture overrides in a map apart from the material, and joins or leaves the
 * current engine's draw list as the component is enabled or disabled. Overrides outlast disabling.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderRegistry.h"

namespace fc {

void MeshRenderer::SetTextureOverride(const std::string& slot, const std::string& textureName) {
  if (textureName.empty()) {
    overrides_.erase(slot);
    return;
  }
  overrides_[slot] = textureName;
}

void MeshRenderer::ClearTextureOverride(const std::string& slot) { overrides_.erase(slot); }

std::string MeshRenderer::GetTexture(const std::string& slot) const {
  auto it = overrides_.find(slot);
  if (it != overrides_.end()) return it->second;
  // Only the main slot falls back to the material; another slot without an override yields an
  // empty name.
  return slot == kMainTex ? material.texture : std::string();
}

void MeshRenderer::OnEnable() {
  if (auto* r = RenderRegistry::Current()) RenderRegistry::Add(r->meshes, this);
}

void MeshRenderer::OnDisable() {
  if (auto* r = RenderRegistry::Current()) RenderRegistry::Remove(r->meshes, this);
}

}  // namespace fc
