// The interface on top of the world: every canvas' draw list in order. Images draw as plain
// rectangles, sprites (whole, nine-sliced or filled) or, for sliced and filled images without a
// sprite, as rounded shapes computed per pixel (sliced ones with a soft shadow, and buttons with
// a darker lip that sinks while pressed). Text is laid out in its rect (wrapping, best fit,
// alignment) and drawn with its outline and a faint drop shadow. Arc fills draw as ring sectors.
// Every item is turned about its pivot by its rotation, and clipped (a scissor) to the rect of
// the masks above it.
#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/render/BuiltinTextures.h"
#include "engine/render/TextLayout.h"
#include "engine/render/gl/GLRendererImpl.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace fc {

using namespace gl;

namespace {

// Corner radius of sprite-less panels and buttons, in canvas pixels.
constexpr float kPanelRadius = 34.f;

// Remembers wrapping and best-fit results between frames, since both measure the text many times.
// The keys hold the inputs of the layout, so changed text or a resized rect simply misses and the
// old entry lingers until a map passes 4096 entries and is emptied whole.
struct LayoutCache {
  std::unordered_map<std::string, std::vector<std::string>> lines;
  std::unordered_map<std::string, int> fitted;
  void Trim() {
    if (lines.size() > 4096) lines.clear();
    if (fitted.size() > 4096) fitted.clear();
  }
};

LayoutCache& Layouts() {
  static LayoutCache cache;
  return cache;
}

// The point where a ray from the centre at `angle` leaves the rectangle.
Vec2 RayToRect(Vec2 centre, Vec2 half, float angle) {
  // The nearer of the two side distances wins. With half = (100, 50) at 45° the ray meets the
  // vertical side after 141 and the horizontal one after 70.7, so it leaves at (50, 50) from the
  // centre. A ray parallel to a side gets a huge distance instead of a division by zero.
  Vec2 d{std::cos(angle), std::sin(angle)};
  float sx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f;
  float sy = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f;
  return centre + d * std::min(sx, sy);
}

}  // namespace

void GLRenderer::Impl::RecordUi() {
  bool clipping = false;
  Rect clip;
  for (const UIDrawItem& item : Canvas::DrawList()) {
    // Neighbours under the same mask share one clip, so it is set again only when it changes.
    if (item.clipped != clipping || (item.clipped && !(item.clip == clip))) {
      clipping = item.clipped;
      clip = item.clip;
      if (clipping && item.root) {
        Vec2 a = item.root->CanvasToScreen(clip.min()), b = item.root->CanvasToScreen(clip.max());
        // Rounded outwards, so pixels the mask covers partly are kept: 10.4 to 20.2 becomes x = 10
        // with a width of 11. The size is held at zero or more because a scissor box may not be
        // negative.
        ui.SetClip(true, int(std::floor(a.x)), int(std::floor(a.y)),
                   int(std::max(0.f, std::ceil(b.x) - std::floor(a.x))),
                   int(std::max(0.f, std::ceil(b.y) - std::floor(a.y))));
      } else {
        ui.SetClip(false);
      }
    }
    if (item.rotation != 0.f && item.root)
      ui.SetRotation(item.root->CanvasToScreen(item.pivot), item.rotation);
    DrawUiItem(item);
    // Put back at once, or the next unrotated item would be turned as well.
    if (item.rotation != 0.f) ui.SetRotation({0.f, 0.f}, 0.f);
  }
  // Everything above in one upload, drawn in the order it was laid out.
  ui.Upload();
  // Only after the loop: DrawUiItem holds references into the cache while it lays out a text.
  Layouts().Trim();
}

void GLRenderer::Impl::DrawUi(int x, int y) {
  Disable(GL_DEPTH_TEST);
  Disable(GL_CULL_FACE);
  Enable(GL_BLEND);
  // Alpha has its own source factor of one, so an opaque target stays opaque: 0.5 drawn over 1
  // gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA would leave 0.75.
  BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  uiProgram.Use();
  uiProgram.Set("uScreen", Vec2(float(targetW), float(targetH)));
  ui.Draw(x, y);
}

