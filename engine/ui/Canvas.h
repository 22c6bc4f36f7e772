// The root of an interface tree: maps the screen onto a reference canvas and orders what is drawn.
//
// Canvas pixels have their origin at the lower-left corner of the reference canvas (1080 × 1920 by
// default) with y up. The reference canvas is centred on the screen and scaled by scaleFactor():
//   Fit (default): the whole reference canvas is visible; the screen's extra width or height
//                  shows beyond its edges, so the root rect is at least the reference size;
//   MatchWidth / MatchHeight: the reference width (height) fills the screen's; the other axis
//                  may be cut off.
// A root canvas' rect covers the whole screen (in canvas pixels), so elements anchored to its
// edges follow the screen's edges.
//
// Draw order: canvases by sortingOrder (lower first), ties by hierarchy order; inside a canvas,
// parents before children and earlier siblings before later ones. A canvas nested in another is
// part of its parent's tree unless it sets overrideSorting, in which case it is drawn as its own
// tree with its own sortingOrder (its coordinates are still those of the root canvas).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/ui/Rect.h"

namespace fc {

class Canvas;
class Graphic;

// One graphic as the renderer and the hit test see it, in draw order.
struct UIDrawItem {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;    // the tree it is sorted in
  Canvas* root = nullptr;      // the canvas whose pixels `rect` is in
  Rect rect;                   // world rect in canvas pixels, before rotation
  float rotation = 0;          // degrees counter-clockwise about `pivot`
  Vec2 pivot{0.f};             // canvas pixels
  bool clipped = false;        // drawn and hit only inside `clip` (a RectMask above it)
  Rect clip;                   // canvas pixels
  float alpha = 1;             // product of the CanvasGroup alphas above it
  bool interactable = true;    // the CanvasGroups above allow interaction
  bool blocksRaycasts = true;  // the CanvasGroups above let it be hit

  // The canvas point in the unrotated frame of `rect`.
  Vec2 Unrotate(Vec2 canvasPoint) const;
  // Whether a canvas point lands on the item as drawn: rotation and clip honoured, and the
  // graphic's own shape (Graphic::Raycast).
  bool Hit(Vec2 canvasPoint) const;
};

class Canvas : public Component {
 public:
  enum class ScaleMode { Fit, MatchWidth, MatchHeight };

  Vec2 referenceResolution{1080.f, 1920.f};
  ScaleMode scaleMode = ScaleMode::Fit;
  int sortingOrder = 0;
  bool overrideSorting = false;

  // No Canvas on any ancestor.
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // Screen pixels per canvas pixel (from the root canvas).
  float scaleFactor() const;
  // The visible screen in canvas pixels.
  Rect canvasRect() const;
  Vec2 ScreenToCanvas(Vec2 screenPoint) const;
  Vec2 CanvasToScreen(Vec2 canvasPoint) const;

  // Enabled canvases that start a draw tree (roots, and nested ones with overrideSorting),
  // bottom first.
  static std::vector<Canvas*> DrawOrder();
  // Every active, enabled graphic of every canvas, bottom first.
  static std::vector<UIDrawItem> DrawList();
  // This canvas' own tree, appended bottom first.
  void CollectDrawList(std::vector<UIDrawItem>& out);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  const Canvas* rootConst() const;
};

// The enabled canvases of one engine.
class CanvasRegistry : public EngineService {
 public:
  explicit CanvasRegistry(Engine&) {}
  std::vector<Ref<Canvas>> canvases;  // Refs: a canvas torn down without OnDisable reads empty
};

}  // namespace fc
