// The animated gem counter, kept apart from the formatting so that only it depends on the
// tweens and the interface.
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/ValueTween.h"
#include "engine/ui/Text.h"
#include "src/util/MyFunc.h"

namespace game {

std::shared_ptr<fc::Tween> MyFunc::TweenNumber(int64_t from, int64_t to, fc::Text* text,
                                               const std::string& prefix, float duration) {
  if (!text) {
    fc::Log::Warning("MyFunc.TweenNumber: no label to animate");
    return nullptr;
  }
  fc::Ref<fc::Text> label(text);
  auto tween = fc::TweenValue(from, to, duration, [label, prefix](int64_t value) {
    if (fc::Text* t = label.Get()) t->text = prefix + FormatMoney(value);
  });
  tween->SetDelay(0.5f).SetTarget(text).OnComplete([label, prefix, to] {
    if (fc::Text* t = label.Get()) t->text = prefix + FormatMoney(to);
  });
  return tween;
}

}  // namespace game
