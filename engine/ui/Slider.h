// A value between a minimum and a maximum, set by code or by pressing and dragging along the
// slider; a fill and a handle rect show it. A press puts the value right under the finger (also
// when it lands on the handle: no grab offset is kept), and dragging follows it from the first
// pixel moved.
#pragma once

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace fc {

class Slider : public Selectable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Direction direction = Direction::LeftToRight;
  // Stretched from the start of the track to the value (or, when it carries a Filled image,
  // left full size with the image's fillAmount set to the value).
  Ref<RectTransform> fillRect;
  // Placed at the value along the track; the track is the handle's parent rect (else the fill's
  // parent rect, else the slider's own rect).
  Ref<RectTransform> handleRect;
  UIEvent<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  // Changing the range clamps the value again (and notifies when that changes it).
  void SetMinValue(float v);
  void SetMaxValue(float v);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool whole);

  float value() const { return value_; }
  // Clamped to the range (and rounded with wholeNumbers); NaN is refused with a warning.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  // Moves the fill and handle to the value (also done every LateUpdate).
  void UpdateVisuals();

  bool HandlesDrag() const override { return true; }
  bool DragsWithoutThreshold() const override { return true; }
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void Set(float v, bool notify);
  float Sanitize(float v) const;
  void SetFromPointer(Vec2 screenPoint);
  Rect TrackRect() const;
  bool reversed() const {
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  }
  int axis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
  }

  float min_ = 0;
  float max_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
};

}  // namespace fc
