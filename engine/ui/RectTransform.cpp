/*
 * Places interface rectangles by walking up the hierarchy: frame() asks ParentFrame for the frame
 * above, which recurses through FrameOf until a root canvas or the topmost object ends the walk.
 * No result is stored here, so each query walks the chain again and sees the current anchors and
 * sizes. The other geometry queries read the resulting Frame, while the setters solve the same
 * equations backwards for anchoredPosition or sizeDelta.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace fc {

RectTransform* RectTransform::Of(const GameObject* g) {
  return g ? g->GetComponent<RectTransform>() : nullptr;
}

namespace {
Canvas* RootCanvasOn(const GameObject* g) {
  Canvas* c = g->GetComponent<Canvas>();
  return c && c->isRootCanvas() ? c : nullptr;
}

// At the top of the hierarchy this is a default Frame, zero-sized and not valid; frame() copies
// the flag down, so everything below it is invalid too.
RectTransform::Frame ParentFrame(const GameObject* g) {
  return g && g->parent() ? RectTransform::FrameOf(g->parent()) : RectTransform::Frame{};
}

// A root canvas covers the visible screen whatever its own fields say.
RectTransform::Frame CanvasFrame(const Canvas* c, Vec2 pivot) {
  Rect visible = c->canvasRect();
  Vec2 size = visible.size();
  RectTransform::Frame f;
  // The pivot cancels out: with an 800 wide view starting at 0 and pivot 0.5, translation is 400
  // and local starts at -400, so the left edge stays at 0.
  f.translation = visible.min() + pivot * size;
  f.scale = Vec2(1.f);
  f.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  f.valid = true;
  return f;
}

// An axis with a zero divisor passes through undivided, so a parent scaled to zero does not
// produce infinities.
Vec2 SafeDivide(Vec2 a, Vec2 b) { return {b.x != 0 ? a.x / b.x : a.x, b.y != 0 ? a.y / b.y : a.y}; }
}  // namespace

Vec2 RotateDegrees(Vec2 v, float degrees) {
  if (degrees == 0.f) return v;
  const float r = glm::radians(degrees);
  const float c = std::cos(r), s = std::sin(r);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

RectTransform::Frame RectTransform::FrameOf(const GameObject* g) {
  if (!g) return {};
  if (RectTransform* rt = Of(g)) return rt->frame();
  if (Canvas* c = RootCanvasOn(g)) return CanvasFrame(c, Vec2(0.5f));
  return ParentFrame(g);
}

RectTransform::Frame RectTransform::frame() const {
  const GameObject* g = gameObject();
  if (Canvas* c = RootCanvasOn(g)) return CanvasFrame(c, pivot);
  Frame parent = ParentFrame(g);
  Vec2 ps = parent.local.size();
  Vec2 aMin = parent.local.min() + anchorMin * ps;
  Vec2 aMax = parent.local.min() + anchorMax * ps;
  // For example, in a 200 wide parent with a centred pivot, anchors 0.25 and 0.75 fall at -50 and
  // 50; sizeDelta 20 gives a width of 120, and with pivot 0.5 an anchoredPosition of 5 puts the
  // pivot at 5.
  Vec2 size = (anchorMax - anchorMin) * ps + sizeDelta;
  Vec2 pivotInParent = aMin + (aMax - aMin) * pivot + anchoredPosition;
  Vec3 s = g->transform().localScale();
  Frame f;
  f.translation = parent.translation + RotateDegrees(parent.scale * pivotInParent, parent.rotation);
  f.scale = parent.scale * Vec2(s.x, s.y);
  f.rotation = parent.rotation + localRotation();
  f.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  f.valid = parent.valid;
  return f;
}

Rect RectTransform::rect() const { return frame().local; }

Rect RectTransform::WorldRect() const {
  Frame f = frame();
  // A negative scale swaps the corners; MinMax sorts them again so the size stays non-negative.
  return Rect::MinMax(f.translation + f.scale * f.local.min(),
                      f.translation + f.scale * f.local.max());
}

bool RectTransform::Contains(Vec2 canvasPoint) const {
  return WorldRect().Contains(Unrotate(canvasPoint));
}

float RectTransform::localRotation() const {
  const Quat q = gameObject()->transform().localRotation();
  if (q.w >= 1.f) return 0.f;  // the common unrotated element, without the angle maths
  float z = EulerAngles(gameObject()->transform().localRotation()).z;
  // Brings the angle to a signed turn, so 350 becomes -10.
  return z > 180.f ? z - 360.f : z;
}

void RectTransform::SetLocalRotation(float degrees) {
  gameObject()->transform().SetLocalRotation(Euler(0.f, 0.f, degrees));
}

float RectTransform::worldRotation() const { return frame().rotation; }

Vec2 RectTransform::Unrotate(Vec2 canvasPoint) const {
  Frame f = frame();
  return f.translation + RotateDegrees(canvasPoint - f.translation, -f.rotation);
}

Vec2 RectTransform::worldPivot() const { return frame().translation; }

Vec2 RectTransform::worldScale() const { return frame().scale; }

// Inverts frame(): takes off the parent's translation, rotation and scale in that order, then
// subtracts the anchor reference, which leaves the anchoredPosition.
void RectTransform::SetWorldPivot(Vec2 canvasPoint) {
  if (RootCanvasOn(gameObject())) return;  // driven by the screen
  Frame parent = ParentFrame(gameObject());
  Vec2 ps = parent.local.size();
  Vec2 aMin = parent.local.min() + anchorMin * ps;
  Vec2 aMax = parent.local.min() + anchorMax * ps;
  Vec2 reference = aMin + (aMax - aMin) * pivot;
  anchoredPosition =
      SafeDivide(RotateDegrees(canvasPoint - parent.translation, -parent.rotation), parent.scale) -
      reference;
}

Vec2 RectTransform::parentSize() const { return ParentFrame(gameObject()).local.size(); }

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = axis == Axis::Horizontal ? 0 : 1;
  // frame() adds the anchor span back: a width of 300 in a 400 wide parent with anchors 0 and 1
  // needs a sizeDelta of -100.
  sizeDelta[i] = size - parentSize()[i] * (anchorMax[i] - anchorMin[i]);
}

// Moves one corner and keeps the other: with pivot 0.5 a change of 10 takes 10 off the size and
// shifts the pivot by 5, so offsetMax() stays the same.
void RectTransform::SetOffsetMin(Vec2 v) {
  Vec2 change = v - offsetMin();
  sizeDelta -= change;
  anchoredPosition += change * (Vec2(1.f) - pivot);
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 change = v - offsetMax();
  sizeDelta += change;
  anchoredPosition += change * pivot;
}

void RectTransform::Stretch() {
  anchorMin = Vec2(0.f);
  anchorMax = Vec2(1.f);
  anchoredPosition = Vec2(0.f);
  sizeDelta = Vec2(0.f);
}

Canvas* RectTransform::canvas() const {
  // The walk goes on past nested canvases, so the outermost one wins.
  Canvas* top = nullptr;
  for (const GameObject* g = gameObject(); g; g = g->parent())
    if (Canvas* c = g->GetComponent<Canvas>()) top = c;
  return top;
}

}  // namespace fc
