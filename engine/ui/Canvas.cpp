/*
 * Converts between screen pixels and canvas units, and flattens the enabled canvases into one
 * ordered list of graphics to draw and hit-test. Canvases enter a shared registry when enabled and
 * leave it when disabled. DrawOrder sorts the registered ones that start a tree, and
 * CollectDrawList then walks each tree, carrying group state and mask clip downwards. Scale and
 * reference size come from the outermost canvas, so nested canvases share one coordinate space.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace fc {

void Canvas::Awake() { EnsureRectTransform(gameObject()); }

void Canvas::OnEnable() {
  Engine* e = Engine::Current();
  if (!e) return;
  e->Get<CanvasRegistry>().canvases.push_back(Ref<Canvas>(this));
  // An interface on screen takes taps: its event system runs from now on.
  e->Get<EventSystem>();
}

void Canvas::OnDisable() {
  // Find rather than Get, so that disabling does not create a registry just to search it. Entries
  // whose canvas is already gone are swept out in the same pass.
  if (Engine* e = Engine::Current())
    if (auto* r = e->Find<CanvasRegistry>())
      std::erase_if(r->canvases, [this](const Ref<Canvas>& c) { return !c || c.Get() == this; });
}

bool Canvas::isRootCanvas() const {
  for (const GameObject* g = gameObject()->parent(); g; g = g->parent())
    if (g->GetComponent<Canvas>()) return false;
  return true;
}

const Canvas* Canvas::rootConst() const {
  const Canvas* top = this;
  // Keeps climbing after a match, so the outermost canvas wins, not the nearest.
  for (const GameObject* g = gameObject()->parent(); g; g = g->parent())
    if (const Canvas* c = g->GetComponent<Canvas>()) top = c;
  return top;
}

Canvas* Canvas::rootCanvas() { return const_cast<Canvas*>(rootConst()); }

namespace {
Vec2 Reference(const Canvas* c) {
  // The test below is phrased as "not positive", which catches NaN as well as zero and negative
  // sizes.
  Vec2 r = c->referenceResolution;
  // A broken reference would divide by zero everywhere; the standard one stands in.
  if (!(r.x > 0 && r.y > 0)) return {1080.f, 1920.f};
  return r;
}
Vec2 ScreenSize() {
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}
}  // namespace

// Screen pixels per canvas unit. With a 1080x1920 reference on a 1440x1920 screen, MatchWidth
// gives 1.33, MatchHeight gives 1, and Fit takes the smaller, 1, so the whole reference area stays
// visible.
float Canvas::scaleFactor() const {
  const Canvas* root = rootConst();
  Vec2 ref = Reference(root);
  Vec2 screen = ScreenSize();
  switch (root->scaleMode) {
    case ScaleMode::MatchWidth: return screen.x / ref.x;
    case ScaleMode::MatchHeight: return screen.y / ref.y;
    case ScaleMode::Fit: break;
  }
  return std::min(screen.x / ref.x, screen.y / ref.y);
}

// The visible area in canvas units, centred on the reference area. In the 1440x1920 Fit case it
// starts at x = -180 and is 1440 wide, 180 units beyond the reference on each side.
Rect Canvas::canvasRect() const {
  Vec2 ref = Reference(rootConst());
  Vec2 size = ScreenSize() / scaleFactor();
  Vec2 center = ref * 0.5f;
  return {center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
}

// Exact inverse of CanvasToScreen: both pin the screen centre to the reference centre, so a change
// to one must be mirrored in the other.
Vec2 Canvas::ScreenToCanvas(Vec2 screenPoint) const {
  Vec2 ref = Reference(rootConst());
  return (screenPoint - ScreenSize() * 0.5f) / scaleFactor() + ref * 0.5f;
}

Vec2 Canvas::CanvasToScreen(Vec2 canvasPoint) const {
  Vec2 ref = Reference(rootConst());
  return (canvasPoint - ref * 0.5f) * scaleFactor() + ScreenSize() * 0.5f;
}

// ---- draw order ----

namespace {
// Other nested canvases are walked as part of the tree around them.
bool StartsTree(const Canvas* c) { return c->isRootCanvas() || c->overrideSorting; }

// The position of an object in the loaded scenes, compared lexicographically: scene, then the
// sibling index at every level. A parent's key is a prefix of its children's, so it sorts first.
std::vector<size_t> HierarchyKey(const GameObject* g, const std::vector<Scene*>& scenes) {
  // Gathered from the object upwards and then reversed: child 2 of root object 1 in scene 0 pushes
  // 2, 1, 0 and ends as {0, 1, 2}.
  std::vector<size_t> key;
  for (const GameObject* p = g; p; p = p->parent()) key.push_back(p->siblingIndex());
  auto it = std::find(scenes.begin(), scenes.end(), g->scene());
  // A scene not in the list gets an index past the last one, so its objects sort after all others
  // of equal sorting order.
  key.push_back(static_cast<size_t>(it - scenes.begin()));
  std::reverse(key.begin(), key.end());
  return key;
}

// While `on` is false nothing is clipped and `rect` has no meaning.
struct Clip {
  bool on = false;
  Rect rect;
};

// A RectMask on `g` narrows the clip its children are drawn in to its unrotated world rect.
Clip Narrow(const GameObject* g, Clip clip) {
  auto* mask = g->GetComponent<RectMask>();
  RectTransform* rt = RectTransform::Of(g);
  if (!mask || !mask->isActiveAndEnabled() || !rt) return clip;
  Rect r = rt->WorldRect();
  if (clip.on) {
    Vec2 lo = glm::max(r.min(), clip.rect.min()), hi = glm::min(r.max(), clip.rect.max());
    // Masks that do not overlap would give a negative size; raising hi to lo leaves an empty rect.
    // For spans 0..100 and 150..250, lo is 150 and hi goes from 100 to 150.
    r = Rect::MinMax(lo, glm::max(lo, hi));
  }
  return {true, r};
}

// The clip in force at `g` from the masks on its ancestors (a canvas' own tree may start below
// a mask when it sorts apart).
Clip ClipAbove(const GameObject* g) {
  // Starts at the parent: a mask on `g` itself is applied by Collect when it descends to the
  // children.
  std::vector<const GameObject*> chain;
  for (const GameObject* p = g ? g->parent() : nullptr; p; p = p->parent()) chain.push_back(p);
  Clip clip;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) clip = Narrow(*it, clip);
  return clip;
}

// Depth first, an object's graphics before its children, so children are drawn over their parent.
// State and clip are passed by value, so what one branch changes never reaches its siblings.
void Collect(GameObject* g, Canvas* tree, Canvas* root, CanvasGroup::State state, Clip clip,
             bool top, std::vector<UIDrawItem>& out) {
  if (!g->activeInHierarchy() || g->destroyQueued()) return;
  // The top object is exempt: its own override would end the walk at once, and its group state was
  // already obtained by CollectDrawList.
  if (!top) {
    // Such a canvas is collected as its own tree by DrawOrder, so entering it here would list its
    // graphics twice. A disabled one gets no tree, and its contents stay in this one.
    if (Canvas* c = g->GetComponent<Canvas>(); c && c->overrideSorting && c->isActiveAndEnabled())
      return;
    CanvasGroup::Apply(g, state);
  }
  for (Graphic* gr : g->GetComponents<Graphic>()) {
    if (!gr->isActiveAndEnabled()) continue;
    RectTransform* rt = gr->rectTransform();
    if (!rt) continue;
    RectTransform::Frame f = rt->frame();
    UIDrawItem item{gr, tree, root, rt->WorldRect(), f.rotation, f.translation, clip.on, clip.rect};
    item.alpha = state.alpha;
    item.interactable = state.interactable;
    item.blocksRaycasts = state.blocksRaycasts;
    out.push_back(item);
  }
  // Narrowed only after the object's own graphics were emitted with the outer clip: a mask cuts
  // its children, not itself.
  Clip inner = Narrow(g, clip);
  for (size_t i = 0; i < g->childCount(); ++i)
    Collect(g->GetChild(i), tree, root, state, inner, false, out);
}
}  // namespace

// Undoes the item's rotation about its pivot so the point can be tested against the unrotated
// rect. With pivot (100, 100) and 180 degrees, (110, 105) becomes (90, 95).
Vec2 UIDrawItem::Unrotate(Vec2 canvasPoint) const {
  return pivot + RotateDegrees(canvasPoint - pivot, -rotation);
}

bool UIDrawItem::Hit(Vec2 canvasPoint) const {
  // The clip is compared with the point as given, because mask rects do not turn with the item;
  // only the item's own rect needs the unrotated point.
  if (clipped && !clip.Contains(canvasPoint)) return false;
  Vec2 local = Unrotate(canvasPoint);
  return rect.Contains(local) && graphic && graphic->Raycast(local);
}

std::vector<Canvas*> Canvas::DrawOrder() {
  std::vector<Canvas*> out;
  Engine* e = Engine::Current();
  auto* reg = e ? e->Find<CanvasRegistry>() : nullptr;
  if (!reg) return out;
  std::vector<Scene*> scenes = e->scenes().loadedScenes();
  struct Entry {
    Canvas* canvas;
    std::vector<size_t> key;
  };
  std::vector<Entry> entries;
  for (const Ref<Canvas>& ref : reg->canvases)
    if (Canvas* c = ref.Get(); c && c->isActiveAndEnabled() && StartsTree(c))
      entries.push_back({c, HierarchyKey(c->gameObject(), scenes)});
  // Lower sorting orders come first, then hierarchy position. Keys are built once beforehand, so
  // comparisons need not climb the parents again.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.canvas->sortingOrder != b.canvas->sortingOrder)
      return a.canvas->sortingOrder < b.canvas->sortingOrder;
    return a.key < b.key;
  });
  for (auto& en : entries) out.push_back(en.canvas);
  return out;
}

void Canvas::CollectDrawList(std::vector<UIDrawItem>& out) {
  // The walk begins at this canvas, so masks above it must be supplied by ClipAbove; otherwise a
  // canvas that sorts apart would escape them.
  Collect(gameObject(), this, rootCanvas(), CanvasGroup::StateAt(gameObject()),
          ClipAbove(gameObject()), true, out);
}

std::vector<UIDrawItem> Canvas::DrawList() {
  std::vector<UIDrawItem> out;
  for (Canvas* c : DrawOrder()) c->CollectDrawList(out);
  return out;
}

}  // namespace fc