// Appends one item's quads to the `ui` batch, in screen pixels with y upwards; nothing reaches the
// screen until RecordUi has uploaded and DrawUi draws. Images branch on type and then on having a
// sprite; other graphics are tried as text.
void GLRenderer::Impl::DrawUiItem(const UIDrawItem& item) {
  Graphic* g = item.graphic;
  Canvas* root = item.root;
  if (!g || !root) return;
  Vec4 color = g->EffectiveColor();
  if (color.a <= 0.002f) return;
  float scale = root->scaleFactor();
  Vec2 mn = root->CanvasToScreen(item.rect.min());
  Vec2 mx = root->CanvasToScreen(item.rect.max());
  // Written as a negation so that NaN corners are turned away too. Past this point both sides are
  // positive, which the divisions by `size` below rely on.
  if (!(mx.x > mn.x && mx.y > mn.y)) return;
  Vec2 size = mx - mn, half = size * 0.5f, centre = (mn + mx) * 0.5f;

  if (auto* img = dynamic_cast<Image*>(g)) {
    std::shared_ptr<Texture> tex = img->sprite.empty() ? nullptr : FindTexture(img->sprite);
    GLuint glTex = tex ? textures.Get(tex) : 0;
    switch (img->type) {
      case Image::Type::Simple: {
        Vec2 a = mn, b = mx;
        if (tex && img->preserveAspect) {
          float aspect = float(tex->width()) / float(tex->height());
          // With a sprite of aspect 2, a 300×100 rect is too wide and gives 200×100, while a
          // 100×100 rect gives 100×50.
          Vec2 fit = size.x / size.y > aspect ? Vec2(size.y * aspect, size.y)
                                              : Vec2(size.x, size.x / aspect);
          a = centre - fit * 0.5f;
          b = centre + fit * 0.5f;
        }
        ui.SetTexture(glTex);
        ui.Quad(a, b, {0, 0}, {1, 1}, color);
        return;
      }
      case Image::Type::Sliced: {
        if (tex && tex->border != Vec4(0.f)) {
          // Borders are in texels, one texel a canvas pixel; shrunk when the rect is smaller.
          Vec4 bpx = tex->border * scale;  // left, bottom, right, top
          // Two borders of 20 in a rect 30 wide give a factor of 0.75: each takes 15 and the
          // middle column has no width. The floor of 1e-3 covers sprites without borders on this
          // axis.
          float sx = std::min(1.f, size.x / std::max(bpx.x + bpx.z, 1e-3f));
          float sy = std::min(1.f, size.y / std::max(bpx.y + bpx.w, 1e-3f));
          float xs[4] = {mn.x, mn.x + bpx.x * sx, mx.x - bpx.z * sx, mx.x};
          float ys[4] = {mn.y, mn.y + bpx.y * sy, mx.y - bpx.w * sy, mx.y};
          float tw = float(tex->width()), th = float(tex->height());
          // Texture coordinates keep the full borders even when the rect shrinks them, so corners
          // are squeezed and not cropped.
          float us[4] = {0.f, tex->border.x / tw, 1.f - tex->border.z / tw, 1.f};
          float vs[4] = {0.f, tex->border.y / th, 1.f - tex->border.w / th, 1.f};
          ui.SetTexture(glTex);
          for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
              ui.Quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                      {us[i + 1], vs[j + 1]}, color);
          return;
        }
        if (tex) {
          ui.SetTexture(glTex);
          ui.Quad(mn, mx, {0, 0}, {1, 1}, color);
          return;
        }
        // A rounded panel. Buttons get a lip that sinks while pressed, and a tighter shadow.
        auto* sel = g->gameObject()->GetComponent<Selectable>();
        float radius = std::min(kPanelRadius * scale, std::min(half.x, half.y));
        float lip = 0.f;
        if (sel) {
          // A button 60 pixels tall at scale 1 gets a lip of 8.4 (14% is under 12), and 2.94 while
          // pressed.
          lip = std::min(12.f * scale, size.y * 0.14f);
          if (sel->pressed()) lip *= 0.35f;
        }
        float blur = (sel ? 10.f : 22.f) * scale;
        Vec2 drop{0.f, -(sel ? 6.f : 12.f) * scale};
        Vec2 grow(blur * 2.f);
        // The quad is two blur widths larger on each side to leave the soft edge room to fade,
        // while the shape inside keeps the panel's half size. It is added before the panel so that
        // it lies beneath.
        ui.ShapeQuad(mn - grow + drop, mx + grow + drop, centre + drop,
                     {half.x, half.y, radius, blur}, 2.f, {0.f, 0.f, 0.f, 0.32f * color.a});
        Vec2 sink = sel && sel->pressed() ? Vec2(0.f, -lip) : Vec2(0.f);
        ui.ShapeQuad(mn + sink, mx + sink, centre + sink, {half.x, half.y, radius, lip}, 1.f,
                     color);
        return;
      }
      case Image::Type::Filled: {
        float amount = img->fillAmount();
        // An empty fill must stop here: the radial case divides by a sweep that would be zero.
        if (amount <= 0.f) return;
        float radius = std::min(half.x, half.y);
        // The shape describes the whole rect and not the filled part, so a partly filled bar has a
        // rounded start and a straight cut.
        Vec4 shape{half.x, half.y, radius, 0.f};
        if (tex) ui.SetTexture(glTex);  // without one the shape is computed, not sampled
        float mode = tex ? 0.f : 1.f;
        auto vert = [&](Vec2 p) {
          // Taken over the full rect, so a partial fill crops the sprite instead of squeezing it.
          Vec2 uv = (p - mn) / size;
          ui.Vertex(p, uv, color, p - centre, shape, mode);
        };
        if (img->fillMethod == Image::FillMethod::Arc) {
          // A ring sector in steps of at most 3°, its outer radius half the shorter side.
          float outer = std::min(half.x, half.y);
          float inner = outer * std::clamp(img->arcInner, 0.f, 1.f);
          float start = glm::radians(img->arcStart);
          float sweep = glm::radians(img->arcSweep * amount);
          // A quarter ring gets 30 steps. The sign is dropped for the count only; `sweep` keeps it
          // and so the direction.
          int steps = std::max(2, int(std::ceil(std::abs(img->arcSweep * amount) / 3.f)));
          auto at = [&](float r, float a) { return centre + Vec2(std::cos(a), std::sin(a)) * r; };
          for (int i = 0; i < steps; ++i) {
            float a0 = start + sweep * float(i) / float(steps);
            float a1 = start + sweep * float(i + 1) / float(steps);
            vert(at(inner, a0));
            vert(at(outer, a0));
            vert(at(outer, a1));
            vert(at(inner, a0));
            vert(at(outer, a1));
            vert(at(inner, a1));
          }
          return;
        }
        if (img->fillMethod == Image::FillMethod::Radial360) {
          // Origins 0, 1, 2 and 3 start at the bottom (-90°), right (0°), top (90°) and left
          // (180°). The double modulo brings negative origins into range: -1 counts as 3.
          float start = glm::half_pi<float>() * float(((img->fillOrigin % 4) + 4) % 4) -
                        glm::half_pi<float>();
          if (img->fillOrigin % 4 == 1) start = 0.f;
          if (img->fillOrigin % 4 == 3) start = glm::pi<float>();
          float sweep = glm::two_pi<float>() * amount * (img->fillClockwise ? -1.f : 1.f);
          std::vector<float> angles;
          const int steps = 48;
          for (int i = 0; i <= steps; ++i)
            angles.push_back(start + sweep * float(i) / float(steps));
          // The rectangle's corners, so the filled shape keeps them sharp.
          for (int k = 0; k < 4; ++k) {
            Vec2 corner{(k & 1) ? half.x : -half.x, (k & 2) ? half.y : -half.y};
            float a = std::atan2(corner.y, corner.x);
            // atan2 gives angles within half a turn of zero, but the sweep can run beyond that. A
            // full clockwise turn from the top goes from 90° to -270° and meets the corner at 135°
            // as -225°.
            for (int wrap = -2; wrap <= 2; ++wrap) {
              float aw = a + glm::two_pi<float>() * float(wrap);
              float t = (aw - start) / sweep;
              if (t > 0.f && t < 1.f) angles.push_back(aw);
            }
          }
          // Sorted by progress along the sweep and not by angle, since a clockwise sweep is
          // negative and its angles fall.
          std::sort(angles.begin(), angles.end(),
                    [&](float x, float y) { return (x - start) / sweep < (y - start) / sweep; });
          for (size_t i = 0; i + 1 < angles.size(); ++i) {
            vert(centre);
            vert(RayToRect(centre, half, angles[i]));
            vert(RayToRect(centre, half, angles[i + 1]));
          }
          return;
        }
        Vec2 a = mn, b = mx;
        bool horizontal = img->fillMethod == Image::FillMethod::Horizontal;
        // Origin 1 fills from the right or top edge: a 200 wide bar at 0.25 then covers its last
        // 50 pixels.
        bool fromFar = img->fillOrigin == 1;
        if (horizontal) {
          if (fromFar)
            a.x = mx.x - size.x * amount;
          else
            b.x = mn.x + size.x * amount;
        } else {
          if (fromFar)
            a.y = mx.y - size.y * amount;
          else
            b.y = mn.y + size.y * amount;
        }
        vert(a);
        vert({b.x, a.y});
        vert(b);
        vert(a);
        vert(b);
        vert({a.x, b.y});
        return;
      }
    }
    return;
  }

  auto* txt = dynamic_cast<Text*>(g);
  if (!txt || !textReady || txt->text.empty()) return;
  RectTransform* rt = txt->rectTransform();
  float pxScale = scale * (rt ? std::abs(rt->worldScale().y) : 1.f);
  if (pxScale <= 0.f) return;
  bool bold = txt->bold;
  float width = size.x, height = size.y;
  int fontSize = std::max(1, txt->fontSize);
  if (txt->bestFit) {
    // The rect is in screen pixels but font sizes are in canvas units, so the scale belongs in the
    // key: the same rect at another scale fits another size.
    std::string key = txt->text + '\x1f' + std::to_string(fontSize) + ',' +
                      std::to_string(txt->minFontSize) + ',' + std::to_string(int(width)) + ',' +
                      std::to_string(int(height)) + (bold ? "b" : "r") +
                      std::to_string(int(pxScale * 1000.f));
    auto it = Layouts().fitted.find(key);
    if (it == Layouts().fitted.end()) {
      int fitted = FitFontSize(
          txt->text, width, height, fontSize, std::min(txt->minFontSize, fontSize),
          [&](std::string_view s, int sz) { return text.Measure(s, float(sz) * pxScale, bold); },
          [&](int sz) { return text.LineHeight(float(sz) * pxScale, bold); });
      it = Layouts().fitted.emplace(key, fitted).first;
    }
    fontSize = it->second;
  }
  float px = float(fontSize) * pxScale;
  // Sizes are told apart to a tenth of a pixel and widths to a whole one, so tiny changes reuse
  // the wrapped lines.
  std::string lkey = txt->text + '\x1f' + std::to_string(int(px * 10.f)) + (bold ? "b" : "r") +
                     std::to_string(int(width));
  auto lit = Layouts().lines.find(lkey);
  if (lit == Layouts().lines.end())
    lit =
        Layouts()
            .lines
            .emplace(lkey, WrapText(txt->text, width,
                                    [&](std::string_view s) { return text.Measure(s, px, bold); }))
            .first;
  const std::vector<std::string>& lines = lit->second;

  // Lines were broken at the exact size, but textures are made at whole pixels: 23.6 is drawn at
  // 24.
  int ipx = std::max(4, int(std::lround(px)));
  int outlinePx = txt->outline ? std::max(1, int(std::lround(txt->outlineWidth * pxScale))) : 0;
  float lineH = text.LineHeight(float(ipx), bold);
  float blockH = float(lines.size()) * lineH;
  Vec2 frac = AnchorFraction(txt->alignment);
  // A block of 60 in a rect of 100 starts 20 above the bottom when centred. One that is too tall
  // makes the difference negative and spills over both edges evenly.
  float blockBottom = mn.y + (height - blockH) * frac.y;
  Vec4 outlineColor{Vec3(txt->outlineColor), txt->outlineColor.a * color.a};
  float shadowDrop = std::max(2.f, 4.f * pxScale);
  for (size_t i = 0; i < lines.size(); ++i) {
    const TextLine* tl = text.Line(lines[i], ipx, bold, outlinePx);
    // An empty line has no texture but still takes up its slot, because positions come from `i`.
    if (!tl) continue;
    float lineTop = blockBottom + blockH - float(i) * lineH;
    // Whole pixels keep the glyphs sharp, as each texel then lands on one pixel.
    float y0 = std::round(lineTop - lineH + (lineH - float(tl->height)) * 0.5f);
    float x0 = std::round(mn.x + (width - float(tl->width)) * frac.x);
    Vec2 a{x0, y0}, b{x0 + float(tl->width), y0 + float(tl->height)};
    float o = float(tl->outlinePx);
    GLuint under = tl->outline ? tl->outline : tl->fill;
    Vec2 grow(tl->outline ? o : 0.f);
    // Text textures are stored top row first: v = 0 at the top.
    ui.SetTexture(under);
    // Shadow, outline and fill go in from back to front. The shadow uses the outline's texture
    // when there is one, so it matches the wider silhouette, and that texture is still bound for
    // the outline itself.
    ui.Quad(a - grow + Vec2(0, -shadowDrop), b + grow + Vec2(0, -shadowDrop), {0, 1}, {1, 0},
            {0.f, 0.f, 0.f, 0.3f * color.a * (tl->outline ? txt->outlineColor.a : 1.f)});
    if (tl->outline) ui.Quad(a - grow, b + grow, {0, 1}, {1, 0}, outlineColor);
    ui.SetTexture(tl->fill);
    ui.Quad(a, b, {0, 1}, {1, 0}, color);
  }
}

}  // namespace fc
