// The gems earned while the player was away. Made once per app start with the scene "Game" and
// kept across scene loads; 1 s after it starts (except in the very first session of the install)
// it pays the current level's offline rate for every whole minute since the app last went to the
// background or quit, at most eight hours, through the offline-earnings popup. Returning from
// the background computes nothing.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Routine.h"
#include "src/util/BaseController.h"

namespace game {

class OfflineProgress : public BaseController {
 public:
  static constexpr int32_t kMaxMinutes = 480;

  // What one computation found: the whole minutes paid for and the amount.
  struct Result {
    int32_t minutes = 0;
    int64_t amount = 0;
  };

  OfflineProgress();

  // Computes the offline amount and shows the popup when due.
  void CalculateOfflineProgress();

  // The last computation of this run that reached the amount (the time away was at least the
  // floor); empty before it, in the first session, and when the time away was too short.
  const std::optional<Result>& lastResult() const { return _last; }

  // The paid minutes for `awayMinutes` of absence: none below `minOfflineTime` (a clock set back
  // gives negative minutes, so none either), else the whole minutes, at most kMaxMinutes.
  static std::optional<int32_t> PaidMinutes(double awayMinutes, int32_t minOfflineTime);

 protected:
  void Start() override;

 private:
  fc::Routine CalculateAfterStart();
  std::optional<Result> _last;
};

}  // namespace game
