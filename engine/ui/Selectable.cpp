/*
 * Keeps the set of fingers holding a widget down and paints the matching colour on its target
 * graphic.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace fc {

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
  ApplyTint();
}

void Selectable::Start() {
  if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
  ApplyTint();
}

bool Selectable::IsInteractable() const {
  return interactable && CanvasGroup::StateAt(gameObject()).interactable;
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (!IsInteractable()) return;
  if (std::find(pressingFingers_.begin(), pressingFingers_.end(), e.fingerId) ==
      pressingFingers_.end())
    pressingFingers_.push_back(e.fingerId);
  ApplyTint();
}

// Does not ask IsInteractable(), so a finger that pressed before the widget was switched off is
// still released.
void Selectable::OnPointerUp(PointerEventData& e) {
  std::erase(pressingFingers_, e.fingerId);
  ApplyTint();
}

void Selectable::OnDisable() {
  // Otherwise a widget disabled while held could come back still pressed.
  pressingFingers_.clear();
  ApplyTint();
}

// Repainted each frame because interactable is a plain field that changes without notice.
void Selectable::LateUpdate() { ApplyTint(); }

void Selectable::ApplyTint() {
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  if (!IsInteractable())
    g->tint = colors.disabledColor;
  else if (pressed())
    g->tint = colors.pressedColor;
  else
    g->tint = colors.normalColor;
}

}  // namespace fc
