// Base of the widgets a finger can press (Button, Toggle, Slider): the interactable flag, the
// pressed state, and the tint its target graphic shows for them.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace fc {

class Selectable : public Component, public IPointerHandler {
 public:
  struct ColorBlock {
    Vec4 normalColor{1.f, 1.f, 1.f, 1.f};
    Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  };

  bool interactable = true;
  // The graphic that shows the state; when left empty, a Graphic on the same object (looked for
  // at Awake and again at Start, so the order a builder adds components in does not matter).
  Ref<Graphic> targetGraphic;
  ColorBlock colors;

  // interactable, and every CanvasGroup above allows interaction.
  bool IsInteractable() const;
  // Held down by at least one finger.
  bool pressed() const { return !pressingFingers_.empty(); }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void LateUpdate() override;
  // Puts the colour of the current state on the target graphic.
  void ApplyTint();

 private:
  std::vector<int> pressingFingers_;
};

}  // namespace fc
