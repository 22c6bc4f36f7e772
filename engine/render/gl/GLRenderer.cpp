#include "engine/render/gl/GLRenderer.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/BuiltinTextures.h"
#include "engine/render/Camera.h"
#include "engine/render/Screenshot.h"
#include "engine/render/gl/GLRendererImpl.h"
#include "engine/render/gl/GLShaderSources.h"

namespace fc {

using namespace gl;

// ---- batches ----

void SpriteBatch::SetState(GLuint texture, bool additive) {
  SpriteState s = runs_.state();
  s.texture = texture;
  s.additive = additive;
  runs_.SetState(s);
}

void SpriteBatch::SetDepthTest(bool on) {
  SpriteState s = runs_.state();
  s.depthTest = on;
  runs_.SetState(s);
}

void SpriteBatch::Quad(const Vec3 c[4], const Vec2 uv[4], Vec4 color) {
  const Vec4 colors[4] = {color, color, color, color};
  Quad(c, uv, colors);
}

void SpriteBatch::Quad(const Vec3 c[4], const Vec2 uv[4], const Vec4 col[4]) {
  static const int order[6] = {0, 1, 2, 0, 2, 3};
  float* out = runs_.Add(6);
  for (int i : order) {
    const float v[kFloats] = {c[i].x,   c[i].y,   c[i].z,   uv[i].x, uv[i].y,
                              col[i].r, col[i].g, col[i].b, col[i].a};
    std::copy(v, v + kFloats, out);
    out += kFloats;
  }
}

void SpriteBatch::Upload() {
  if (!runs_.empty()) stream_->Upload(runs_.floats());
}

void SpriteBatch::Draw() const {
  if (runs_.empty()) return;
  program_->Use();
  ActiveTexture(GL_TEXTURE0);
  const SpriteState* last = nullptr;
  for (const auto& run : runs_.runs()) {
    const SpriteState& s = run.state;
    if (!last || s.texture != last->texture) BindTexture(GL_TEXTURE_2D, s.texture);
    if (!last || s.additive != last->additive) {
      if (s.additive)
        BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      else
        BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (!last || s.depthTest != last->depthTest) {
      if (s.depthTest)
        Enable(GL_DEPTH_TEST);
      else
        Disable(GL_DEPTH_TEST);
    }
    stream_->Draw(run.first, run.count);
    last = &s;
  }
  BindVertexArray(0);
}

void UiBatch::SetTexture(GLuint texture) {
  UiState s = runs_.state();
  s.texture = texture ? texture : white_;
  runs_.SetState(s);
}

void UiBatch::SetClip(bool clipped, int x, int y, int width, int height) {
  UiState s = runs_.state();
  s.clipped = clipped;
  if (clipped) {
    s.clip[0] = x;
    s.clip[1] = y;
    s.clip[2] = width;
    s.clip[3] = height;
  } else {
    s.clip[0] = s.clip[1] = s.clip[2] = s.clip[3] = 0;
  }
  runs_.SetState(s);
}

void UiBatch::SetRotation(Vec2 pivot, float degrees) {
  rotated_ = degrees != 0.f;
  pivot_ = pivot;
  cos_ = std::cos(glm::radians(degrees));
  sin_ = std::sin(glm::radians(degrees));
}

void UiBatch::Vertex(Vec2 p, Vec2 uv, Vec4 c, Vec2 local, Vec4 shape, float mode) {
  if (rotated_) {
    Vec2 d = p - pivot_;
    p = pivot_ + Vec2(cos_ * d.x - sin_ * d.y, sin_ * d.x + cos_ * d.y);
  }
  const float v[kFloats] = {p.x,     p.y,     uv.x,    uv.y,    c.r,     c.g,     c.b, c.a,
                            local.x, local.y, shape.x, shape.y, shape.z, shape.w, mode};
  std::copy(v, v + kFloats, runs_.Add(1));
}

void UiBatch::Quad(Vec2 mn, Vec2 mx, Vec2 uv0, Vec2 uv1, Vec4 c) {
  Vertex({mn.x, mn.y}, {uv0.x, uv0.y}, c);
  Vertex({mx.x, mn.y}, {uv1.x, uv0.y}, c);
  Vertex({mx.x, mx.y}, {uv1.x, uv1.y}, c);
  Vertex({mn.x, mn.y}, {uv0.x, uv0.y}, c);
  Vertex({mx.x, mx.y}, {uv1.x, uv1.y}, c);
  Vertex({mn.x, mx.y}, {uv0.x, uv1.y}, c);
}

void UiBatch::ShapeQuad(Vec2 mn, Vec2 mx, Vec2 centre, Vec4 shape, float mode, Vec4 c) {
  // Shapes are computed per pixel and never sample the texture, so they join whatever run is
  // open instead of starting one of their own.
  auto v = [&](float x, float y) {
    Vertex({x, y}, {0.5f, 0.5f}, c, Vec2(x, y) - centre, shape, mode);
  };
  v(mn.x, mn.y);
  v(mx.x, mn.y);
  v(mx.x, mx.y);
  v(mn.x, mn.y);
  v(mx.x, mx.y);
  v(mn.x, mx.y);
}

void UiBatch::Upload() {
  if (!runs_.empty()) stream_->Upload(runs_.floats());
}

void UiBatch::Draw(int originX, int originY) const {
  if (runs_.empty()) return;
  program_->Use();
  ActiveTexture(GL_TEXTURE0);
  const UiState* last = nullptr;
  for (const auto& run : runs_.runs()) {
    const UiState& s = run.state;
    if (!last || s.texture != last->texture) BindTexture(GL_TEXTURE_2D, s.texture);
    if (!last || s.clipped != last->clipped) {
      if (s.clipped)
        Enable(GL_SCISSOR_TEST);
      else
        Disable(GL_SCISSOR_TEST);
    }
    if (s.clipped && (!last || !std::equal(s.clip, s.clip + 4, last->clip)))
      Scissor(originX + s.clip[0], originY + s.clip[1], s.clip[2], s.clip[3]);
    stream_->Draw(run.first, run.count);
    last = &s;
  }
  if (last && last->clipped) Disable(GL_SCISSOR_TEST);
  BindVertexArray(0);
}

// ---- renderer ----

GLRenderer::GLRenderer() : impl_(std::make_unique<Impl>()) {}

GLRenderer::~GLRenderer() {
  if (impl_ && Loaded()) {
    impl_->FreeTargets();
    impl_->ForgetQueued();
    if (impl_->instanceVbo) DeleteBuffers(1, &impl_->instanceVbo);
  }
}

bool GLRenderer::Init(std::string* error, const std::string& programCache) {
  if (!Loaded()) {
    if (error) *error = "no OpenGL context";
    return false;
  }
  Impl& m = *impl_;
  std::string why;
  std::optional<ProgramCache> cache;
  if (!programCache.empty()) cache.emplace(programCache);
  ProgramCache* c = cache ? &*cache : nullptr;
  if (!m.meshProgram.Build(shaders::kMeshVertex, shaders::kMeshFragment,
                           {"aPos", "aNormal", "aUV", "aColor"}, &why, c) ||
      !m.spriteProgram.Build(shaders::kSpriteVertex, shaders::kSpriteFragment,
                             {"aPos", "aUV", "aColor"}, &why, c) ||
      !m.uiProgram.Build(shaders::kUiVertex, shaders::kUiFragment,
                         {"aPos", "aUV", "aColor", "aLocal", "aShape", "aMode"}, &why, c)) {
    if (error) *error = "shader: " + why;
    return false;
  }
  for (Program* p : {&m.meshProgram, &m.spriteProgram, &m.uiProgram}) {
    p->Use();
    p->Set("uTex", 0);
  }
  m.spriteStream.Init({3, 2, 4});
  m.uiStream.Init({2, 2, 4, 2, 4, 1});
  m.backgroundStream.Init({2, 2, 4, 2, 4, 1});
  GenBuffers(1, &m.instanceVbo);
  // The built-in textures are registered with the engine's resources by its RenderSystem and
  // again by each frame; made here, before any engine, they would be drawn twice and the first
  // copies kept by no one who draws.
  std::string textError;
  m.textReady = m.text.Init(&textError);
  // Without fonts the game still draws; labels are missing, which the log says once.
  if (!m.textReady) Log::Error("GLRenderer: text is not drawn: " + textError);
  GetIntegerv(GL_MAX_SAMPLES, &m.maxSamples);
  // 15000 triangles handed over (some half of them face the camera and are binned) take about
  // 1.5 MiB of bins, so two batches in flight hold some 3 MiB where a whole fight frame of
  // fifteen against fifteen (some 125000) would hold 12. Each batch is drawn by itself, its
  // busiest tiles holding up the drawing threads, so smaller batches cost frame time: with the
  // picture in bands (PictureBands), 50000 and 25000 gave the fight's peak 6 and 1.3 MiB more,
  // for a fight a seventh and a tenth faster.
  const GLubyte* renderer = GetString(GL_RENDERER);
  m.cpuRasteriser = renderer && RasterisesOnCpu(reinterpret_cast<const char*>(renderer));
  if (m.cpuRasteriser) m.triangles = TriangleBudget(15000);
  m.barColor = barColor;
  return true;
}

void GLRenderer::SetDrawableSize(int w, int h) {
  impl_->sized = true;
  impl_->drawableW = std::max(1, w);
  impl_->drawableH = std::max(1, h);
  impl_->viewport = FitPortrait(w, h);
}

const fc::Viewport& GLRenderer::viewport() const { return impl_->viewport; }
int64_t GLRenderer::framesRendered() const { return impl_->frames; }
int GLRenderer::msaaSamples() const { return impl_->samples; }

int GLRenderer::programsFromCache() const {
  int n = 0;
  for (const Program* p : {&impl_->meshProgram, &impl_->spriteProgram, &impl_->uiProgram})
    n += p->fromCache() ? 1 : 0;
  return n;
}

GLuint GLRenderer::Impl::White() { return textures.Get(kWhiteTexture); }

void GLRenderer::Impl::FreeTargets() {
  if (fbo) DeleteFramebuffers(1, &fbo);
  if (fboColor) DeleteRenderbuffers(1, &fboColor);
  if (fboDepth) DeleteRenderbuffers(1, &fboDepth);
  if (msFbo) DeleteFramebuffers(1, &msFbo);
  if (msColor) DeleteRenderbuffers(1, &msColor);
  if (msDepth) DeleteRenderbuffers(1, &msDepth);
  fbo = fboColor = fboDepth = msFbo = msColor = msDepth = 0;
  targetW = targetH = 0;
  bands = PictureBands();
}

bool GLRenderer::Impl::MakeTarget(GLuint& f, GLuint& color, GLuint& depth, int s, bool withDepth,
                                  int height) {
  GenFramebuffers(1, &f);
  BindFramebuffer(GL_FRAMEBUFFER, f);
  auto attach = [&](GLuint& id, GLenum format, GLenum point) {
    GenRenderbuffers(1, &id);
    BindRenderbuffer(GL_RENDERBUFFER, id);
    if (s > 1)
      RenderbufferStorageMultisample(GL_RENDERBUFFER, s, format, targetW, height);
    else
      RenderbufferStorage(GL_RENDERBUFFER, format, targetW, height);
    FramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, id);
  };
  attach(color, GL_RGBA8, GL_COLOR_ATTACHMENT0);
  if (withDepth) attach(depth, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT);
  bool complete = CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  BindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete;
}

bool GLRenderer::Impl::EnsureTargets(int w, int h) {
  // Ready when of the size and holding a depth buffer: the multisampled target, or the
  // single-sample one made with depth where there is no multisampling (not the bare picture a
  // direct frame is drawn again into for a screenshot).
  if (targetW == w && targetH == h && (msFbo || fboDepth)) return true;
  FreeTargets();
  targetW = w;
  targetH = h;
  samples = std::min(4, maxSamples);
  bands = PictureBands(w, h, samples, cpuRasteriser);
  if (samples > 1 && !MakeTarget(msFbo, msColor, msDepth, samples, true, bands.rows())) {
    // Multisampling is a nicety: without it edges are just less smooth.
    if (msFbo) DeleteFramebuffers(1, &msFbo);
    if (msColor) DeleteRenderbuffers(1, &msColor);
    if (msDepth) DeleteRenderbuffers(1, &msDepth);
    msFbo = msColor = msDepth = 0;
    samples = 0;
  }
  if (samples <= 1) samples = 0;
  if (!samples) bands = PictureBands(w, h, 0, false);
  // With multisampling the frame goes straight from `msFbo` into the window, and the
  // single-sample picture (resolved colour alone: a depth buffer there would never be read) is
  // made only when a screenshot or a scaled copy first needs it: most runs never do, and it
  // would be a screen's worth of memory held for nothing.
  if (samples == 0 && !MakeTarget(fbo, fboColor, fboDepth, 0, true, targetH)) {
    Log::Error("GLRenderer: cannot make the off-screen picture");
    FreeTargets();
    return false;
  }
  return true;
}

bool GLRenderer::Impl::MakePicture() {
  if (fbo) return true;
  if (MakeTarget(fbo, fboColor, fboDepth, 0, false, targetH)) return true;
  Log::Error("GLRenderer: cannot make the single-sample picture");
  if (fbo) DeleteFramebuffers(1, &fbo);
  if (fboColor) DeleteRenderbuffers(1, &fboColor);
  fbo = fboColor = 0;
  return false;
}

bool GLRenderer::Impl::Resolve() {
  if (direct) return RedrawDirect();
  if (!msFbo) return fbo != 0;
  if (!MakePicture()) return false;
  if (resolved) return true;
  if (bands.banded()) {
    // Only the window has the frame: it is drawn again, into the picture.
    DrawBands(Camera::main(), fbo, 0, 0);
    resolved = true;
    return true;
  }
  BindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
  BindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
  BlitFramebuffer(0, 0, targetW, targetH, 0, 0, targetW, targetH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  BindFramebuffer(GL_FRAMEBUFFER, 0);
  resolved = true;
  return true;
}

bool GLRenderer::Impl::RedrawDirect() {
  // At the window's present size: a window resized since the frame gets it sharp, not scaled.
  const fc::Viewport& v = viewport;
  const bool resized = v.width > 0 && v.height > 0 && (v.width != targetW || v.height != targetH);
  if (resolved && !resized) return true;
  if (resized) {
    FreeTargets();
    targetW = v.width;
    targetH = v.height;
  }
  if (!MakePicture()) return false;
  BindFramebuffer(GL_FRAMEBUFFER, fbo);
  DrawPicture(Camera::main(), false, 0, 0);
  BindFramebuffer(GL_FRAMEBUFFER, 0);
  resolved = true;
  return true;
}

void GLRenderer::Impl::DrawPicture(Camera* camera, bool world, int x, int y) {
  RecordPicture(camera, world);
  DrawRecorded(camera, 0, x, y);
}

void GLRenderer::Impl::RecordPicture(Camera* camera, bool withWorld) {
  sprites.Begin(&spriteProgram, &spriteStream);
  ui.Begin(&uiProgram, &uiStream, White());
  world.drawn = withWorld && camera;
  if (world.drawn) RecordWorld(*camera);
  RecordUi();
}

void GLRenderer::Impl::DrawRecorded(const Camera* camera, int band, int x, int y) {
  gl::Viewport(x, y, targetW, targetH);
  DrawBackground(camera);
  if (world.drawn) DrawWorld(band);
  DrawUi(x, y);
}

bool GLRenderer::Impl::DrawBands(Camera* camera, GLuint target, int x, int y) {
  RecordPicture(camera, true);
  const bool check = target == 0 && StartWindowCheck();
  for (int k = 0; k < bands.count(); ++k) {
    BindFramebuffer(GL_FRAMEBUFFER, msFbo);
    Disable(GL_SCISSOR_TEST);
    DepthMask(GL_TRUE);
    ClearDepth(1.0);
    ClearColor(0.f, 0.f, 0.f, 1.f);
    Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The picture's viewport moved down by the rows below the band: every sample lies where it
    // lies in the whole picture.
    DrawRecorded(camera, k, 0, -bands.first(k));
    const int rows = bands.end(k) - bands.first(k);
    BindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
    BindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    BlitFramebuffer(0, 0, targetW, rows, x, y + bands.first(k), x + targetW,
                    y + bands.first(k) + rows, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (check && k == 0 && !EndWindowCheck()) {
      BindFramebuffer(GL_FRAMEBUFFER, 0);
      return false;
    }
    // The band handed over, and the one before it waited for: the driver holds the bins of two
    // at most, as within a band.
    DrawQueued();
    triangles.Reset();
  }
  BindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

bool GLRenderer::Impl::BandsIntoWindow() const {
  // Straight into the window while nothing has asked for the single-sample picture (a
  // screenshot, a window of another size): that picture would be a screen's worth of memory
  // held for nothing.
  const fc::Viewport& v = viewport;
  return !fbo && !directFailed && v.width == targetW && v.height == targetH;
}

void GLRenderer::Impl::ClearWindow(bool pictureFollows) {
  BindFramebuffer(GL_FRAMEBUFFER, 0);
  Disable(GL_SCISSOR_TEST);
  gl::Viewport(0, 0, drawableW, drawableH);
  // Only the bars beside a picture need the colour; a picture that fills the window covers it.
  const fc::Viewport& v = viewport;
  if (pictureFollows && v.x == 0 && v.y == 0 && v.width == drawableW && v.height == drawableH)
    return;
  ClearColor(barColor.r, barColor.g, barColor.b, 1.f);
  Clear(GL_COLOR_BUFFER_BIT);
}

void GLRenderer::Impl::Present() {
  // The multisampled picture is shown again the way it was first shown, when that works.
  if (haveFrame && !direct && PresentResolving()) return;
  if (haveFrame && !direct && bands.banded() && !resolved && BandsIntoWindow()) {
    ClearWindow(true);
    if (DrawBands(Camera::main(), 0, viewport.x, viewport.y)) return;
  }
  const bool picture = haveFrame && (direct || fbo || msFbo);
  ClearWindow(picture);
  if (!picture || !Resolve()) return;
  const bool same = viewport.width == targetW && viewport.height == targetH;
  BlitToWindow(fbo, same ? GL_NEAREST : GL_LINEAR);
}

void GLRenderer::Impl::BlitToWindow(GLuint source, GLenum filter) {
  const fc::Viewport& v = viewport;
  BindFramebuffer(GL_READ_FRAMEBUFFER, source);
  BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  BlitFramebuffer(0, 0, targetW, targetH, v.x, v.y, v.x + v.width, v.y + v.height,
                  GL_COLOR_BUFFER_BIT, filter);
  BindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GLRenderer::Impl::PresentResolving() {
  const fc::Viewport& v = viewport;
  if (!msFbo || bands.banded() || directFailed || v.width != targetW || v.height != targetH)
    return false;
  ClearWindow(true);
  const bool check = StartWindowCheck();
  BlitToWindow(msFbo, GL_NEAREST);
  if (check) EndWindowCheck();
  return !directFailed;
}

bool GLRenderer::Impl::StartWindowCheck() {
  // Whether the window takes a resolving copy depends on its format: the first copy finds out.
  if (directChecked) return false;
  while (GetError() != GL_NO_ERROR) {
  }  // earlier errors are not this copy's
  return true;
}

bool GLRenderer::Impl::EndWindowCheck() {
  directChecked = true;
  directFailed = GetError() != GL_NO_ERROR;
  if (directFailed)
    Log::Info(
        "GLRenderer: the window takes no resolving copy; drawing through a single-sample picture");
  return !directFailed;
}

void GLRenderer::Present() { impl_->Present(); }

void GLRenderer::Render() {
  Impl& m = *impl_;
  m.barColor = barColor;
  // No size given yet: draw at the size of the game's screen.
  if (!m.sized) SetDrawableSize(Screen::width(), Screen::height());
  // A window with no area (minimised) keeps its last picture.
  if (m.viewport.width <= 0 || m.viewport.height <= 0) return;
  int w = m.viewport.width, h = m.viewport.height;
  // Cheap when present; brings them back after a resource cache clear.
  RegisterBuiltinTextures();
  Camera* camera = Camera::main();
  ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // A frame with nothing of the world to draw (a loading screen, the boot background) goes
  // straight into the window, over its bars, without multisampling: the background covers the
  // whole picture and the interface's axis-aligned quads cover the same pixels (only a quad edge
  // that ends inside a pixel lacks the shade of partial coverage). Neither the off-screen
  // targets nor the copy into the window, both costly to prepare under a software rasteriser,
  // are made before a world pass first needs them.
  m.direct = !(camera && Impl::WorldHasDrawables());
  bool inWindow = false;  // a banded frame resolved straight into the window
  if (m.direct) {
    if (m.targetW != w || m.targetH != h) {
      m.FreeTargets();
      m.targetW = w;
      m.targetH = h;
    }
    m.ClearWindow(true);
    m.DrawPicture(camera, false, m.viewport.x, m.viewport.y);
  } else {
    if (!m.EnsureTargets(w, h)) return;
    if (m.bands.banded()) {
      // Band by band into the window, or into the single-sample picture where the window takes
      // no resolving copy or the picture has been asked for.
      if (m.BandsIntoWindow()) {
        m.ClearWindow(true);
        inWindow = m.DrawBands(camera, 0, m.viewport.x, m.viewport.y);
      }
      if (!inWindow) {
        if (!m.MakePicture()) return;
        m.DrawBands(camera, m.fbo, 0, 0);
      }
    } else {
      BindFramebuffer(GL_FRAMEBUFFER, m.msFbo ? m.msFbo : m.fbo);
      Disable(GL_SCISSOR_TEST);
      DepthMask(GL_TRUE);
      ClearDepth(1.0);
      ClearColor(0.f, 0.f, 0.f, 1.f);
      Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      m.DrawPicture(camera, true, 0, 0);
    }
  }

  // The multisampled picture goes straight into the window; the single-sample copy that
  // screenshots and re-presenting read is made only when one of them asks (bands drawn into it
  // are there already).
  m.resolved = !m.direct && m.bands.banded() && !inWindow;
  m.haveFrame = true;
  if (!m.direct && !inWindow) m.Present();
  m.text.EndFrame();
  if (++m.frames % 120 == 0) {
    m.meshes.Collect();
    m.textures.Collect();
  }
}

namespace {
// Reads a w × h picture from the bound read framebuffer's `buffer`, top row first, opaque.
bool ReadBound(GLenum buffer, int w, int h, Image8& out, std::string* error) {
  out.width = w;
  out.height = h;
  out.pixels.assign(size_t(w) * size_t(h) * 4, 0);
  while (GetError() != GL_NO_ERROR) {
  }  // earlier errors are not this read's
  ReadBuffer(buffer);
  PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
  BindFramebuffer(GL_FRAMEBUFFER, 0);
  GLenum err = GetError();
  if (err != GL_NO_ERROR) {
    if (error) *error = "reading the picture failed (GL error " + std::to_string(err) + ")";
    return false;
  }
  FlipRows(out.pixels, w, h);
  // Blending leaves partial alpha where translucent things were drawn; a screenshot is opaque.
  for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
  return true;
}
}  // namespace

bool GLRenderer::ReadPixels(Image8& out, std::string* error) {
  Impl& m = *impl_;
  if (!m.haveFrame || !(m.direct || m.fbo || m.msFbo)) {
    if (error) *error = "nothing rendered yet";
    return false;
  }
  if (!m.Resolve()) {
    if (error) *error = "no single-sample picture to read";
    return false;
  }
  BindFramebuffer(GL_READ_FRAMEBUFFER, m.fbo);
  return ReadBound(GL_COLOR_ATTACHMENT0, m.targetW, m.targetH, out, error);
}

bool GLRenderer::ReadWindow(Image8& out, std::string* error) {
  Impl& m = *impl_;
  if (!m.haveFrame) {
    if (error) *error = "nothing rendered yet";
    return false;
  }
  BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return ReadBound(GL_BACK, m.drawableW, m.drawableH, out, error);
}

}  // namespace fc
