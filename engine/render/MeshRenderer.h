// Draws a shared mesh with a material at its object's transform. Texture slots can be replaced
// for this renderer alone ("_MainTex": a board cell showing its highlighted frame) without
// touching the material other code set.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSlot.h"

namespace fc {

inline constexpr const char* kMainTex = "_MainTex";

class MeshRenderer : public Component, public RenderSlot {
 public:
  std::shared_ptr<Mesh> mesh;
  Material material;
  // Drawn at all; a hidden renderer keeps its place in the registry.
  bool visible = true;

  // Shows `textureName` in `slot` for this renderer; an empty name clears the override.
  void SetTextureOverride(const std::string& slot, const std::string& textureName);
  void ClearTextureOverride(const std::string& slot);
  void ClearTextureOverrides() { overrides_.clear(); }
  bool HasTextureOverride(const std::string& slot) const { return overrides_.count(slot) > 0; }
  // What the slot shows: its override, else the material's texture for "_MainTex", else "".
  std::string GetTexture(const std::string& slot = kMainTex) const;
  const std::map<std::string, std::string>& textureOverrides() const { return overrides_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::map<std::string, std::string> overrides_;
};

}  // namespace fc
