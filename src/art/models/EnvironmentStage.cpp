#include "src/art/models/EnvironmentStage.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "src/art/models/ModelKit.h"
#include "src/art/models/PropModels.h"
#include "src/art/textures/ArtTextures.h"

namespace game::art {

using fc::Vec3;
using fc::Vec4;

void EnvironmentStage::OnEnable() { Apply(); }

void EnvironmentStage::LateUpdate() {
  if (fc::Camera::main() != _camera.Get() || fc::Light::main() != _light.Get()) Apply();
}

void EnvironmentStage::Apply() {
  ++_applications;
  fc::Light* light = fc::Light::main();
  fc::Camera* camera = fc::Camera::main();
  _light = fc::Ref<fc::Light>(light);
  _camera = fc::Ref<fc::Camera>(camera);
  if (light) {
    light->color = lightColor;
    light->ambient = ambient;
  }
  if (camera) {
    camera->backgroundColor = skyTop;
    camera->backgroundColorBottom = skyBottom;
  }
  if (groundTexture.empty()) return;
  for (fc::GameObject* g : fc::GameObject::FindGameObjectsWithTag("Ground")) {
    auto* r = g->GetComponent<fc::MeshRenderer>();
    // Only the ground that draws: walls are tagged "Ground" too but have no renderer.
    if (!r) continue;
    r->material.color = Vec4(1.f);
    r->material.texture = groundTexture;
  }
}

void DressEnvironment(fc::GameObject* root, const std::string& theme, const std::string& mapName,
                      Vec4 groundColor, Vec4 lightTint) {
  if (!root) return;
  EnsureArtTextures();
  // Drawn by the environment's root itself: its children are its props, which stay off the field,
  // while the ground reaches under everything. The battlefield the level scenes build is 12
  // wide, from z = -8 to z = 9; the board and the enemy formation keep to |x| < 3.4.
  auto* r = root->AddComponent<fc::MeshRenderer>();
  r->mesh = SurroundingsMesh(theme, groundColor);

  auto* stage = root->AddComponent<EnvironmentStage>();
  stage->lightColor = Vec3(lightTint);
  stage->groundTexture = MapTexturePath(mapName, "ground");
  if (theme == "desert") {
    stage->ambient = {0.5f, 0.45f, 0.42f};
    stage->skyTop = {0.98f, 0.72f, 0.45f, 1.f};
    stage->skyBottom = {1.f, 0.9f, 0.72f, 1.f};
  } else if (theme == "snowfield") {
    stage->ambient = {0.5f, 0.55f, 0.65f};
    stage->skyTop = {0.55f, 0.68f, 0.88f, 1.f};
    stage->skyBottom = {0.9f, 0.94f, 1.f, 1.f};
  } else {
    stage->ambient = {0.44f, 0.48f, 0.55f};
    stage->skyTop = {0.38f, 0.66f, 0.96f, 1.f};
    stage->skyBottom = {0.78f, 0.9f, 1.f, 1.f};
  }
  // Enabled before its settings were filled in: apply them now.
  stage->Apply();
}

}  // namespace game::art
