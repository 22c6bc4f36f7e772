// Sets the stage for the environment on display: the sun's tint and the fill light, the sky
// behind the field, and the battlefield ground's look. The environment model outlives scene
// loads, so the stage re-applies itself whenever a new camera or light appears (the next level's
// scene) instead of only once.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace fc {
class Camera;
class GameObject;
class Light;
}  // namespace fc

namespace game::art {

class EnvironmentStage : public fc::Component {
 public:
  fc::Vec3 lightColor{1.f};
  fc::Vec3 ambient{0.42f, 0.46f, 0.55f};
  fc::Vec4 skyTop{0.47f, 0.72f, 0.95f, 1.f};
  fc::Vec4 skyBottom{0.82f, 0.92f, 0.99f, 1.f};
  // Texture for the battlefield's ground renderer (the objects tagged "Ground" that draw).
  std::string groundTexture;

  // Applies the stage now to the current light, camera and ground.
  void Apply();
  // How many times it was applied (tests).
  int applications() const { return _applications; }

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  fc::Ref<fc::Camera> _camera;
  fc::Ref<fc::Light> _light;
  int _applications = 0;
};

// Builds the environment's surroundings and stage under `root`: the wide ground with its
// details, and an EnvironmentStage for the theme ("meadow", "desert", "snowfield") of the map
// named `mapName` (whose ground texture is "Maps/<mapName>/ground").
void DressEnvironment(fc::GameObject* root, const std::string& theme, const std::string& mapName,
                      fc::Vec4 groundColor, fc::Vec4 lightTint);

}  // namespace game::art
