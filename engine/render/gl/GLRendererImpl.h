// Inside the GL renderer: its programs, caches and off-screen targets, and the two passes (the
// world under the camera, the interface on top) that draw a frame.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Letterbox.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/render/gl/GLResources.h"
#include "engine/render/gl/GLShader.h"
#include "engine/render/gl/GLStream.h"
#include "engine/render/gl/GLText.h"

namespace fc {

class Camera;
struct UIDrawItem;

// Collects sprite vertices (position, texture coordinate, colour) and draws them in runs that
// share a texture and a blend mode.
class SpriteBatch {
 public:
  void Begin(gl::Program* program, gl::StreamBuffer* stream) {
    program_ = program;
    stream_ = stream;
  }
  void SetState(GLuint texture, bool additive);
  void Quad(const Vec3 corners[4], const Vec2 uvs[4], Vec4 color);
  void Quad(const Vec3 corners[4], const Vec2 uvs[4], const Vec4 colors[4]);
  void Flush();

 private:
  gl::Program* program_ = nullptr;
  gl::StreamBuffer* stream_ = nullptr;
  std::vector<float> verts_;
  GLuint texture_ = 0;
  bool additive_ = false;
};

// Interface vertices in viewport pixels, drawn in runs that share a texture.
class UiBatch {
 public:
  void Begin(gl::Program* program, gl::StreamBuffer* stream, GLuint white) {
    program_ = program;
    stream_ = stream;
    white_ = white;
    texture_ = white;
  }
  void SetTexture(GLuint texture);
  // Turns every later vertex by `degrees` counter-clockwise about `pivot` (viewport pixels);
  // 0 draws them as given.
  void SetRotation(Vec2 pivot, float degrees);
  // `shape`: half width, half height, corner radius, lip or blur; `mode`: 0 textured, 1 rounded
  // panel, 2 soft shadow. `local` is the corner's position relative to the shape's centre.
  void Vertex(Vec2 pos, Vec2 uv, Vec4 color, Vec2 local = Vec2(0.f), Vec4 shape = Vec4(0.f),
              float mode = 0.f);
  void Quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Vec4 color);
  // An axis-aligned quad of a rounded shape centred at `centre`; `min`/`max` may crop it.
  void ShapeQuad(Vec2 min, Vec2 max, Vec2 centre, Vec4 shape, float mode, Vec4 color);
  void Flush();
  GLuint white() const { return white_; }

 private:
  gl::Program* program_ = nullptr;
  gl::StreamBuffer* stream_ = nullptr;
  std::vector<float> verts_;
  GLuint texture_ = 0;
  GLuint white_ = 0;
  Vec2 pivot_{0.f};
  float cos_ = 1.f, sin_ = 0.f;
  bool rotated_ = false;
};

struct GLRenderer::Impl {
  gl::Program meshProgram, spriteProgram, uiProgram;
  gl::StreamBuffer spriteStream, uiStream;
  gl::MeshCache meshes;
  gl::TextureCache textures;
  gl::TextRasterizer text;
  SpriteBatch sprites;
  UiBatch ui;
  bool textReady = false;

  // Off-screen targets: drawn into `msFbo` (multisampled) when available, resolved into
  // `fbo` (whose colour screenshots read and a letterboxed window shows) when needed.
  GLuint fbo = 0, fboColor = 0, fboDepth = 0;
  GLuint msFbo = 0, msColor = 0, msDepth = 0;
  int targetW = 0, targetH = 0;
  int samples = 0;
  int maxSamples = 0;

  int drawableW = 1, drawableH = 1;
  bool sized = false;
  Viewport viewport;
  int64_t frames = 0;
  bool haveFrame = false;
  bool resolved = false;  // `fbo` holds the last frame (otherwise only `msFbo` does)
  Vec4 barColor{0.f};

  bool EnsureTargets(int w, int h);
  void FreeTargets();
  void DrawBackground(const Camera* camera);
  void DrawWorld(Camera& camera);
  void DrawUi();
  void DrawUiItem(const UIDrawItem& item);
  void Resolve();
  void Present();
  GLuint White();
};

}  // namespace fc
