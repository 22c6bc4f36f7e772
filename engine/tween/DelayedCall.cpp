#include "engine/tween/DelayedCall.h"

#include "engine/tween/ValueTween.h"

namespace fc {

namespace {
// Nothing to animate: a delay, then completion.
class CallTween final : public Tween {
 public:
  CallTween() : Tween(0) {}
};
}  // namespace

TweenPtr DelayedCall(float delay, std::function<void()> fn, bool unscaled) {
  auto t = std::make_shared<CallTween>();
  t->SetDelay(delay).SetUnscaled(unscaled).OnComplete(std::move(fn));
  TrackTween(t);
  return t;
}

}  // namespace fc
