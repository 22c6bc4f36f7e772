/*
 * Turns the surface's boxes and triangles into a navigation mesh and hands it to the engine's
 * navigation world. Start builds one if none exists yet, enabling installs a mesh already built,
 * and disabling withdraws it.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavigationWorld.h"

namespace fc {

bool NavMeshSurface::BuildNavMesh() {
  // Works on copies, so building again does not add the box tops to the members a second time.
  std::vector<Vec3> verts = vertices;
  std::vector<int> tris = triangles;
  NavMeshBuilder::AppendBoxTops(ground, verts, tris);
  Engine* engine = Engine::Current();
  NavMeshBuildCache* cache = engine ? &engine->Get<NavigationWorld>().buildCache() : nullptr;
  auto built = NavMeshBuilder::Build(verts, tris, settings, obstacles, cache);
  if (!built) return false;
  mesh_ = std::move(built);
  if (isActiveAndEnabled()) Install();
  return true;
}

void NavMeshSurface::Install() {
  if (Engine* e = Engine::Current()) e->Get<NavigationWorld>().SetNavMesh(mesh_);
}

void NavMeshSurface::OnEnable() {
  if (mesh_) Install();
}

void NavMeshSurface::Start() {
  if (!mesh_) BuildNavMesh();
}

void NavMeshSurface::OnDisable() {
  Engine* e = Engine::Current();
  NavigationWorld* world = e ? e->Find<NavigationWorld>() : nullptr;
  // Another surface may have installed its own mesh since; that one stays.
  if (world && mesh_ && world->navMesh() == mesh_) world->SetNavMesh(nullptr);
}

}  // namespace fc
