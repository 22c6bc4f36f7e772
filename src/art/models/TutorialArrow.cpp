#include "src/art/models/TutorialArrow.h"

#include "engine/render/MeshGen.h"

namespace game::art {

fc::Mesh MakeTutorialArrow() {
  using namespace fc;
  const Vec4 gold{1.f, 0.80f, 0.20f, 1.f}, rim{0.95f, 0.45f, 0.10f, 1.f};
  // The cone's axis is +Y: a quarter turn about X lays it along +Z.
  const Quat alongZ = Euler(90.f, 0.f, 0.f);
  MeshBuilder b;
  b.Add(meshgen::Box({0.16f, 0.08f, 0.5f}), TRS({0.f, 0.f, -0.1f}), gold);
  b.Add(meshgen::Cone(0.2f, 0.32f, 20), TRS({0.f, 0.f, 0.15f}, alongZ), rim);
  return b.Build("TutorialArrow");
}

}  // namespace game::art
