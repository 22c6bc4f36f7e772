// GPU copies of meshes and textures, made on first use, refreshed when the CPU side changes and
// released once the CPU side is gone (keyed by id, never by address).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GLApi.h"
#include "engine/render/gl/PictureBands.h"

namespace fc::gl {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  // A sphere around the vertices in the mesh's own space, to skip what the camera cannot see.
  Vec3 boundsCentre{0.f};
  float boundsRadius = 0.f;
  // A big mesh's stretches of triangles with their own boxes (none for a small one).
  std::vector<MeshPiece> pieces;
  uint64_t version = 0;
  std::weak_ptr<Mesh> source;
};

class MeshCache {
 public:
  ~MeshCache();
  // The uploaded mesh, or null for an invalid one (logged once). A mesh that does not keep its
  // data is released here, once uploaded, keeping its counts and bounds.
  const GpuMesh* Get(const std::shared_ptr<Mesh>& mesh);
  // Frees the copies of meshes that no longer exist.
  void Collect();
  size_t size() const { return meshes_.size(); }

 private:
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<uint64_t, bool> reported_;
};

struct GpuTexture {
  GLuint id = 0;
  uint64_t version = 0;
  std::weak_ptr<Texture> source;
};

class TextureCache {
 public:
  ~TextureCache();
  // The GL texture of a texture object (0 for null, and for one whose pixels were released
  // before this cache had them). A texture that does not keep its pixels is released here,
  // once uploaded.
  GLuint Get(const std::shared_ptr<Texture>& texture);
  // By name through FindTexture; 0 when there is no such texture.
  GLuint Get(const std::string& name) { return name.empty() ? 0 : Get(FindTexture(name)); }
  void Collect();

 private:
  std::unordered_map<uint64_t, GpuTexture> textures_;
  std::unordered_map<uint64_t, bool> reported_;
};

// Uploads top-down RGBA8 rows as they are (row 0 at texture coordinate v = 0).
GLuint UploadRgba(const uint8_t* pixels, int width, int height, bool linear, bool mipmaps,
                  bool repeat);

}  // namespace fc::gl
