/*
 * Gives a graphic the RectTransform it is placed by, and derives its canvas and final colour from
 * its position in the object tree.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace fc {

RectTransform* EnsureRectTransform(GameObject* g) {
  if (!g) return nullptr;
  if (RectTransform* rt = g->GetComponent<RectTransform>()) return rt;
  return g->AddComponent<RectTransform>();
}

void Graphic::Awake() { EnsureRectTransform(gameObject()); }

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

Canvas* Graphic::canvas() const {
  RectTransform* rt = rectTransform();
  return rt ? rt->canvas() : nullptr;
}

// Alphas multiply: 0.8 in color, 0.5 in tint and a group at 0.5 give 0.2.
Vec4 Graphic::EffectiveColor() const {
  Vec4 c = color * tint;
  c.a *= CanvasGroup::StateAt(gameObject()).alpha;
  return c;
}

}  // namespace fc
