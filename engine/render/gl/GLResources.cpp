#include "engine/render/gl/GLResources.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/gl/GLStream.h"

namespace fc::gl {

namespace {
struct Vertex {
  float pos[3];
  float normal[3];
  float uv[2];
  float color[4];
};

void Free(GpuMesh& g) {
  if (g.vao) DeleteVertexArrays(1, &g.vao);
  if (g.vbo) DeleteBuffers(1, &g.vbo);
  if (g.ibo) DeleteBuffers(1, &g.ibo);
  g = {};
}

void Upload(GpuMesh& g, const Mesh& m) {
  std::vector<Vertex> verts(m.positions.size());
  Mesh smooth;
  const std::vector<Vec3>* normals = &m.normals;
  if (m.normals.empty()) {
    smooth.positions = m.positions;
    smooth.indices = m.indices;
    smooth.RecalculateNormals();
    normals = &smooth.normals;
  }
  for (size_t i = 0; i < verts.size(); ++i) {
    Vertex& v = verts[i];
    Vec3 p = m.positions[i], n = (*normals)[i];
    Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0.f);
    Vec4 c = i < m.colors.size() ? m.colors[i] : Vec4(1.f);
    v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}};
  }
  if (!g.vao) {
    GenVertexArrays(1, &g.vao);
    GenBuffers(1, &g.vbo);
    GenBuffers(1, &g.ibo);
  }
  BindVertexArray(g.vao);
  BindBuffer(GL_ARRAY_BUFFER, g.vbo);
  // In pieces, like the per-frame buffers: a mesh that changes (or first shows) mid-game then
  // keeps the driver's queue flowing. Each store is made to the size at hand.
  size_t capacity = 0;
  UploadStreamed(GL_ARRAY_BUFFER, capacity, verts.data(), verts.size() * sizeof(Vertex),
                 GL_STATIC_DRAW);
  BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  capacity = 0;
  UploadStreamed(GL_ELEMENT_ARRAY_BUFFER, capacity, m.indices.data(),
                 m.indices.size() * sizeof(uint32_t), GL_STATIC_DRAW);
  auto attr = [](GLuint loc, GLint n, size_t offset) {
    EnableVertexAttribArray(loc);
    VertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offset));
  };
  attr(0, 3, offsetof(Vertex, pos));
  attr(1, 3, offsetof(Vertex, normal));
  attr(2, 2, offsetof(Vertex, uv));
  attr(3, 4, offsetof(Vertex, color));
  BindVertexArray(0);
  g.indexCount = GLsizei(m.indices.size());
  MeshBounds b = m.bounds();
  g.boundsCentre = b.center();
  g.boundsRadius = 0.f;
  for (const Vec3& p : m.positions)
    g.boundsRadius = std::max(g.boundsRadius, glm::length(p - g.boundsCentre));
  g.pieces =
      SplitIntoPieces(m.positions, m.indices, MeshPiece::kTriangles, MeshPiece::kMinTriangles);
  g.version = m.version();
}

// Every level below the first, made on the CPU: a driver builds them with a filtered blit, which a
// software rasteriser compiles on first use, a large share of the first frame's time.
void UploadMipChain(const uint8_t* pixels, int width, int height) {
  std::vector<uint8_t> level(pixels, pixels + size_t(width) * size_t(height) * 4);
  for (int n = 1; width > 1 || height > 1; ++n) {
    level = HalveRgba(level.data(), width, height, &width, &height);
    TexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               level.data());
  }
}
}  // namespace

MeshCache::~MeshCache() {
  if (!Loaded()) return;
  for (auto& [id, g] : meshes_) Free(g);
}

const GpuMesh* MeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh) return nullptr;
  auto it = meshes_.find(mesh->id());
  // A released mesh keeps the version it was uploaded with (a change makes it whole again).
  if (it != meshes_.end() && it->second.version == mesh->version()) return &it->second;
  auto report = [&](const std::string& why) {
    if (!reported_[mesh->id()]) {
      reported_[mesh->id()] = true;
      Log::Error("MeshRenderer: mesh \"" + mesh->name + "\" not drawn: " + why);
    }
    return nullptr;
  };
  // Freed after another cache's upload: there is nothing left to send.
  if (mesh->dataReleased()) return report("its data were released");
  if (mesh->indices.empty()) return nullptr;
  std::string why;
  if (!mesh->Validate(&why)) return report(why);
  GpuMesh& g = meshes_[mesh->id()];
  g.source = mesh;
  Upload(g, *mesh);
  if (!mesh->keepData) mesh->ReleaseData();
  return &g;
}

void MeshCache::Collect() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      Free(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

GLuint UploadRgba(const uint8_t* pixels, int width, int height, bool linear, bool mipmaps,
                  bool repeat) {
  GLuint id = 0;
  GenTextures(1, &id);
  BindTexture(GL_TEXTURE_2D, id);
  PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  GLint mag = linear ? GL_LINEAR : GL_NEAREST;
  GLint min = linear ? (mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR) : GL_NEAREST;
  // A nearest-filtered texture never samples the smaller levels.
  if (mipmaps && linear) UploadMipChain(pixels, width, height);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return id;
}

TextureCache::~TextureCache() {
  if (!Loaded()) return;
  for (auto& [id, t] : textures_) DeleteTextures(1, &t.id);
}

GLuint TextureCache::Get(const std::shared_ptr<Texture>& tex) {
  if (!tex) return 0;
  auto it = textures_.find(tex->id());
  if (it != textures_.end() && (it->second.version == tex->version() || tex->pixelsReleased()))
    return it->second.id;
  if (it != textures_.end()) {
    DeleteTextures(1, &it->second.id);
    textures_.erase(it);
  }
  // Freed after another upload: a generated picture is made again for this upload, else there
  // is nothing left to send (said once per image).
  std::shared_ptr<Texture> remade;
  if (tex->pixelsReleased() && tex->remake) remade = tex->remake();
  if (remade && (remade->pixelsReleased() || remade->width() != tex->width() ||
                 remade->height() != tex->height()))
    remade.reset();
  if (tex->pixelsReleased() && !remade) {
    if (!reported_[tex->id()]) {
      reported_[tex->id()] = true;
      Log::Error("TextureCache: texture \"" + tex->name + "\" not drawn: its pixels were released");
    }
    return 0;
  }
  // Images are stored top row first; texture coordinates have v = 0 at the bottom, so the rows
  // go up reversed.
  int w = tex->width(), h = tex->height();
  const auto& px = remade ? remade->pixels() : tex->pixels();
  std::vector<uint8_t> flipped(px.size());
  size_t stride = size_t(w) * 4;
  for (int y = 0; y < h; ++y)
    std::copy(px.begin() + long(size_t(y) * stride), px.begin() + long(size_t(y + 1) * stride),
              flipped.begin() + long(size_t(h - 1 - y) * stride));
  GpuTexture g;
  g.id = UploadRgba(flipped.data(), w, h, tex->filter == Texture::Filter::Linear, tex->mipmaps,
                    tex->repeat);
  g.version = tex->version();
  g.source = tex;
  textures_[tex->id()] = g;
  if (!tex->keepPixels) tex->ReleasePixels();
  return g.id;
}

void TextureCache::Collect() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      DeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace fc::gl
