// Triangle geometry the renderer draws: positions with optional normals, texture coordinates and
// vertex colours, and a triangle list. Shared between renderers through shared_ptr.
//
// Winding: a triangle's front face is the one from which its corners turn clockwise (the engine's
// left-handed convention), so cross(b - a, c - a) points out of the front face.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace fc {

struct MeshBounds {
  Vec3 min{0.f};
  Vec3 max{0.f};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

class Mesh {
 public:
  Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);
  // Takes the data without copying it (a built mesh handed to its owner); the mesh left behind
  // is empty and changed.
  Mesh(Mesh&& other) noexcept;
  Mesh& operator=(Mesh&& other) noexcept;

  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // empty, or one per position
  std::vector<Vec2> uvs;      // empty, or one per position; (0, 0) is the image's lower-left
  std::vector<Vec4> colors;   // empty (white), or one per position
  std::vector<uint32_t> indices;

  size_t vertexCount() const { return positions.size(); }
  size_t triangleCount() const { return indices.size() / 3; }

  // Unique for the life of the process (a copy gets its own), so caches never confuse a new
  // mesh with a dead one that had the same address.
  uint64_t id() const { return id_; }
  // Bumped by MarkChanged(); the GPU copy is refreshed when it differs.
  uint64_t version() const { return version_; }
  void MarkChanged() { ++version_; }

  // False with the reason when attribute sizes disagree, the index count is not a multiple of
  // three or an index is out of range.
  bool Validate(std::string* why = nullptr) const;
  MeshBounds bounds() const;

  // Smooth normals: the area-weighted average of the faces around each vertex.
  void RecalculateNormals();
  void SetColor(Vec4 color);  // every vertex
  void Append(const Mesh& part, const Mat4& transform = Mat4(1.f));

 private:
  void Clear();

  uint64_t id_;
  uint64_t version_ = 1;
};

}  // namespace fc
