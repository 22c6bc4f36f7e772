#include "src/art/models/TutorialArrow.h"

#include "engine/render/MeshGen.h"

namespace game::art {

fc::Mesh MakeTutorialArrow() {
  using namespace fc;
  const Vec4 gold{1.f, 0.80f, 0.20f, 1.f}, rim{0.95f, 0.45f, 0.10f, 1.f};
  // The cone's axis is +Y: a quarter turn about X lays it along +Z.
  const Quat alongZ = Euler(90.f, 0.f, 0.f);
  MeshBuilder b;
  b.Add(meshgen::Box({0.24f, 0.12f, 0.7f}), TRS({0.f, 0.f, -0.15f}), gold);
  b.Add(meshgen::Cone(0.32f, 0.45f, 20), TRS({0.f, 0.f, 0.2f}, alongZ), rim);
  return b.Build("TutorialArrow");
}

}  // namespace game::art
