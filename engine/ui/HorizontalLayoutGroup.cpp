/*
 * Rebuild gathers the children that take part with their preferred sizes, turns these into slot
 * widths, then places each child in its slot from left to right. It writes anchors, size and
 * position straight into the children's RectTransforms. The pass runs again every LateUpdate, so
 * values set on those fields elsewhere are overwritten.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace fc {

void HorizontalLayoutGroup::Awake() { EnsureRectTransform(gameObject()); }

void HorizontalLayoutGroup::Rebuild() {
  RectTransform* self = RectTransform::Of(gameObject());
  if (!self) return;
  struct Item {
    RectTransform* rt;
    Vec2 preferred;
    float flexible;
  };
  std::vector<Item> items;
  GameObject* g = gameObject();
  for (size_t i = 0; i < g->childCount(); ++i) {
    GameObject* ch = g->GetChild(i);
    if (!ch->activeSelf() || ch->destroyQueued()) continue;
    RectTransform* rt = RectTransform::Of(ch);
    if (!rt) continue;
    LayoutElement* le = ch->GetComponent<LayoutElement>();
    if (le && le->isActiveAndEnabled() && le->ignoreLayout) continue;
    Vec2 size = rt->rect().size();
    Item it{rt, size, 0.f};
    if (le && le->isActiveAndEnabled()) {
      if (le->preferredWidth >= 0) it.preferred.x = le->preferredWidth;
      if (le->preferredHeight >= 0) it.preferred.y = le->preferredHeight;
      if (le->flexibleWidth >= 0) it.flexible = le->flexibleWidth;
    }
    // Raises the share to at least 1: an unset child gets 1, one with 3 keeps 3 and so takes three
    // times as much of the surplus.
    if (childForceExpandWidth) it.flexible = std::max(it.flexible, 1.f);
    items.push_back(it);
  }
  if (reverseArrangement) std::reverse(items.begin(), items.end());
  // Must come before the gap count, where size() - 1 would wrap round for an empty list.
  if (items.empty()) return;

  Rect r = self->rect();
  float innerW = r.width - padding.left - padding.right;
  float innerH = r.height - padding.top - padding.bottom;
  float gaps = spacing * static_cast<float>(items.size() - 1);
  float preferredSum = 0, flexSum = 0;
  for (auto& it : items) {
    preferredSum += it.preferred.x;
    flexSum += it.flexible;
  }

  // Slot widths: preferred, plus a share of the room left over for flexible children; when the
  // row is too wide and sizes are controlled, preferred widths shrink in proportion.
  std::vector<float> slots;
  // Two children of 100 with spacing 10 in an inner width of 300 leave 90; with equal flexible
  // shares each slot becomes 145. In an inner width of 170 with controlled widths, 160 remains for
  // 200, so each shrinks to 80.
  float surplus = innerW - gaps - preferredSum;
  for (auto& it : items) {
    float w = it.preferred.x;
    if (surplus > 0 && flexSum > 0)
      w += surplus * it.flexible / flexSum;
    else if (surplus < 0 && childControlWidth && preferredSum > 0)
      w = std::max(0.f, it.preferred.x * (innerW - gaps) / preferredSum);
    slots.push_back(w);
  }
  float used = gaps;
  for (float w : slots) used += w;

  Vec2 align = AnchorFraction(childAlignment);
  float x = padding.left + (innerW - used) * align.x;
  for (size_t i = 0; i < items.size(); ++i) {
    RectTransform* rt = items[i].rt;
    float w = childControlWidth ? slots[i] : rt->rect().width;
    float h = childControlHeight
                  ? (childForceExpandHeight ? innerH : std::min(items[i].preferred.y, innerH))
                  : rt->rect().height;
    // A child narrower than its slot is aligned inside it the same way as the row in the rect.
    float left = x + (slots[i] - w) * align.x;
    float bottom = padding.bottom + (innerH - h) * align.y;
    // Positions relative to the group's upper-left corner, where the children are anchored.
    rt->anchorMin = rt->anchorMax = Vec2(0.f, 1.f);
    rt->sizeDelta = Vec2(w, h);
    // Anchored at the top, so y is negative going down: in a group 100 high, a child 40 high with
    // bottom 30 and pivot 0.5 gets 30 + 20 - 100 = -50.
    rt->anchoredPosition = Vec2(left + rt->pivot.x * w, bottom + rt->pivot.y * h - r.height);
    x += slots[i] + spacing;
  }
}

}  // namespace fc
