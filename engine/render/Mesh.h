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

  // False for a mesh nothing reads back once it is drawn: the renderer frees the vertex arrays
  // and indices after its upload, so the geometry is held once (by the driver) instead of twice.
  bool keepData = true;

  // The counts and bounds of a released mesh are those it had.
  size_t vertexCount() const { return released_ ? releasedVertices_ : positions.size(); }
  size_t triangleCount() const { return released_ ? releasedTriangles_ : indices.size() / 3; }

  // Unique for the life of the process (a copy gets its own), so caches never confuse a new
  // mesh with a dead one that had the same address.
  uint64_t id() const { return id_; }
  // Bumped by MarkChanged(); the GPU copy is refreshed when it differs.
  uint64_t version() const { return version_; }
  // A released mesh given new arrays is whole again once marked changed.
  void MarkChanged() {
    ++version_;
    released_ = false;
  }

  // Frees the vertex arrays and indices, keeping the counts and bounds: a renderer that has the
  // mesh uploaded goes on drawing it, one that has not has nothing to draw.
  void ReleaseData();
  bool dataReleased() const { return released_; }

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
  void TakeReleased(const Mesh& other);

  uint64_t id_;
  uint64_t version_ = 1;
  bool released_ = false;
  size_t releasedVertices_ = 0;
  size_t releasedTriangles_ = 0;
  MeshBounds releasedBounds_;
};

}  // namespace fc
