#include "engine/ui/UITweens.h"

#include "engine/tween/ValueTween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace fc {

// The getters and setters may hold raw pointers: a tween whose target is destroyed is killed
// before it would touch it again, and a null target gives an inert tween that never calls them.

TweenPtr Fade(Graphic* g, float alpha, float duration) {
  return TweenTo<float>(
      g, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha, duration);
}

TweenPtr Fade(CanvasGroup* cg, float alpha, float duration) {
  return TweenTo<float>(
      cg, [cg] { return cg->alpha; }, [cg](float a) { cg->alpha = a; }, alpha, duration);
}

TweenPtr Color(Graphic* g, Vec4 color, float duration) {
  return TweenTo<Vec4>(
      g, [g] { return g->color; }, [g](Vec4 c) { g->color = c; }, color, duration);
}

TweenPtr Size(RectTransform* rt, Vec2 size, float duration) {
  return TweenTo<Vec2>(
      rt, [rt] { return rt->sizeDelta; }, [rt](Vec2 s) { rt->sizeDelta = s; }, size, duration);
}

TweenPtr AnchorMove(RectTransform* rt, Vec2 position, float duration) {
  return TweenTo<Vec2>(
      rt, [rt] { return rt->anchoredPosition; }, [rt](Vec2 p) { rt->anchoredPosition = p; },
      position, duration);
}

TweenPtr FillAmount(Image* img, float amount, float duration) {
  return TweenTo<float>(
      img, [img] { return img->fillAmount(); }, [img](float f) { img->SetFillAmount(f); }, amount,
      duration);
}

TweenPtr SliderValue(Slider* s, float value, float duration) {
  return TweenTo<float>(
      s, [s] { return s->value(); }, [s](float v) { s->SetValue(v); }, value, duration);
}

}  // namespace fc
