// Inside the GL renderer: its programs, caches and off-screen targets, and the two passes (the
// world under the camera, the interface on top) that draw a frame.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Letterbox.h"
#include "engine/render/gl/DrawRuns.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/render/gl/GLResources.h"
#include "engine/render/gl/GLShader.h"
#include "engine/render/gl/GLStream.h"
#include "engine/render/gl/GLText.h"
#include "engine/render/gl/PictureBands.h"
#include "engine/render/gl/TriangleBudget.h"

namespace fc {

class Camera;
struct UIDrawItem;

// How a run of world sprites draws: its texture, additive or alpha blending, and whether the
// scene's depth hides it.
struct SpriteState {
  GLuint texture = 0;
  bool additive = false;
  bool depthTest = true;
  bool operator==(const SpriteState&) const = default;
};

// Collects a pass's sprite vertices (position, texture coordinate, colour); Upload hands them to
// the driver once, and Draw draws them in runs that share a state, as often as the picture's
// bands need.
class SpriteBatch {
 public:
  static constexpr size_t kFloats = 9;
  void Begin(gl::Program* program, gl::StreamBuffer* stream) {
    program_ = program;
    stream_ = stream;
    runs_.Clear();
    runs_.SetState({});
  }
  void SetState(GLuint texture, bool additive);
  void SetDepthTest(bool on);
  void Quad(const Vec3 corners[4], const Vec2 uvs[4], Vec4 color);
  void Quad(const Vec3 corners[4], const Vec2 uvs[4], const Vec4 colors[4]);
  void Upload();
  void Draw() const;
  const gl::DrawRuns<SpriteState>& runs() const { return runs_; }

 private:
  gl::Program* program_ = nullptr;
  gl::StreamBuffer* stream_ = nullptr;
  gl::DrawRuns<SpriteState> runs_{kFloats};
};

// How a run of interface vertices draws: its texture and the clip rectangle (viewport pixels)
// when clipped.
struct UiState {
  GLuint texture = 0;
  bool clipped = false;
  int clip[4] = {0, 0, 0, 0};  // x, y, width, height
  bool operator==(const UiState&) const = default;
};

// Interface vertices in viewport pixels, uploaded once (Upload) and drawn (Draw, once per band of
// the picture) in runs that share a texture and a clip rectangle.
class UiBatch {
 public:
  static constexpr size_t kFloats = 15;
  void Begin(gl::Program* program, gl::StreamBuffer* stream, GLuint white) {
    program_ = program;
    stream_ = stream;
    white_ = white;
    runs_.Clear();
    runs_.SetState({white, false, {0, 0, 0, 0}});
  }
  void SetTexture(GLuint texture);
  // Clips later vertices to the rectangle (viewport pixels), or stops clipping.
  void SetClip(bool clipped, int x = 0, int y = 0, int width = 0, int height = 0);
  // Turns every later vertex by `degrees` counter-clockwise about `pivot` (viewport pixels);
  // 0 draws them as given.
  void SetRotation(Vec2 pivot, float degrees);
  // `shape`: half width, half height, corner radius, lip or blur; `mode`: 0 textured, 1 rounded
  // panel, 2 soft shadow. `local` is the corner's position relative to the shape's centre.
  void Vertex(Vec2 pos, Vec2 uv, Vec4 color, Vec2 local = Vec2(0.f), Vec4 shape = Vec4(0.f),
              float mode = 0.f);
  void Quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Vec4 color);
  // An axis-aligned quad of a rounded shape centred at `centre`; `min`/`max` may crop it. `mode`
  // is 1 or 2: the shape does not sample the texture.
  void ShapeQuad(Vec2 min, Vec2 max, Vec2 centre, Vec4 shape, float mode, Vec4 color);
  void Upload();
  // Draws what was uploaded, the picture's corner at (originX, originY) of the bound framebuffer
  // (clip rectangles are given in picture pixels); the scissor test is left off.
  void Draw(int originX, int originY) const;
  GLuint white() const { return white_; }
  const gl::DrawRuns<UiState>& runs() const { return runs_; }

 private:
  gl::Program* program_ = nullptr;
  gl::StreamBuffer* stream_ = nullptr;
  gl::DrawRuns<UiState> runs_{kFloats};
  GLuint white_ = 0;
  Vec2 pivot_{0.f};
  float cos_ = 1.f, sin_ = 0.f;
  bool rotated_ = false;
};

// What one instanced mesh draw shares: the mesh, its texture, the material's uniforms and the
// winding. Instances differ only in their matrices.
struct MeshKey {
  const gl::GpuMesh* mesh = nullptr;
  GLuint texture = 0;
  Vec4 color{1.f};
  Vec3 emission{0.f};
  bool flat = false, unlit = false, mirrored = false;
  bool blended = false;  // transparent: drawn after the opaque meshes, far to near
  bool operator==(const MeshKey&) const = default;
};

// Per instance: the model matrix (16 floats) and the normal matrix (9), at attribute locations
// 4-7 and 8-10 of the mesh program.
inline constexpr size_t kMeshInstanceFloats = 25;

