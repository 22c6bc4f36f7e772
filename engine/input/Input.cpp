/*
 * Turns queued touch and keyboard events into one steady state per frame. Feed checks an event and
 * only queues it; ProcessFrame, run at Phase::Input, first ages last frame's touches, then walks
 * the queue in order, applying what a finger may still take and keeping the rest for the next
 * frame, and at the end derives the mouse from the touches. The static functions look up the
 * current engine's system on each call, and the readers among them answer with neutral values when
 * there is none.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Log.h"

namespace fc {

const char* TouchPhaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Canceled: return "Canceled";
  }
  return "?";
}

namespace {
// A touch with such a phase stays in touches_ for the frame of its release, so readers can see it,
// but no longer counts as down.
bool IsFinal(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }
}  // namespace

// The registered callback captures this, so the destructor has to remove it before the object is
// gone.
InputSystem::InputSystem(Engine& engine) : engine_(engine) {
  systemId_ = engine_.AddSystem(Phase::Input, [this] { ProcessFrame(); });
}

InputSystem::~InputSystem() { engine_.RemoveSystem(systemId_); }

void InputSystem::Feed(const TouchEvent& e) {
  int phase = static_cast<int>(e.phase);
  // An enum can hold a number outside its names; one let through would match no case in
  // ProcessFrame. Canceled must stay the last enumerator for this range to hold.
  if (phase < 0 || phase > static_cast<int>(TouchPhase::Canceled)) {
    Log::Warningf("Input: dropped an event of finger {} with an unknown phase {}", e.fingerId,
                  phase);
    return;
  }
  if (e.fingerId < 0) {
    Log::Warningf("Input: dropped a {} event with a negative finger id {}", TouchPhaseName(e.phase),
                  e.fingerId);
    return;
  }
  if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y)) {
    Log::Warningf("Input: dropped a {} event of finger {} with a non-finite position",
                  TouchPhaseName(e.phase), e.fingerId);
    return;
  }
  queue_.push_back(e);
}

Touch* InputSystem::Find(int fingerId) {
  for (auto& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

const Touch* InputSystem::FindTouch(int fingerId) const {
  for (auto& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

void InputSystem::FeedText(const TextEvent& e) { textQueue_.push_back(e); }

void InputSystem::ProcessFrame() {
  // The whole text queue becomes this frame's events, replacing the last frame's even when empty.
  // The clear gives the moved-from vector a known state.
  textEvents_ = std::move(textQueue_);
  textQueue_.clear();
  // Fingers released last frame are gone; the rest are held still until an event says otherwise.
  std::erase_if(touches_, [](const Touch& t) { return IsFinal(t.phase); });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0.f);
  }
  // The mouse finger was erased above if it lifted last frame; giving it up here lets a finger
  // that begins in this frame take over below.
  if (!Find(mouseFinger_)) mouseFinger_ = -1;

  // What a finger has taken this frame: after Moves only further moves merge in, after Final (a
  // Began, Ended or Canceled) its next event waits.
  enum class Took { Nothing, Moves, Final };
  std::unordered_map<int, Took> took;
  std::unordered_set<int> waiting;  // fingers whose remaining events belong to later frames
  std::deque<TouchEvent> later;

  for (const TouchEvent& e : queue_) {
    // Once one event of a finger waits, its later ones must wait too, or a move could overtake the
    // press before it. Other fingers are not held up.
    if (waiting.count(e.fingerId)) {
      later.push_back(e);
      continue;
    }
    auto defer = [&] {
      waiting.insert(e.fingerId);
      later.push_back(e);
    };
    Took& state = took[e.fingerId];
    Touch* t = Find(e.fingerId);

    if (ignored_.count(e.fingerId)) {
      // Multi-touch is off and this finger landed while another was down: ignored until it lifts.
      if (IsFinal(e.phase)) ignored_.erase(e.fingerId);
      continue;
    }

    switch (e.phase) {
      case TouchPhase::Began:
        // Fed Began, Ended, Began at once: the first frame takes the press, the second the release
        // and stops here, and the third takes the new press, after the old touch is erased.
        if (t && IsFinal(t->phase)) {
          defer();  // lifted this frame: the new press is next frame's
        } else if (t) {
          if (state == Took::Final) {
            defer();
          } else {
            Log::Warningf("Input: finger {} began while already down; read as a move", e.fingerId);
            // Measured from the position reached so far, so deltas add up: from x 10, moves to 14
            // and 19 give 4 + 5 = 9.
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            t->phase = TouchPhase::Moved;
            state = Took::Moves;
          }
        } else {
          // A finger lifted earlier in this same queue walk is not counted, so with multi-touch
          // off a new one may land in the frame of that release.
          bool otherDown = std::any_of(touches_.begin(), touches_.end(),
                                       [](const Touch& o) { return !IsFinal(o.phase); });
          if (!multiTouchEnabled && otherDown) {
            ignored_.insert(e.fingerId);
            break;
          }
          // Appending keeps touches_ in order of arrival.
          touches_.push_back({e.fingerId, e.position, Vec2(0.f), TouchPhase::Began});
          state = Took::Final;
        }
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        // Also reached by a move that follows a release taken in this same frame: it is dropped,
        // not deferred.
        if (!t || IsFinal(t->phase)) {
          Log::Warningf("Input: dropped a {} event of finger {} that is not down",
                        TouchPhaseName(e.phase), e.fingerId);
        } else if (state == Took::Final) {
          defer();
        } else if (e.phase == TouchPhase::Moved) {
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          t->phase = TouchPhase::Moved;
          state = Took::Moves;
        }
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        if (!t || IsFinal(t->phase)) {
          Log::Warningf("Input: dropped a {} event of finger {} that is not down",
                        TouchPhaseName(e.phase), e.fingerId);
        } else if (state != Took::Nothing) {
          // A press or move already taken keeps its own frame, and the release is read in the next
          // one.
          defer();
        } else {
          // Nothing was taken yet, so the delta is still the zero set at the start of the frame
          // and can be assigned instead of added.
          t->deltaPosition = e.position - t->position;
          t->position = e.position;
          t->phase = e.phase;
          state = Took::Final;
        }
        break;
    }
  }
  queue_ = std::move(later);

  mouseDown_ = mouseUp_ = false;
  // Only a finger that begins this frame can become the mouse. With two fingers down, lifting the
  // first does not hand the mouse to the second, which is already held.
  if (mouseFinger_ < 0)
    for (auto& t : touches_)
      if (t.phase == TouchPhase::Began) {
        mouseFinger_ = t.fingerId;
        break;
      }
  // Feed refuses negative ids, so -1 finds no touch. On the press frame down and held are both
  // true; on the release frame, a cancel included, only up is.
  if (const Touch* m = FindTouch(mouseFinger_)) {
    mousePosition_ = m->position;
    mouseDown_ = m->phase == TouchPhase::Began;
    mouseUp_ = IsFinal(m->phase);
    mouseHeld_ = !mouseUp_;
  } else {
    mouseFinger_ = -1;
    mouseHeld_ = false;
  }
}

// ---- static view ----

namespace {
InputSystem* System() {
  Engine* e = Engine::Current();
  return e ? &e->Get<InputSystem>() : nullptr;
}
}  // namespace

int Input::touchCount() {
  InputSystem* s = System();
  return s ? static_cast<int>(s->touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
  InputSystem* s = System();
  // Without an engine every index is out of range, and the message reports 0 touches.
  if (!s || index < 0 || index >= static_cast<int>(s->touches().size())) {
    Log::Errorf("Input.GetTouch: index {} is out of range ({} touches)", index, touchCount());
    return Touch{};
  }
  return s->touches()[static_cast<size_t>(index)];
}

bool Input::GetMouseButtonDown(int button) {
  InputSystem* s = System();
  return button == 0 && s && s->mouseDown();
}

bool Input::GetMouseButton(int button) {
  InputSystem* s = System();
  return button == 0 && s && s->mouseHeld();
}

bool Input::GetMouseButtonUp(int button) {
  InputSystem* s = System();
  return button == 0 && s && s->mouseUp();
}

Vec2 Input::mousePosition() {
  InputSystem* s = System();
  return s ? s->mousePosition() : Vec2(0.f);
}

// Without an engine the answer is the default of a new InputSystem.
bool Input::multiTouchEnabled() {
  InputSystem* s = System();
  return s ? s->multiTouchEnabled : true;
}

// Takes effect for later presses only: fingers already down stay tracked when it is turned off,
// and ignored ones stay ignored until they lift when it is turned on.
void Input::SetMultiTouchEnabled(bool enabled) {
  if (InputSystem* s = System()) s->multiTouchEnabled = enabled;
}

void Input::Feed(const TouchEvent& e) {
  InputSystem* s = System();
  if (!s) {
    Log::Error("Input.Feed: no running engine; the event is dropped");
    return;
  }
  s->Feed(e);
}

// Unlike Feed, this drops the event without a message when no engine is current.
void Input::FeedText(const TextEvent& e) {
  if (InputSystem* s = System()) s->FeedText(e);
}

}  // namespace fc
