/*
 * Drives a prize wheel whose cells light up one after another along a closed track. Init copies
 * the prizes, fills the cells and lights a random one. Spin draws the prize first and then moves
 * the light to its cell in two runs, a fast one to a midpoint and a slowing one to the target. The
 * winning cell then blinks, and the end of the blink clears _spinning and reports the prize
 * through OnComplete.
 */
#include "src/rewards/SquareWheel.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/tween/ValueTween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "src/battle/UnitManager.h"
#include "src/util/MyFunc.h"

namespace game {

namespace {

void SetShown(const fc::Ref<fc::GameObject>& g, bool shown) {
  if (g) g->SetActive(shown);
}

// Tweens the alpha of `image` to `alpha`.
fc::TweenPtr FadeAlpha(fc::Image* image, float alpha, float duration) {
  // The getter and setter both test the reference, because the image may be destroyed while the
  // tween still runs.
  fc::Ref<fc::Image> ref(image);
  return fc::TweenTo<float>(
      image, [ref] { return ref ? ref->color.a : 1.f; },
      [ref](float a) {
        if (ref) ref->color.a = a;
      },
      alpha, duration);
}

}  // namespace

// ---- WheelItem ----

void WheelItem::Init(int itemId, const WheelItemConfig& config) {
  // Equal to the cell's index; Spin uses it as the place where the light must stop.
  id = itemId;
  data = config;
  const bool unit = config.type == ItemWheelType::Unit;
  SetShown(coinGroup, !unit);
  SetShown(unitGroup, unit);
  if (unit) {
    UnitManager* roster = UnitManager::Instance();
    auto tpl = roster ? roster->GetUnit(static_cast<int>(config.value), config.race) : nullptr;
    if (characterIcon) characterIcon->sprite = tpl ? tpl->avatar : std::string();
  } else {
    SetShown(coinLargeImage, config.isLargeCoin);
    SetShown(coinSmallImage, !config.isLargeCoin);
    if (coinAmount) coinAmount->text = MyFunc::FormatMoney(config.value);
  }
  // From here on Init undoes what Blink changed, so a cell that has won can be filled again and
  // look like the others.
  if (background) background->color = backgroundNormal;
  if (highlightFrameSpecial) {
    highlightFrameSpecial->gameObject()->SetActive(false);
    highlightFrameSpecial->color.a = 1.f;
  }
  SetShown(backgroundSpotLight, true);
  SetShown(starFx, false);
}

void WheelItem::Highlight() { SetShown(highlightFrame, true); }

void WheelItem::UnHighlight() { SetShown(highlightFrame, false); }

bool WheelItem::highlighted() const { return highlightFrame && highlightFrame->activeSelf(); }

void WheelItem::Blink(std::function<void()> callback) {
  if (background) background->color = backgroundSpecial;
  SetShown(backgroundSpotLight, false);
  SetShown(highlightFrame, false);
  SetShown(starFx, true);
  // With no frame to fade, the callback runs at once; Spin waits for it to end the run.
  if (!highlightFrameSpecial) {
    if (callback) callback();
    return;
  }
  fc::Image* frame = highlightFrameSpecial.Get();
  frame->gameObject()->SetActive(true);
  frame->color.a = 1.f;
  fc::Ref<fc::Image> ref(frame);
  // To half alpha twice, then back to full, then the callback.
  FadeAlpha(frame, kBlinkAlpha, kBlinkTime)
      ->SetLoops(2, fc::LoopType::Restart)
      .OnComplete([ref, callback] {
        // Even if the frame has gone by now, the callback still runs, so the caller is not left
        // waiting.
        if (!ref) {
          if (callback) callback();
          return;
        }
        FadeAlpha(ref.Get(), 1.f, kBlinkTime)->OnComplete([callback] {
          if (callback) callback();
        });
      });
}

void WheelItem::OnEnable() {
  if (!shine) return;
  fc::Image* s = shine.Get();
  s->gameObject()->SetActive(true);
  // Each time the cell is enabled, the shine starts at 0.7 alpha and fades out.
  s->color.a = 0.7f;
  FadeAlpha(s, 0.f, kShineTime)->SetEase(fc::Ease::OutQuad);
}

// ---- SquareWheel ----

int SquareWheel::MidPoint(int target, int cells) {
  // Wraps once past the first cell. With 12 cells and a distance of 4, target 7 gives 3, and
  // target 2 gives -2 and so 10. One wrap is enough as long as the distance is not larger than the
  // number of cells.
  const int m = target - kMidPointBack;
  return m < 0 ? m + cells : m;
}

// Counts forward steps, since the light does not run backwards. From 10 to 2 on 12 cells the
// difference is -8, which becomes 4; with 3 rounds the result is 40. Equal cells and no rounds
// give 0.
int SquareWheel::Steps(int from, int to, int round, int cells) {
  int steps = to - from;
  if (to < from) steps += cells;
  return steps + round * cells;
}

void SquareWheel::Init(const WheelPrizes& data) {
  // A prize past the last cell has no place on the track, so it is not in the draw either (the
  // configuration is refused at load when it has fewer prizes than cells; see GameConfig).
  _data.Clear();
  // Prize and weight keep their index, so entry i of the draw is the prize of cell i.
  for (int i = 0; i < data.Count() && i < CellCount(); ++i) _data.Add(data.At(i), data.WeightAt(i));
  if (data.Count() < CellCount())
    fc::Log::Error(fmt::format("SquareWheel: {} prizes for {} cells; the cells past them are empty",
                               data.Count(), CellCount()));
  for (int i = 0; i < CellCount(); ++i) {
    if (!items[i]) continue;
    items[i]->UnHighlight();
    items[i]->Init(i, i < _data.Count() ? _data.At(i) : WheelItemConfig());
  }
  _spinning = false;
  if (CellCount() == 0) return;
  _currentId = fc::Random::Range(0, CellCount());
  Light(_currentId);
}

void SquareWheel::ClearHighlight() {
  for (auto& item : items)
    if (item) item->UnHighlight();
}

void SquareWheel::Light(int cell) {
  // Clearing the whole track first leaves at most one cell lit, which litCell relies on when it
  // returns the first lit one.
  ClearHighlight();
  if (cell >= 0 && cell < CellCount() && items[cell]) items[cell]->Highlight();
}

int SquareWheel::litCell() const {
  for (int i = 0; i < CellCount(); ++i)
    if (items[i] && items[i]->highlighted()) return i;
  return -1;
}

void SquareWheel::Spin() {
  const int n = CellCount();
  if (n == 0 || _data.Empty()) {
    fc::Log::Error("SquareWheel: nothing to spin");
    return;
  }
  // The result is settled here; the animation only leads the light to it.
  _target = _data.Pick();
  int t = 0;
  // Looks for the cell by the prize's value. When several cells hold an equal prize, the light
  // stops at the first of them.
  for (int i = 0; i < n; ++i)
    if (items[i] && items[i]->data == _target) {
      t = items[i]->id;
      break;
    }
  const int m = MidPoint(t, n);
  fc::Log::Info(fmt::format("Spin from {} to {}. Mid point {}", _currentId, t, m));
  _spinning = true;
  fc::Ref<SquareWheel> self(this);
  // The first run makes kRounds full laps plus the way to the midpoint. The second starts where it
  // ended and covers the last kMidPointBack cells, with an easing that slows to a stop.
  Spin(
      _currentId, m, kRounds, kFirstRunTime,
      [self, m, t] {
        if (!self) return;
        self->Spin(
            m, t, 0, kSecondRunTime,
            [self, t] {
              if (!self || !self->items[t]) return;
              self->items[t]->Blink([self] {
                if (!self) return;
                // Cleared before the handler is called, so the handler already finds the wheel at
                // rest.
                self->_spinning = false;
                if (self->OnComplete) self->OnComplete(self->_target);
              });
            },
            fc::Ease::OutSine);
      },
      fc::Ease::InOutQuad);
}

void SquareWheel::Spin(int from, int to, int round, float duration, std::function<void()> complete,
                       fc::Ease easing) {
  const int n = CellCount();
  if (n == 0) return;
  const int steps = Steps(from, to, round, n);
  fc::Ref<SquareWheel> self(this);
  _run = fc::TweenValue(int64_t{0}, int64_t{steps}, duration, [self, from, n](int64_t counter) {
    // The counter runs on past the last cell and the remainder brings it back onto the track: from
    // cell 10 of 12, step 3 lights cell 1.
    if (self) self->Light(static_cast<int>((counter + from) % n));
  });
  _run->SetTarget(this).SetEase(easing).OnComplete([complete] {
    if (complete) complete();
  });
}

}  // namespace game
