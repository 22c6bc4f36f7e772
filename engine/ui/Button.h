// A pressable widget: a tap released over it calls its onClick listeners, while interactable.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace fc {

class Button : public Selectable {
 public:
  UIEvent<> onClick;

  void OnPointerClick(PointerEventData& e) override;
};

}  // namespace fc
