// Waiting routines: C++20 coroutines resumed by the engine once a frame or after a wait.
//   co_await NextFrame();  co_await EndOfFrame();  co_await Seconds(t);  co_await RealSeconds(t);
//   co_await Until([&]{ return ready; });  co_await OtherRoutine();  (runs it to its end)
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>

namespace fc {

struct RoutineEntry;

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Until };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;          // game or real time at which a timed wait ends
    int64_t suspendFrame = 0;  // frame in which it suspended: never resumed in that same frame
    std::function<bool()> predicate;
    std::coroutine_handle<promise_type> parent;
    RoutineEntry* entry = nullptr;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  // Awaiting a routine runs it as a child; the parent goes on when it ends.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

  Handle Release() {
    Handle h = h_;
    h_ = {};
    return h;
  }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  Handle h_;
};

// Identifies a started routine, for StopRoutine. Zero is "none".
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

struct WaitAwaiter {
  WaitKind kind;
  double amount = 0;
  std::function<bool()> predicate;
  bool await_ready() const noexcept;
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame}; }
inline WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame}; }
inline WaitAwaiter Seconds(double s) { return {WaitKind::Seconds, s}; }
inline WaitAwaiter RealSeconds(double s) { return {WaitKind::RealSeconds, s}; }
inline WaitAwaiter Until(std::function<bool()> pred) {
  return {WaitKind::Until, 0, std::move(pred)};
}

}  // namespace fc
