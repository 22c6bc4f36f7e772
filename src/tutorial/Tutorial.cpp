/*
 * Runs tutorials as chains of steps in which only the current step is waiting for something. Run
 * collects the steps under an object and hooks their OnComplete; a step that calls Complete comes
 * back through NextTask, which starts the following step inside that same call. Steps with nothing
 * to wait for therefore finish nested within one another, and a waiting step must undo its hand,
 * arrow and cell changes before it completes. While a step waits, Update polls its Watch so that a
 * target that disappears can end the wait. References held by callbacks are tested before use,
 * since steps and tutorials may be destroyed first.
 */
#include "src/tutorial/Tutorial.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/DelayedCall.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "src/battle/FieldBase.h"
#include "src/battle/PlaceBox.h"
#include "src/combat/Unit.h"
#include "src/player/DataManager.h"
#include "src/rewards/FortuneWheel.h"
#include "src/tutorial/TutorialHand.h"
#include "src/util/GameContext.h"

namespace game {

// ---- Tutorial ----

void Tutorial::Run() {
  // The list is rebuilt on each Run while _currentTask is kept, so a resumed tutorial finds its
  // step by position; the same steps must still be active for that index to mean the same step.
  tasks.clear();
  for (TutorialTask* t : gameObject()->GetComponentsInChildren<TutorialTask>(false))
    tasks.emplace_back(t);
  _numberTask = static_cast<int>(tasks.size());
  for (auto& t : tasks) {
    fc::Ref<Tutorial> self(this);
    t->OnComplete = [self](TutorialTask* done) {
      if (self) self->NextTask(done);
    };
    t->hand = hand;
  }
  // A skipped tutorial returns before _started is set, so it reports neither running nor finished.
  const auto& complete = DataManager::Instance().SaveGameData->tutorialComplete;
  if (std::find(complete.begin(), complete.end(), tutorialId) != complete.end()) {
    fc::Log::Info("Tutorial " + gameObject()->name() + " already completed. Skip");
    return;
  }
  if (_currentTask >= _numberTask) return;  // finished, or no active step
  _started = true;
  fc::Log::Info("Start running tutorial " + gameObject()->name());
  // On a second Run this processes the waiting step again, which is why steps that subscribe or
  // start timers guard against doing it twice.
  tasks[static_cast<size_t>(_currentTask)]->Process();
}

// The index advances whichever step reports; `task` only feeds the log. With three steps the last
// report moves it from 2 to 3, which equals _numberTask and makes finished() true.
void Tutorial::NextTask(TutorialTask* task) {
  fc::Log::Info("On Complete from " + (task ? task->gameObject()->name() : std::string("?")));
  _currentTask += 1;
  if (_currentTask >= _numberTask) return;
  if (TutorialTask* next = tasks[static_cast<size_t>(_currentTask)].Get()) {
    next->Process();
  } else {
    NextTask(nullptr);  // a step destroyed while waiting its turn is passed over
  }
}

// Null before the start, after the end, and also when the current step has been destroyed.
TutorialTask* Tutorial::current() const {
  if (!running()) return nullptr;
  return tasks[static_cast<size_t>(_currentTask)].Get();
}

// ---- TutorialManager ----

void TutorialManager::Awake() { Context().TutorialManager = this; }

void TutorialManager::CheckTutorial(int32_t currentLevel) {
  for (auto& t : tutorials) {
    if (!t || t->tutorialId != currentLevel) continue;
    // Activation comes before Run because Run collects only active steps. The loop goes on
    // afterwards, so tutorials sharing an id all start.
    t->gameObject()->SetActive(true);
    t->Run();
  }
}

// ---- TutorialTask ----

void TutorialTask::Complete() {
  // Both flags are settled before OnComplete, since that call starts the next step at once. The
  // guard keeps a second report from advancing the tutorial past a step that never ran.
  if (_completed) return;
  _completed = true;
  _processing = false;
  if (OnComplete) OnComplete(this);
}

void TutorialTask::Update() {
  if (_processing && !_completed) Watch();
}

// ---- hand placement ----

namespace {

// The canvas point of a world point seen by the main camera; false without one.
bool CanvasPointOfWorld(fc::Vec3 world, const TutorialHand* hand, fc::Vec2* out) {
  fc::Camera* cam = fc::Camera::main();
  if (!cam) return false;
  const fc::Vec3 s = cam->WorldToScreenPoint(world);
  // The hand is used only to find the canvas for the conversion; without a hand or a canvas the
  // raw screen position is returned and still counts as success.
  fc::RectTransform* rt = hand ? fc::RectTransform::Of(hand->gameObject()) : nullptr;
  fc::Canvas* canvas = rt ? rt->canvas() : nullptr;
  *out = canvas ? canvas->ScreenToCanvas({s.x, s.y}) : fc::Vec2(s.x, s.y);
  return true;
}

fc::Vec2 CanvasPointOf(fc::GameObject* g) {
  auto* rt = fc::RectTransform::Of(g);
  return rt ? rt->worldPivot() : fc::Vec2(0.f);
}

// Where the hand taps a button without a marker: right of the middle and low on it, so the
// finger points at the button and its label stays readable above the hand; near the bottom of
// the screen the hand points down from above, so high on it.
void PointAt(TutorialHand& hand, fc::GameObject* button) {
  auto* rt = fc::RectTransform::Of(button);
  if (!rt) return;
  const fc::Rect r = rt->WorldRect();
  // The side is chosen from the button's centre. For a button at x 100, y 600, sized 200 × 150,
  // the target is (224, 645) pointing up or (224, 720) pointing down.
  const bool down = TutorialHand::PointsDown(r.center());
  hand.SuggestClickTarget({r.x + r.width * 0.62f, r.y + r.height * (down ? 0.8f : 0.3f)}, down);
}

}  // namespace

// ---- click ----

void TutorialClickTask::Process() {
  _processing = true;
  if (!button) {
    Complete();  // the button is gone: nothing to wait for
    return;
  }
  // Zero means not subscribed, so processing the step again only points the hand anew.
  if (_listener == 0) {
    fc::Ref<TutorialClickTask> self(this);
    _listener = button->onClick.AddListener([self] {
      if (self) self->Finish();
    });
  }
  if (hand) _defaultHandRotation = hand->gameObject()->transform().localRotation();
  PointHand();
}

void TutorialClickTask::PointHand() {
  // Cleared first so that an early return leaves it false, and Watch tries again once the button
  // is active.
  _handShown = false;
  if (!hand || !button || !button->gameObject()->activeInHierarchy()) {
    if (hand) hand->Hide();
    return;
  }
  // A marker replaces the computed spot altogether: the hand takes the marker's rotation and its
  // pivot point, and Watch then does not follow a moving button.
  if (rotatingAndOffset) {
    hand->gameObject()->transform().SetLocalRotation(
        rotatingAndOffset->transform().localRotation());
    hand->SuggestClickTarget(CanvasPointOf(rotatingAndOffset.Get()));
  } else {
    PointAt(*hand, button->gameObject());
  }
  hand->targetName = button->gameObject()->name();
  _handShown = true;
  // Watch measures movement from this centre rather than from the previous frame, so slow slides
  // add up: at half a pixel a frame, the third frame passes the 1-pixel limit. The limit matters
  // because each new placement restarts the tap animation.
  _pointedAt = ButtonCentre();
}

fc::Vec2 TutorialClickTask::ButtonCentre() const {
  auto* rt = button ? fc::RectTransform::Of(button->gameObject()) : nullptr;
  return rt ? rt->WorldRect().center() : fc::Vec2(0.f);
}

void TutorialClickTask::Watch() {
  if (!button) {
    Finish();
    return;
  }
  // A button switched off hides the hand until it is back.
  const bool active = button->gameObject()->activeInHierarchy();
  if (active != _handShown && hand) {
    if (active)
      PointHand();
    else
      hand->Hide();
    _handShown = active;
  }
  // A button that moves (a popup sliding in) takes the hand with it.
  if (_handShown && !rotatingAndOffset && glm::length(ButtonCentre() - _pointedAt) > 1.f)
    PointHand();
}

// Reached from the click and from Watch when the button is gone. The hand is restored and hidden
// before Complete because the next step may already show the same hand during that call; hiding it
// later would undo that.
void TutorialClickTask::Finish() {
  if (completed() || !_processing) return;
  if (hand) {
    hand->gameObject()->transform().SetLocalRotation(_defaultHandRotation);
    hand->Hide();
  }
  if (button && _listener) button->onClick.RemoveListener(_listener);
  _listener = 0;
  Complete();
}

// The button may outlive the step, so the listener must not stay behind on it.
void TutorialClickTask::OnDestroy() {
  if (button && _listener) button->onClick.RemoveListener(_listener);
  _listener = 0;
}

// The hand is left tapping after the step completes, until a later step moves or hides it. Without
// a marker the step does nothing but complete.
void TutorialShowHand::Process() {
  _processing = true;
  if (hand && rotatingAndOffset) {
    _defaultHandRotation = hand->gameObject()->transform().localRotation();
    hand->gameObject()->transform().SetLocalRotation(
        rotatingAndOffset->transform().localRotation());
    hand->SuggestClickTarget(CanvasPointOf(rotatingAndOffset.Get()));
    hand->targetName = rotatingAndOffset->name();
  }
  Complete();
}

// ---- board waits ----

void TutorialBoardWait::Listen(PlaceBox* except) {
  // `except` is the cell the unit is dragged from: leaving it out keeps a unit put back in its
  // place from ending the wait. Assigning OnUnitPlace replaces the handler a cell had before.
  if (_listening || !field) return;
  _listening = true;
  fc::Ref<TutorialBoardWait> self(this);
  for (auto& cell : field->placeableBoxes) {
    if (!cell || cell.Get() == except) continue;
    cell->OnUnitPlace = [self](PlaceBox*) {
      if (self && self->_processing) self->OnPlaced();
    };
  }
}

// Goes over the whole board, including the excepted cell, and also removes the highlight of the
// goal cell.
void TutorialBoardWait::Clear() {
  _listening = false;
  if (!field) return;
  for (auto& cell : field->placeableBoxes) {
    if (!cell) continue;
    cell->OnUnitPlace = nullptr;
    cell->UnHighlight();
  }
}

std::vector<fc::Vec2> TutorialBoardWait::CellPath(PlaceBox* a, PlaceBox* b) const {
  fc::Vec2 pa, pb;
  if (!a || !b || !CanvasPointOfWorld(a->position(), hand.Get(), &pa) ||
      !CanvasPointOfWorld(b->position(), hand.Get(), &pb))
    return {};
  return {pa, pb};
}

void TutorialBoardWait::ShowDrag(PlaceBox* a, PlaceBox* b) {
  if (!hand) return;
  // The path holds two points or none, and none also when either cell is null, so `a` and `b` are
  // non-null past the check.
  auto path = CellPath(a, b);
  if (path.empty()) return;  // no main camera: no hand, the wait goes on
  hand->ShowTutorial(path);
  hand->targetName.clear();
  hand->fromCell = a->index;
  hand->toCell = b->index;
}

void TutorialBoardWait::Watch() {
  // The board went away with its scene: the wait is over.
  if (!field) Complete();
}

void TutorialBoardWait::OnDestroy() {
  // When nothing is hooked the cells are left alone, as another step may have set its own handlers
  // since.
  if (_listening) Clear();
}

void TutorialDragToPlaceBox::Process() {
  _processing = true;
  if (!field || !from) {
    Complete();
    return;
  }
  // Only `field` and `from` are required. With no `target` no drag is shown, yet the step still
  // waits for a placement.
  ShowDrag(from.Get(), target.Get());
  Listen(from.Get());
}

void TutorialMergeUnit::Process() {
  _processing = true;
  if (!field) {
    Complete();
    return;
  }
  // The board is scanned anew on each Process, in the order of placeableBoxes. With matching
  // level-0 units in cells 3, 5 and 9, the drag goes from 3 to 5 and 9 is ignored.
  _merge.clear();
  for (auto& cell : field->placeableBoxes) {
    if (!cell || cell->placeable) continue;
    Unit* unit = cell->currentUnit.Get();
    if (unit && unit->race == race && unit->level == 0) _merge.push_back(cell->index);
  }
  if (_merge.size() < 2) {
    Complete();
    return;
  }
  PlaceBox* source = field->CellAt(_merge[0]);
  PlaceBox* goal = field->CellAt(_merge[1]);
  if (!source || !goal) {
    Complete();
    return;
  }
  goal->Highlight();
  if (arrow) {
    fc::GameObject* a = arrow.Get();
    a->SetActive(true);
    // Ends the endless loop of an earlier Process before a new one starts. The offset is added to
    // both ends, so the arrow faces along its line of travel.
    fc::KillTweensOf(a);
    a->transform().SetPosition(source->position() + arrowOffset);
    a->transform().LookAt(goal->position() + arrowOffset);
    fc::Move(a, goal->position() + arrowOffset, arrowMovingDuration)
        ->SetEase(fc::Ease::OutSine)
        .SetLoops(-1, fc::LoopType::Restart);
  }
  ShowDrag(source, goal);
  Listen(source);
}

// Everything is taken down before Complete, because the next step may hook the same cells or show
// the same hand during that call.
void TutorialMergeUnit::OnPlaced() {
  if (arrow) {
    fc::KillTweensOf(arrow.Get());
    arrow->SetActive(false);
  }
  if (hand) hand->Hide();
  Clear();
  Complete();
}

// ---- timing and switches ----

void TutorialWait::Process() {
  _processing = true;
  // A repeated Process keeps the countdown already running instead of starting it over.
  if (_delay) return;  // already waiting
  fc::Ref<TutorialWait> self(this);
  _delay = fc::DelayedCall(duration, [self] {
    if (self) self->Complete();
  });
}

void TutorialWait::OnDestroy() {
  if (_delay) _delay->Kill();
}

void TutorialEnableTask::Process() {
  _processing = true;
  for (auto& g : enableObjects)
    if (g) g->SetActive(true);
  Complete();
}

void TutorialDisableTask::Process() {
  _processing = true;
  for (auto& g : disableObjects)
    if (g) g->SetActive(false);
  Complete();
}

void TutorialEnableComponent::Process() {
  _processing = true;
  if (component) component->SetEnabled(true);
  Complete();
}

void TutorialDisableComponent::Process() {
  _processing = true;
  if (component) component->SetEnabled(false);
  Complete();
}

void TutorialRunSceneAction::Process() {
  _processing = true;
  if (action) action();
  Complete();
}

void TutorialMoveObject::Process() {
  _processing = true;
  if (!target) {
    Complete();
    return;
  }
  fc::GameObject* g = target.Get();
  // A repeated Process starts the move over. The offset shifts both ends: from (0,0,0) to (4,0,0)
  // with offset (0,1,0) travels from (0,1,0) to (4,1,0).
  fc::KillTweensOf(g);
  g->transform().SetPosition(from + offset);
  g->transform().LookAt(to);
  auto move = fc::Move(g, to + offset, duration);
  move->SetEase(easing);
  if (isLoop) move->SetLoops(-1, fc::LoopType::Restart);
  // Without the callback the step completes now, and the object keeps moving while later steps
  // run.
  if (!callbackWhenFinish) {
    Complete();
    return;
  }
  fc::Ref<TutorialMoveObject> self(this);
  move->OnComplete([self] {
    if (self) self->Complete();
  });
}

// ---- the victory wheel ----

void TutorialWaitFortuneWheelX5::Process() {
  // Two endings race, the wheel's OnX5 and the timeout. Whichever comes first cancels the other,
  // and _isSuccess stays false after a timeout.
  _processing = true;
  if (!fortuneWheel) {
    Complete();
    return;
  }
  if (_tween) return;  // already waiting
  fc::Ref<TutorialWaitFortuneWheelX5> self(this);
  fortuneWheel->OnX5 = [self] {
    // A copy: unsubscribing drops this very callback.
    fc::Ref<TutorialWaitFortuneWheelX5> me = self;
    if (!me || me->completed()) return;
    me->_isSuccess = true;
    if (me->_tween) me->_tween->Kill();
    me->Unsubscribe();
    me->Complete();
  };
  _tween = fc::DelayedCall(kTimeout, [self] {
    if (!self || self->_isSuccess) return;
    self->Unsubscribe();
    self->Complete();
  });
}

void TutorialWaitFortuneWheelX5::Unsubscribe() {
  if (fortuneWheel) fortuneWheel->OnX5 = nullptr;
}

void TutorialWaitFortuneWheelX5::OnDestroy() {
  if (_tween) _tween->Kill();
  // Unsubscribes only while still waiting; after completion the slot is already released and may
  // hold another callback.
  if (_processing && !completed()) Unsubscribe();
}

}  // namespace game