struct GLRenderer::Impl {
  gl::Program meshProgram, spriteProgram, uiProgram;
  gl::StreamBuffer spriteStream, uiStream, backgroundStream;
  std::vector<float> background;  // the last background uploaded
  GLuint instanceVbo = 0;
  size_t instanceCapacity = 0;
  gl::DrawRuns<MeshKey> instances{kMeshInstanceFloats};  // the frame's mesh instances
  std::vector<uint32_t> instanceBands;  // per instance, the picture's bands it may reach
  // Per instance of a mesh split into pieces, where its pieces' bands start in `pieceBands`.
  static constexpr uint32_t kNoPieces = ~0u;
  std::vector<uint32_t> instancePieces, pieceBands;
  // What the world's draws of the frame share (the camera, the light), kept from recording the
  // frame for drawing each band.
  struct WorldLook {
    bool drawn = false;
    Mat4 viewProj{1.f};
    Vec3 lightDir{0.f}, lightColor{0.f}, ambient{0.f}, cameraPos{0.f};
  } world;
  // On a CPU rasteriser, the triangles binned before the renderer waits for them to be drawn.
  gl::TriangleBudget triangles;
  GLsync drawing = nullptr;  // marks the end of the batch handed to the driver before the last
  gl::MeshCache meshes;
  gl::TextureCache textures;
  gl::TextRasterizer text;
  SpriteBatch sprites;
  UiBatch ui;
  bool textReady = false;

  // Off-screen targets: drawn into `msFbo` (multisampled) when available, resolved into
  // `fbo` (whose colour screenshots read and a letterboxed window shows) when needed; with
  // multisampling `fbo` is made on the first such need. Drawn in bands, `msFbo` holds one band
  // at a time, resolved into the window (or `fbo` once made): a picture asked for then is drawn
  // again into `fbo`.
  GLuint fbo = 0, fboColor = 0, fboDepth = 0;
  GLuint msFbo = 0, msColor = 0, msDepth = 0;
  int targetW = 0, targetH = 0;
  gl::PictureBands bands;  // of the multisampled picture
  bool cpuRasteriser = false;
  int samples = 0;
  int maxSamples = 0;

  int drawableW = 1, drawableH = 1;
  bool sized = false;
  Viewport viewport;
  int64_t frames = 0;
  bool haveFrame = false;
  bool resolved = false;  // `fbo` holds the last frame (otherwise only `msFbo` or the window does)
  // The last frame had nothing of the world to draw and went straight into the window, without
  // the off-screen targets; `fbo` gets it only by drawing it again.
  bool direct = false;
  bool directChecked = false, directFailed = false;
  Vec4 barColor{0.f};

  // Makes the targets a world pass draws into, of the picture's size w × h.
  bool EnsureTargets(int w, int h);
  // Whether the camera's view holds anything to draw: meshes, effects, billboards, world text.
  static bool WorldHasDrawables();
  // Draws the frame into the bound framebuffer, the picture's corner at (x, y) of it: the
  // background, the camera's view of the world when `world` (the framebuffer then has depth),
  // and the interface.
  void DrawPicture(Camera* camera, bool world, int x, int y);
  // Gathers and uploads what the frame draws (the world when `withWorld` and there is a camera,
  // the interface), once a frame; DrawRecorded then draws it, as often as needed.
  void RecordPicture(Camera* camera, bool withWorld);
  // Draws the recorded frame's part that reaches band `band` (0 when not banded) into the bound
  // framebuffer, the picture's corner at (x, y) of it.
  void DrawRecorded(const Camera* camera, int band, int x, int y);
  // Draws the frame band by band into `msFbo`, resolving each into `target` (0: the window)
  // with the picture's corner at (x, y); false, with nothing more drawn, when the window
  // refuses the first band's resolving copy.
  bool DrawBands(Camera* camera, GLuint target, int x, int y);
  // Whether a banded frame goes straight into the window.
  bool BandsIntoWindow() const;
  // A framebuffer of the target's width and `height` rows with a colour (and a depth)
  // renderbuffer of `samples` samples (0: single); false when incomplete (what was made is left
  // for FreeTargets).
  bool MakeTarget(GLuint& f, GLuint& color, GLuint& depth, int samples, bool withDepth, int height);
  void FreeTargets();
  void DrawBackground(const Camera* camera);
  void RecordWorld(Camera& camera);
  void DrawWorld(int band);
  // Draws the frame's instances [from, from + count) of `mesh` that reach band `band`.
  void DrawInstances(const gl::GpuMesh& mesh, size_t from, size_t count, int band);
  // Points the mesh program's instance attributes at the frame's instance `instance`.
  void PointAtInstance(size_t instance);
  // Hands what was drawn since the last call to the driver, and waits until the batch handed
  // over at the call before has been drawn.
  void DrawQueued();
  // Forgets the batch marks (everything handed over has been drawn or will be waited for).
  void ForgetQueued();
  void RecordUi();
  void DrawUi(int x, int y);
  void DrawUiItem(const UIDrawItem& item);
  // Makes `fbo` hold the last frame (once a frame, when asked: resolving the multisampled
  // picture, or drawing a direct frame again); false when it cannot be made.
  bool Resolve();
  // The single-sample picture without depth, made when missing; false when it cannot be.
  bool MakePicture();
  // Draws the last direct frame again into `fbo`, at the window's present size.
  bool RedrawDirect();
  // Binds the window for drawing and paints the letterbox bars; `pictureFollows`: a picture is
  // copied over it next.
  void ClearWindow(bool pictureFollows);
  // Copies `fbo` into the window, letterboxed.
  void Present();
  // Resolves the multisampled picture straight into the window; false where that cannot be done
  // (no multisampling, a size that needs scaling, a window format that refuses it).
  bool PresentResolving();
  // Around the first resolving copy into the window: true from the start when this copy is the
  // first (earlier errors cleared); the end records whether the window took it (false: refused).
  bool StartWindowCheck();
  bool EndWindowCheck();
  // Copies `source` (a picture of the target's size) into the window's viewport.
  void BlitToWindow(GLuint source, GLenum filter);
  GLuint White();
};

}  // namespace fc
