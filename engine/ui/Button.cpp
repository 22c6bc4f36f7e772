#include "engine/ui/Button.h"

#include "engine/ui/EventSystem.h"

namespace fc {

void Button::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();  // may destroy the button: nothing of it is used after
  if (EventSystem* events = EventSystem::current()) events->onControlClicked.Invoke();
}

}  // namespace fc
