// The walkable ground of a scene as a component: builds a navigation mesh from its boxes (or
// triangles) and installs it in the navigation world while it is enabled, so the mesh lives and
// dies with the scene that holds it.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"

namespace fc {

class NavMeshSurface : public Component {
 public:
  NavMeshBuildSettings settings;
  std::vector<NavMeshBox> ground;     // walked on (top faces)
  std::vector<NavMeshBox> obstacles;  // cut out of the ground
  // Extra ground as triangles (see NavMeshBuilder::Build for the winding).
  std::vector<Vec3> vertices;
  std::vector<int> triangles;

  // Builds from the members above and installs the result if the surface is enabled. False
  // (logged) when nothing walkable comes out; the previous mesh is then kept.
  bool BuildNavMesh();
  const std::shared_ptr<NavMesh>& navMesh() const { return mesh_; }

 protected:
  // A scene builder fills the members after adding the component, so the mesh is built before
  // the first frame (Start) unless BuildNavMesh ran already; enabling installs a built mesh.
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  void Install();
  std::shared_ptr<NavMesh> mesh_;
};

}  // namespace fc
