#include "engine/render/BuiltinTextures.h"

#include <cmath>

#include "engine/core/Resources.h"

namespace fc {

float RoundedRectDistance(Vec2 p, Vec2 halfSize, float radius) {
  radius = std::min(radius, std::min(halfSize.x, halfSize.y));
  Vec2 q = glm::abs(p) - halfSize + Vec2(radius);
  return glm::length(glm::max(q, Vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

namespace {
// Fills a white texture whose alpha is `alpha(distance)` of each pixel centre.
template <class F>
std::shared_ptr<Texture> WhiteShape(int size, float radius, F alpha) {
  auto t = std::make_shared<Texture>(size, size, Vec4(1.f, 1.f, 1.f, 0.f));
  Vec2 half(float(size) * 0.5f);
  auto& px = t->mutablePixels();
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Vec2 p = Vec2(float(x) + 0.5f, float(y) + 0.5f) - half;
      px[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] = ToByte(alpha(p, half, radius));
    }
  return t;
}
}  // namespace

std::shared_ptr<Texture> MakeRoundedRectTexture(int size, float radius) {
  auto t = WhiteShape(size, radius, [](Vec2 p, Vec2 half, float r) {
    return Clamp01(0.5f - RoundedRectDistance(p, half, r));
  });
  float b = std::min(radius + 2.f, float(size) * 0.5f - 1.f);
  t->border = Vec4(b);
  t->mipmaps = false;
  return t;
}

std::shared_ptr<Texture> MakeSoftShadowTexture(int size, float radius, float blur) {
  blur = std::max(blur, 1.f);
  auto t = WhiteShape(size, radius, [blur](Vec2 p, Vec2 half, float r) {
    float d = RoundedRectDistance(p, half - Vec2(blur), r);
    float x = Clamp01(0.5f - d / (2.f * blur));
    return x * x * (3.f - 2.f * x);
  });
  float b = std::min(radius + blur * 2.f, float(size) * 0.5f - 1.f);
  t->border = Vec4(b);
  t->mipmaps = false;
  return t;
}

std::shared_ptr<Texture> MakeCircleTexture(int size) {
  return WhiteShape(size, 0.f, [](Vec2 p, Vec2 half, float) {
    return Clamp01(0.5f - (glm::length(p) - half.x + 1.f));
  });
}

std::shared_ptr<Texture> MakeSoftDotTexture(int size) {
  return WhiteShape(size, 0.f, [](Vec2 p, Vec2 half, float) {
    float t = Clamp01(1.f - glm::length(p) / half.x);
    return t * t;
  });
}

float StarDistance(Vec2 p, float r, float innerRatio) {
  // Signed distance to a regular five-pointed star (point up), folded into one tenth of a turn.
  constexpr float kPi = 3.14159265f;
  constexpr float kSector = 2.f * kPi / 5.f;
  float a = std::atan2(p.x, p.y);  // 0 at the top point
  a = std::fmod(a + kSector * 100.f + kSector * 0.5f, kSector) - kSector * 0.5f;
  Vec2 q = glm::length(p) * Vec2(std::abs(std::sin(a)), std::cos(a));
  // The edge runs from the point (0, r) to the inner corner at half a sector.
  Vec2 tip(0.f, r);
  Vec2 inner = innerRatio * r * Vec2(std::sin(kSector * 0.5f), std::cos(kSector * 0.5f));
  Vec2 e = inner - tip;
  Vec2 w = q - tip;
  float h = Clamp01(glm::dot(w, e) / glm::dot(e, e));
  float d = glm::length(w - e * h);
  // Inside when the point lies on the centre's side of the edge line.
  float side = e.x * w.y - e.y * w.x;
  return side < 0.f ? -d : d;
}

std::shared_ptr<Texture> MakeStarTexture(int size) {
  return WhiteShape(size, 0.f, [](Vec2 p, Vec2 half, float) {
    // Texture rows run top-down; the star points up on screen.
    return Clamp01(0.5f - StarDistance(Vec2(p.x, -p.y), half.x - 2.f, 0.48f));
  });
}

void RegisterBuiltinTextures() {
  // Called every frame (a resource cache clear brings them back): a texture is made only when
  // its name is missing.
  auto add = [](const char* name, auto make) {
    if (Resources::Load<Texture>(name)) return;
    std::shared_ptr<Texture> t = make();
    t->name = name;
    t->keepPixels = false;  // only drawn: held by the renderer once uploaded
    t->remake = make;
    Resources::Add<Texture>(name, std::move(t));
  };
  add(kWhiteTexture, [] { return std::make_shared<Texture>(1, 1, Vec4(1.f)); });
  add(kRoundedRectSprite, [] { return MakeRoundedRectTexture(96, 32.f); });
  add(kSoftShadowSprite, [] { return MakeSoftShadowTexture(128, 32.f, 16.f); });
  add(kCircleSprite, [] { return MakeCircleTexture(128); });
  add(kSoftDotTexture, [] { return MakeSoftDotTexture(64); });
  add(kStarSprite, [] { return MakeStarTexture(128); });
}

}  // namespace fc
