// The world under the main camera: lit meshes (opaque, then transparent farthest first), then
// the effects that face the camera: particles, trails, billboards and world text.
#include <algorithm>
#include <array>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Billboard.h"
#include "engine/render/BuiltinTextures.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/GLRendererImpl.h"
#include "engine/render/gl/ViewCulling.h"

namespace fc {

using namespace gl;

namespace {

// The sun used when a scene has no Light: high, from the front left.
const Vec3 kDefaultLightDir = glm::normalize(Vec3(0.35f, -1.f, 0.55f));
const Vec3 kDefaultLightColor{1.f, 0.97f, 0.92f};
const Vec3 kDefaultAmbient{0.45f, 0.48f, 0.56f};

struct View {
  Mat4 viewProj;
  Vec3 position, right, up, forward;
  float pxPerWorldAtUnit;  // screen pixels per world unit at distance 1
};

float Depth(const View& v, Vec3 p) { return glm::dot(p - v.position, v.forward); }

template <class T>
bool Live(T* c) {
  return c && c->isActiveAndEnabled();
}

void AddInstance(float* out, const Mat4& model) {
  glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
  const float* m = glm::value_ptr(model);
  const float* n = glm::value_ptr(normal);
  std::copy(m, m + 16, out);
  std::copy(n, n + 9, out + 16);
}

// Three quads across: fixed-width rounded caps and a stretched middle, so a bar keeps round
// ends at any length. `capFraction` is the cap's share of the texture width.
void ThreeSlice(SpriteBatch& b, Vec3 left, Vec3 right, Vec3 up, float height, float capFraction,
                Vec4 color) {
  Vec3 along = right - left;
  float length = glm::length(along);
  if (length <= 1e-6f) return;
  Vec3 dir = along / length;
  float cap = std::min(height * capFraction, length * 0.5f);
  Vec3 h = up * (height * 0.5f);
  float xs[4] = {0.f, cap, length - cap, length};
  float us[4] = {0.f, capFraction * (cap / std::max(height * capFraction, 1e-6f)), 0.f, 1.f};
  us[2] = 1.f - us[1];
  for (int i = 0; i < 3; ++i) {
    Vec3 a = left + dir * xs[i], c = left + dir * xs[i + 1];
    const Vec3 corners[4] = {a - h, c - h, c + h, a + h};
    const Vec2 uvs[4] = {{us[i], 0.f}, {us[i + 1], 0.f}, {us[i + 1], 1.f}, {us[i], 1.f}};
    b.Quad(corners, uvs, color);
  }
}

}  // namespace

bool GLRenderer::Impl::WorldHasDrawables() {
  RenderRegistry* reg = RenderRegistry::Current();
  if (!reg) return false;
  auto any = [](const auto& list, auto drawn) {
    return std::any_of(list.begin(), list.end(), [&](const auto& ref) {
      auto* c = ref.Get();
      return Live(c) && drawn(*c);
    });
  };
  return any(reg->meshes, [](const MeshRenderer& r) { return r.visible && r.mesh; }) ||
         any(reg->particles, [](const ParticleSystem& p) { return p.particleCount() > 0; }) ||
         any(reg->trails, [](const TrailRenderer&) { return true; }) ||
         any(reg->billboards, [](const Billboard&) { return true; }) ||
         any(reg->texts, [](const TextMesh& t) { return !t.text.empty(); });
}

void GLRenderer::Impl::DrawBackground(const Camera* camera) {
  Vec4 top = camera ? camera->backgroundColor : Vec4(0.11f, 0.13f, 0.22f, 1.f);
  Vec4 bottom = camera ? camera->backgroundColorBottom : Vec4(0.05f, 0.06f, 0.11f, 1.f);
  Disable(GL_DEPTH_TEST);
  Disable(GL_BLEND);
  uiProgram.Use();
  uiProgram.Set("uScreen", Vec2(float(targetW), float(targetH)));
  ActiveTexture(GL_TEXTURE0);
  BindTexture(GL_TEXTURE_2D, ui.white());
  float w = float(targetW), h = float(targetH);
  // Two triangles in the interface layout, uploaded again only when the colours or size change.
  auto vertex = [](Vec2 p, Vec4 c) {
    return std::array<float, UiBatch::kFloats>{p.x, p.y, 0, 0, c.r, c.g, c.b, c.a,
                                               0,   0,   0, 0, 0,   0,   0};
  };
  std::vector<float> quad;
  quad.reserve(6 * UiBatch::kFloats);
  for (auto [p, c] : {std::pair{Vec2(0, 0), bottom},
                      {Vec2(w, 0), bottom},
                      {Vec2(w, h), top},
                      {Vec2(0, 0), bottom},
                      {Vec2(w, h), top},
                      {Vec2(0, h), top}}) {
    auto v = vertex(p, c);
    quad.insert(quad.end(), v.begin(), v.end());
  }
  if (quad != background) {
    backgroundStream.Upload(quad);
    background = std::move(quad);
  }
  backgroundStream.Draw(0, 6);
  BindVertexArray(0);
}

void GLRenderer::Impl::DrawQueued() {
  if (!FenceSync || !ClientWaitSync || !DeleteSync) {
    // Flushed first: where the driver runs the GL calls on a thread of its own, finishing calls
    // it has not been handed yet would run them on this thread.
    Flush();
    Finish();
    return;
  }
  // Two batches in flight: the driver bins this one while its drawing threads draw the one
  // before, so binning and drawing still overlap and at most two batches' bins are held.
  // Flushed before the mark: a call that waits for the driver's thread (making a mark is one)
  // would otherwise run the calls not yet handed to that thread on this one.
  Flush();
  GLsync mark = FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (drawing) {
    // Bounded: a driver that never signals costs this frame a second, not the game.
    ClientWaitSync(drawing, 0, GLuint64(1'000'000'000));
    DeleteSync(drawing);
  }
  drawing = mark;
}

void GLRenderer::Impl::ForgetQueued() {
  if (drawing) DeleteSync(drawing);
  drawing = nullptr;
  triangles.Reset();
}

void GLRenderer::Impl::RecordWorld(Camera& camera) {
  instances.Clear();
  instanceBands.clear();
  instancePieces.clear();
  pieceBands.clear();
  ForgetQueued();  // presenting the frame before waited for its drawing
  RenderRegistry* reg = RenderRegistry::Current();
  if (!reg) {
    world.drawn = false;
    return;
  }
  View v;
  v.viewProj = camera.ProjectionMatrix() * camera.ViewMatrix();
  const Transform& ct = camera.transform();
  v.position = ct.position();
  v.right = ct.right();
  v.up = ct.up();
  v.forward = ct.forward();
  float tanHalf = std::tan(glm::radians(Clamp(camera.fieldOfView, 1e-3f, 179.f)) * 0.5f);
  v.pxPerWorldAtUnit = float(targetH) / (2.f * tanHalf);

  Light* light = Light::main();
  Vec3 lightDir = light ? light->direction() : kDefaultLightDir;
  if (glm::length(lightDir) < 1e-6f) lightDir = kDefaultLightDir;

  world.viewProj = v.viewProj;
  world.lightDir = glm::normalize(lightDir);
  world.lightColor = light ? light->color * light->intensity : kDefaultLightColor;
  world.ambient = light ? light->ambient : kDefaultAmbient;
  world.cameraPos = v.position;

  // ---- meshes ----

  // Opaque meshes that share a key are drawn as one instanced draw (the depth test makes their
  // order moot); transparent ones keep their far-to-near order, merging only neighbours with
  // the same key. Every instance of the frame goes up in one buffer.
  struct Item {
    MeshKey key;
    float depth;
    Mat4 model;
    uint32_t bands;  // of the picture, that the mesh may reach
  };
  std::vector<Item> opaque, transparent;
  std::array<Vec4, 6> planes = FrustumPlanes(v.viewProj);
  for (const Ref<MeshRenderer>& ref : reg->meshes) {
    MeshRenderer* r = ref.Get();
    if (!Live(r) || !r->visible || !r->mesh) continue;
    const GpuMesh* g = meshes.Get(r->mesh);
    if (!g) continue;
    Mat4 model = r->transform().localToWorld();
    const PlacedSphere sphere = PlaceSphere(g->boundsCentre, g->boundsRadius, model);
    if (!MaybeVisible(planes, sphere)) continue;
    const Material& mat = r->material;
    MeshKey key{g,
                textures.Get(r->GetTexture(kMainTex)),
                mat.color,
                mat.emission,
                mat.shading == Shading::Flat,
                mat.unlit,
                glm::determinant(glm::mat3(model)) < 0.f};
    const uint32_t reached = bands.Reached(v.viewProj, sphere);
    if (mat.transparent)
      transparent.push_back({key, Depth(v, Vec3(model[3])), model, reached});
    else
      opaque.push_back({key, 0.f, model, reached});
  }
  std::stable_sort(transparent.begin(), transparent.end(),
                   [](const Item& a, const Item& b) { return a.depth > b.depth; });
  // A big mesh's pieces: the bands each may reach, none where the view cannot see it.
  auto add = [&](const Item& item, const MeshKey& key) {
    instances.SetState(key);
    AddInstance(instances.Add(1), item.model);
    instanceBands.push_back(item.bands);
    const std::vector<MeshPiece>& pieces = key.mesh->pieces;
    instancePieces.push_back(pieces.empty() ? kNoPieces : uint32_t(pieceBands.size()));
    for (const MeshPiece& p : pieces) {
      const PlacedBox box = PlaceBox(p.lo, p.hi, item.model);
      pieceBands.push_back(MaybeVisible(planes, box) ? bands.Reached(v.viewProj, box) : 0u);
    }
  };
  std::vector<MeshKey> keys(opaque.size());
  for (size_t i = 0; i < opaque.size(); ++i) keys[i] = opaque[i].key;
  for (size_t i : GroupedOrder(keys)) add(opaque[i], opaque[i].key);
  for (const Item& item : transparent) {
    MeshKey key = item.key;
    key.blended = true;  // never merged into an opaque draw
    add(item, key);
  }
  if (!instances.empty()) {
    BindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    UploadStreamed(GL_ARRAY_BUFFER, instanceCapacity, instances.floats().data(),
                   instances.floats().size() * sizeof(float));
  }

  // ---- effects ----
  GLuint white = White();
  GLuint softDot = textures.Get(kSoftDotTexture);
  GLuint circle = textures.Get(kCircleSprite);
  GLuint rounded = textures.Get(kRoundedRectSprite);
  auto roundedTex = FindTexture(kRoundedRectSprite);
  float capFraction = roundedTex ? roundedTex->border.x / float(roundedTex->height()) : 0.35f;

  // Particle systems, farthest first.
  std::vector<std::pair<float, ParticleSystem*>> systems;
  for (const Ref<ParticleSystem>& ref : reg->particles)
    if (ParticleSystem* ps = ref.Get(); Live(ps) && ps->particleCount() > 0)
      systems.push_back({Depth(v, ps->transform().position()), ps});
  std::stable_sort(systems.begin(), systems.end(),
                   [](auto& a, auto& b) { return a.first > b.first; });
  const Vec2 quadUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (auto& [depth, ps] : systems) {
    GLuint tex = ps->look == ParticleSystem::Look::SoftDot  ? softDot
                 : ps->look == ParticleSystem::Look::Circle ? circle
                                                            : white;
    sprites.SetState(tex, ps->additive);
    bool paper = ps->look == ParticleSystem::Look::Square;
    for (const Particle& p : ps->particles()) {
      Vec3 c = ps->WorldPosition(p);
      float half = ps->SizeOf(p) * 0.5f;
      if (half <= 0.f) continue;
      float a = glm::radians(p.rotation);
      Vec3 r = (v.right * std::cos(a) + v.up * std::sin(a)) * half;
      Vec3 u = (v.up * std::cos(a) - v.right * std::sin(a)) * half;
      // Paper tumbles: its width swings as it turns over.
      if (paper) r *= 0.3f + 0.7f * std::abs(std::cos(a * 0.7f + p.lifetime * 5.f));
      const Vec3 corners[4] = {c - r - u, c + r - u, c + r + u, c - r + u};
      sprites.Quad(corners, quadUv, ps->ColorOf(p));
    }
  }

  // Trails: a ribbon across the line towards the camera, narrowing and fading with age.
  for (const Ref<TrailRenderer>& ref : reg->trails) {
    TrailRenderer* tr = ref.Get();
    if (!Live(tr)) continue;
    struct P {
      Vec3 pos;
      float t;
    };
    std::vector<P> pts;
    float life = std::max(tr->time, 1e-4f);
    for (const auto& p : tr->points()) pts.push_back({p.position, Clamp01(tr->AgeOf(p) / life)});
    Vec3 head = tr->headPosition();
    if (pts.empty() || glm::length(head - pts.back().pos) > 1e-5f) pts.push_back({head, 0.f});
    if (pts.size() < 2) continue;
    sprites.SetState(softDot, tr->additive);
    std::vector<Vec3> sides(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
      Vec3 tangent = pts[std::min(i + 1, pts.size() - 1)].pos - pts[i > 0 ? i - 1 : 0].pos;
      Vec3 side = glm::cross(tangent, pts[i].pos - v.position);
      float len = glm::length(side);
      side = len > 1e-8f ? side / len : v.right;
      float width = LerpUnclamped(tr->startWidth, tr->endWidth, pts[i].t);
      sides[i] = side * (width * 0.5f);
    }
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      const Vec3 corners[4] = {pts[i].pos - sides[i], pts[i].pos + sides[i],
                               pts[i + 1].pos + sides[i + 1], pts[i + 1].pos - sides[i + 1]};
      Vec4 ca = glm::mix(tr->startColor, tr->endColor, pts[i].t);
      Vec4 cb = glm::mix(tr->startColor, tr->endColor, pts[i + 1].t);
      const Vec4 colors[4] = {ca, ca, cb, cb};
      const Vec2 uvs[4] = {{0.f, 0.5f}, {1.f, 0.5f}, {1.f, 0.5f}, {0.f, 0.5f}};
      sprites.Quad(corners, uvs, colors);
    }
  }

  // Billboards and world text: those hidden by the scene first, then those drawn on top.
  struct Flat {
    float depth;
    bool onTop;
    Billboard* board;
    TextMesh* text;
  };
  std::vector<Flat> flats;
  for (const Ref<Billboard>& ref : reg->billboards)
    if (Billboard* b = ref.Get(); Live(b))
      flats.push_back({Depth(v, b->transform().position() + b->offset), b->drawOnTop, b, nullptr});
  for (const Ref<TextMesh>& ref : reg->texts)
    if (TextMesh* t = ref.Get(); Live(t) && !t->text.empty())
      flats.push_back({Depth(v, t->transform().position()), t->drawOnTop, nullptr, t});
  std::stable_sort(flats.begin(), flats.end(), [](const Flat& a, const Flat& b) {
    if (a.onTop != b.onTop) return !a.onTop;
    return a.depth > b.depth;
  });
  for (const Flat& f : flats) {
    if (f.depth <= camera.nearClipPlane) continue;  // behind the camera
    sprites.SetDepthTest(!f.onTop);
    if (Billboard* b = f.board) {
      Vec3 c = b->transform().position() + b->offset;
      Vec3 r = v.right * (b->size.x * 0.5f), u = v.up * (b->size.y * 0.5f);
      if (b->bar) {
        sprites.SetState(rounded, false);
        ThreeSlice(sprites, c - r, c + r, v.up, b->size.y, capFraction, b->color);
        float fill = b->clampedFill();
        float pad = std::clamp(b->padding, 0.f, b->size.y * 0.45f);
        float inner = b->size.x - 2.f * pad;
        if (fill > 0.f && inner > 0.f) {
          Vec3 left = c - r + v.right * pad;
          ThreeSlice(sprites, left, left + v.right * (inner * fill), v.up, b->size.y - 2.f * pad,
                     capFraction, b->fillColor);
        }
      } else {
        GLuint tex = b->texture.empty() ? white : textures.Get(b->texture);
        sprites.SetState(tex ? tex : white, false);
        const Vec3 corners[4] = {c - r - u, c + r - u, c + r + u, c - r + u};
        sprites.Quad(corners, quadUv, b->color);
      }
    } else if (TextMesh* t = f.text; t && textReady) {
      // Rasterised near the size it shows at, in steps so a rising number reuses its texture.
      float pxTall = t->characterSize * v.pxPerWorldAtUnit / std::max(f.depth, 1e-3f);
      int px = std::clamp(int(std::lround(pxTall / 4.f)) * 4, 8, 160);
      int outlinePx = t->outline ? std::max(1, px / 10) : 0;
      std::vector<std::string> lines;
      size_t start = 0;
      for (;;) {
        size_t nl = t->text.find('\n', start);
        lines.push_back(
            t->text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
      }
      float lineH = text.LineHeight(float(px), t->bold);
      float worldPerPx = t->characterSize / std::max(lineH, 1.f);
      std::vector<const TextLine*> rendered;
      float blockW = 0.f;
      for (const auto& l : lines) {
        const TextLine* tl = text.Line(l, px, t->bold, outlinePx);
        rendered.push_back(tl);
        if (tl) blockW = std::max(blockW, float(tl->width) * worldPerPx);
      }
      float blockH = float(lines.size()) * t->characterSize;
      Vec2 frac = AnchorFraction(t->anchor);
      Vec3 origin = t->transform().position();
      float left = -frac.x * blockW, top = (1.f - frac.y) * blockH;
      for (size_t i = 0; i < rendered.size(); ++i) {
        const TextLine* tl = rendered[i];
        if (!tl) continue;
        float w = float(tl->width) * worldPerPx, h = float(tl->height) * worldPerPx;
        float x0 = left + (blockW - w) * frac.x;
        float yTop = top - float(i) * t->characterSize - (t->characterSize - h) * 0.5f;
        auto quad = [&](GLuint tex, float grow, Vec4 color) {
          Vec3 a = origin + v.right * (x0 - grow) + v.up * (yTop - h - grow);
          Vec3 bR = v.right * (w + 2.f * grow), bU = v.up * (h + 2.f * grow);
          const Vec3 corners[4] = {a, a + bR, a + bR + bU, a + bU};
          const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
          sprites.SetState(tex, false);
          sprites.Quad(corners, uvs, color);
        };
        if (tl->outline)
          quad(tl->outline, float(tl->outlinePx) * worldPerPx,
               Vec4(Vec3(t->outlineColor), t->outlineColor.a * t->color.a));
        quad(tl->fill, 0.f, t->color);
      }
    }
  }
  sprites.Upload();
}

void GLRenderer::Impl::PointAtInstance(size_t instance) {
  // The instance attributes read from the instance's matrices on: an instanced draw of n
  // instances reads the n from there.
  const GLsizei stride = GLsizei(kMeshInstanceFloats * sizeof(float));
  size_t base = instance * kMeshInstanceFloats * sizeof(float);
  for (GLuint c = 0; c < 7; ++c) {
    GLuint loc = 4 + c;
    size_t offset = c < 4 ? c * 4 : 16 + (c - 4) * 3;
    EnableVertexAttribArray(loc);
    VertexAttribPointer(loc, c < 4 ? 4 : 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(base + offset * sizeof(float)));
    VertexAttribDivisor(loc, 1);
  }
}

void GLRenderer::Impl::DrawInstances(const GpuMesh& mesh, size_t from, size_t count, int band) {
  // In pieces of whole instances that keep within the triangle budget, in their order, so the
  // picture is the same as one draw's.
  if (mesh.pieces.empty()) {
    triangles.Split(mesh.indexCount / 3, count, [&](size_t first, size_t n, bool wait) {
      if (wait) DrawQueued();
      PointAtInstance(from + first);
      DrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(n));
    });
    return;
  }
  // A big mesh: instance by instance, the stretches of its pieces that reach the band.
  const std::vector<MeshPiece>& pieces = mesh.pieces;
  for (size_t i = from; i < from + count; ++i) {
    bool pointed = false;
    const uint32_t* masks = pieceBands.data() + instancePieces[i];
    ForEachStretchInBand(masks, pieces.size(), 0, pieces.size(), band, [&](size_t p, size_t n) {
      const size_t first = pieces[p].firstIndex;
      const size_t indices = pieces[p + n - 1].firstIndex + pieces[p + n - 1].indexCount - first;
      if (triangles.Queue(indices / 3)) DrawQueued();
      if (!pointed) PointAtInstance(i);
      pointed = true;
      DrawElementsInstanced(GL_TRIANGLES, GLsizei(indices), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(first * sizeof(uint32_t)), 1);
    });
  }
}

void GLRenderer::Impl::DrawWorld(int band) {
  Enable(GL_DEPTH_TEST);
  DepthFunc(GL_LEQUAL);
  DepthMask(GL_TRUE);
  Enable(GL_CULL_FACE);
  CullFace(GL_BACK);
  Disable(GL_BLEND);
  meshProgram.Use();
  meshProgram.Set("uViewProj", world.viewProj);
  meshProgram.Set("uLightDir", world.lightDir);
  meshProgram.Set("uLightColor", world.lightColor);
  meshProgram.Set("uAmbient", world.ambient);
  meshProgram.Set("uCameraPos", world.cameraPos);
  const MeshKey* last = nullptr;
  ActiveTexture(GL_TEXTURE0);
  for (const auto& run : instances.runs()) {
    const MeshKey& k = run.state;
    if (k.blended && (!last || !last->blended)) {
      Enable(GL_BLEND);
      BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      DepthMask(GL_FALSE);
    }
    // Only what changed from the draw before is set again.
    if (!last || k.color != last->color) meshProgram.Set("uColor", k.color);
    if (!last || k.emission != last->emission) meshProgram.Set("uEmission", k.emission);
    if (!last || k.flat != last->flat) meshProgram.Set("uFlat", k.flat ? 1 : 0);
    if (!last || k.unlit != last->unlit) meshProgram.Set("uUnlit", k.unlit ? 1 : 0);
    if (!last || k.texture != last->texture) {
      meshProgram.Set("uUseTex", k.texture ? 1 : 0);
      BindTexture(GL_TEXTURE_2D, k.texture);
    }
    // A mirroring scale turns the winding around.
    if (!last || k.mirrored != last->mirrored) FrontFace(k.mirrored ? GL_CCW : GL_CW);
    BindVertexArray(k.mesh->vao);
    BindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    ForEachStretchInBand(
        instanceBands.data(), instanceBands.size(), run.first, run.count, band,
        [&](size_t from, size_t count) { DrawInstances(*k.mesh, from, count, band); });
    last = &k;
  }
  if (last && last->blended) DepthMask(GL_TRUE);
  BindVertexArray(0);
  FrontFace(GL_CCW);
  Disable(GL_CULL_FACE);

  // ---- effects ----
  Enable(GL_BLEND);
  DepthMask(GL_FALSE);
  spriteProgram.Use();
  spriteProgram.Set("uViewProj", world.viewProj);
  sprites.Draw();
  Enable(GL_DEPTH_TEST);
  DepthMask(GL_TRUE);
}

}  // namespace fc
