// An on/off switch: a tap flips isOn and calls onValueChanged; in a ToggleGroup, turning one on
// turns the others off.
#pragma once

#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace fc {

class ToggleGroup;

class Toggle : public Selectable {
 public:
  UIEvent<bool> onValueChanged;
  // Shown (enabled) while on, hidden while off; optional.
  Ref<Graphic> graphic;

  // Off when made: a builder or its owner sets the state it stands for.
  bool isOn() const { return isOn_; }
  // Calls onValueChanged when the state changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  ToggleGroup* group() const { return group_.Get(); }
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& e) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Set(bool on, bool notify);
  void ShowGraphic();

  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

// Keeps at most one of its toggles on.
class ToggleGroup : public Component {
 public:
  // A tap on the toggle that is on turns it off (otherwise one always stays on).
  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff();

  // Used by Toggle.
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  void NotifyToggleOn(Toggle* t);

 private:
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace fc
