/*
 * Links waiting coroutines into a chain: awaiting a routine starts it as a child, and its end
 * resumes the parent. The shared entry's `leaf` follows the innermost routine. The other waits
 * only record their condition on the promise.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fc {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  if (p.parent) {
    // The leaf moves back before the parent runs, since the parent may suspend again and set it
    // anew.
    if (p.entry) p.entry->leaf = p.parent;
    return p.parent;
  }
  return std::noop_coroutine();
}

// The exception stops here: the routine then ends as usual, and an awaiting parent continues.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine failed: ") + e.what());
  } catch (...) {
    Log::Error("Routine failed with an unknown exception");
  }
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  auto& child = h_.promise();
  child.parent = parent;
  child.entry = parent.promise().entry;
  if (child.entry) child.entry->leaf = h_;
  return h_;
}

bool WaitAwaiter::await_ready() const noexcept {
  if (kind == WaitKind::Until && predicate && predicate()) return true;
  return false;
}

void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
  auto& p = h.promise();
  p.wait = kind;
  p.predicate = predicate;
  Engine* e = Engine::Current();
  const TimeState* t = e ? &e->time() : nullptr;
  p.suspendFrame = t ? t->frameCount : 0;
  // Seconds(2) awaited at time 10 ends at 12; without an engine the clock counts as 0.
  if (kind == WaitKind::Seconds) p.until = (t ? t->time : 0) + amount;
  if (kind == WaitKind::RealSeconds) p.until = (t ? t->realtimeSinceStartup : 0) + amount;
  if (p.entry) p.entry->leaf = h;
}

}  // namespace fc
