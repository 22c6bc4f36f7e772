/*
 * Translates SDL events into touch events in game picture coordinates, passed to `feed`, and
 * keyboard events, passed to `text`. SetLayout supplies the sizes and viewport that position
 * conversions rely on; Handle only reports a resize, so the caller has to set the new layout. A
 * press is followed only if it starts inside the picture; from then on its moves and release are
 * clamped to the picture, until it ends or CancelAll drops it.
 */
#include "engine/input/sdl/SdlInput.h"

#include <SDL2/SDL.h>

#include <set>

namespace fc {

// The window sizes are divisors in FromWindow, so a minimized window's 0 is raised to 1.
void SdlInput::SetLayout(int ww, int wh, int dw, int dh, const Viewport& vp) {
  windowW_ = std::max(1, ww);
  windowH_ = std::max(1, wh);
  drawableW_ = std::max(1, dw);
  drawableH_ = std::max(1, dh);
  viewport_ = vp;
}

// textInputOn_ holds no value before the first call, so that call reaches SDL either way; later
// ones do so only on a change.
void SdlInput::FollowTextInput(bool wanted) {
  // SDL starts with text input on; the game turns it on only while a field has focus, so a
  // phone's keyboard stays down and an input method does not catch the game's keys.
  if (textInputOn_ && *textInputOn_ == wanted) return;
  textInputOn_ = wanted;
  if (wanted)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

// With a window 800 wide and a drawable of 1600, x = 100 becomes 200 before the viewport is
// applied.
Vec2 SdlInput::FromWindow(float x, float y) const {
  // Window coordinates can be smaller than drawable pixels on high-density screens.
  float sx = float(drawableW_) / float(windowW_), sy = float(drawableH_) / float(windowH_);
  return WindowToGame({x * sx, y * sy}, drawableH_, viewport_);
}

// SDL gives finger positions as fractions of the window, so they scale straight to drawable
// pixels: 0.25 of 1600 is 400.
Vec2 SdlInput::FromNormalized(float x, float y) const {
  return WindowToGame({x * float(drawableW_), y * float(drawableH_)}, drawableH_, viewport_);
}

// Picks the lowest id not in use, counting from kFirstTouchFinger, so ids are reused after a
// release and stay small.
int SdlInput::AllocateFinger() {
  std::set<int> used;
  for (auto& [k, f] : fingers_) used.insert(f.id);
  int id = kFirstTouchFinger;
  while (used.count(id)) ++id;
  return id;
}

void SdlInput::Send(int finger, TouchPhase phase, Vec2 p) {
  if (feed) feed(TouchEvent{finger, phase, p});
}

namespace {
// The far edges are outside: with a width of 100, x = 99.5 is in and 100 is not.
bool InPicture(Vec2 p, const Viewport& v) {
  return p.x >= 0.f && p.y >= 0.f && p.x < float(v.width) && p.y < float(v.height);
}
}  // namespace

SdlInput::Result SdlInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: return Result::Quit;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return Result::Quit;
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESIZED)
        return Result::Resized;
      // The release of a held button or finger may not arrive once focus is gone, so what is held
      // ends here.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) CancelAll();
      return Result::None;
    case SDL_TEXTINPUT: text({TextEvent::Kind::Text, e.text.text}); break;
    case SDL_TEXTEDITING: text({TextEvent::Kind::Composition, e.edit.text}); break;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_BACKSPACE)
        text({TextEvent::Kind::Backspace, {}});
      else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
        text({TextEvent::Kind::Submit, {}});
      break;
    case SDL_MOUSEBUTTONDOWN: {
      // SDL also reports touches as mouse events under SDL_TOUCH_MOUSEID; taking them would press
      // twice for one finger.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseHeld_)
        break;
      Vec2 p = FromWindow(float(e.button.x), float(e.button.y));
      // mouseHeld_ stays false for a press outside the picture, so its motion and release are
      // ignored as well.
      if (!InPicture(p, viewport_)) break;
      mouseHeld_ = true;
      mouseLast_ = p;
      Send(kMouseFinger, TouchPhase::Began, p);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld_) break;
      // Remembered because a cancel has no position of its own to send.
      mouseLast_ = ClampToGame(FromWindow(float(e.motion.x), float(e.motion.y)), viewport_);
      Send(kMouseFinger, TouchPhase::Moved, mouseLast_);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseHeld_)
        break;
      mouseHeld_ = false;
      Send(kMouseFinger, TouchPhase::Ended,
           ClampToGame(FromWindow(float(e.button.x), float(e.button.y)), viewport_));
      break;
    case SDL_FINGERDOWN: {
      // SDL finger ids are told apart per touch device, so the key needs both. A repeated down for
      // a known key keeps the id already given.
      auto key = std::make_pair(int64_t(e.tfinger.touchId), int64_t(e.tfinger.fingerId));
      if (fingers_.count(key)) break;
      Vec2 p = FromNormalized(e.tfinger.x, e.tfinger.y);
      if (!InPicture(p, viewport_)) break;
      int id = AllocateFinger();
      fingers_[key] = {id, p};
      Send(id, TouchPhase::Began, p);
      break;
    }
    case SDL_FINGERMOTION: {
      auto it = fingers_.find({int64_t(e.tfinger.touchId), int64_t(e.tfinger.fingerId)});
      // An unknown finger landed outside the picture or was canceled while down.
      if (it == fingers_.end()) break;
      it->second.last = ClampToGame(FromNormalized(e.tfinger.x, e.tfinger.y), viewport_);
      Send(it->second.id, TouchPhase::Moved, it->second.last);
      break;
    }
    case SDL_FINGERUP: {
      auto it = fingers_.find({int64_t(e.tfinger.touchId), int64_t(e.tfinger.fingerId)});
      if (it == fingers_.end()) break;
      // Sent before the erase, which invalidates the iterator holding the id.
      Send(it->second.id, TouchPhase::Ended,
           ClampToGame(FromNormalized(e.tfinger.x, e.tfinger.y), viewport_));
      fingers_.erase(it);
      break;
    }
    default: break;
  }
  return Result::None;
}

void SdlInput::CancelAll() {
  if (mouseHeld_) {
    mouseHeld_ = false;
    Send(kMouseFinger, TouchPhase::Canceled, mouseLast_);
  }
  for (auto& [k, f] : fingers_) Send(f.id, TouchPhase::Canceled, f.last);
  // Fingers still on the screen are forgotten, so their later motion and release are ignored until
  // they land again.
  fingers_.clear();
}

}  // namespace fc
