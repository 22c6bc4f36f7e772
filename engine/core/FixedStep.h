// The game's clock for loops paced by a display: each display frame's real time goes into an
// accumulator and is spent in whole steps of 1/60 s, whatever the frame rate, so a windowed game
// runs exactly the steps a headless run of the same input runs. What is left below one step waits
// for the next frame.
//
// A frame runs at most kMaxStepsPerFrame steps (0.1 s of game time). After a stall (a dragged
// window, a debugger, a slow disk) the time beyond that is dropped and the game slows down for a
// moment, instead of frames that take longer to step than they cover piling up without end.
#pragma once

#include <cstdint>

namespace fc {

class Engine;

class FixedStep {
 public:
  static constexpr double kStep = 1.0 / 60.0;
  static constexpr int kMaxStepsPerFrame = 6;

  // Adds one display frame of `seconds` of real time (a negative or non-finite time counts as
  // none) and returns how many steps are due now: at most kMaxStepsPerFrame.
  int Add(double seconds);
  // Adds the frame and runs the steps due on `engine`, each of kStep; returns how many ran.
  int Advance(Engine& engine, double seconds);

  // Real time added and not yet stepped: below one step after every Add.
  double pending() const { return pending_; }
  int64_t stepsDue() const { return stepsDue_; }
  // Steps the cap has dropped since the start.
  int64_t stepsDropped() const { return stepsDropped_; }

 private:
  double pending_ = 0.0;
  int64_t stepsDue_ = 0;
  int64_t stepsDropped_ = 0;
};

}  // namespace fc
