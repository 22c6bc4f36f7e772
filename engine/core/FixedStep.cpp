#include "engine/core/FixedStep.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace fc {

namespace {
// Frame times are sums of floating-point seconds: two frames of 1/120 s make one whole step even
// when their sum falls a rounding error short of it.
constexpr double kTolerance = 1e-9;
}  // namespace

int FixedStep::Add(double seconds) {
  if (std::isfinite(seconds) && seconds > 0.0) pending_ += seconds;
  // Bounded so the count of dropped steps stays exact after the longest stall.
  const double whole = std::min(std::floor((pending_ + kTolerance) / kStep), 1e15);
  if (whole <= 0.0) return 0;
  pending_ = std::max(0.0, pending_ - whole * kStep);
  int due = kMaxStepsPerFrame;
  if (whole <= static_cast<double>(kMaxStepsPerFrame))
    due = static_cast<int>(whole);
  else
    stepsDropped_ += static_cast<int64_t>(whole) - kMaxStepsPerFrame;
  stepsDue_ += due;
  return due;
}

int FixedStep::Advance(Engine& engine, double seconds) {
  const int due = Add(seconds);
  for (int i = 0; i < due && !engine.quitRequested(); ++i) engine.Step(kStep);
  return due;
}

}  // namespace fc
