// Tweens of interface elements: fades, colours, sizes and anchored moves. Each tween's target is
// the component it changes, so KillTweensOf(component) stops it and destroying the component (or
// its object) ends it silently. A null component is logged and gives a tween that does nothing.
#pragma once

#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace fc {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Slider;

// The graphic's colour alpha, or the group's alpha.
TweenPtr Fade(Graphic* graphic, float alpha, float duration);
TweenPtr Fade(CanvasGroup* group, float alpha, float duration);
// The whole colour, alpha included.
TweenPtr Color(Graphic* graphic, Vec4 color, float duration);
// sizeDelta.
TweenPtr Size(RectTransform* rect, Vec2 size, float duration);
// anchoredPosition.
TweenPtr AnchorMove(RectTransform* rect, Vec2 position, float duration);
// An image's fillAmount, and a slider's value (its listeners hear every step).
TweenPtr FillAmount(Image* image, float amount, float duration);
TweenPtr SliderValue(Slider* slider, float value, float duration);

}  // namespace fc
