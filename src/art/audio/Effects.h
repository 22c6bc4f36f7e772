// The game's interface and reward sounds, each made from scratch as mono samples at
// kSampleRate.
#pragma once

#include <vector>

namespace game::synth {

std::vector<float> MakeClick();          // a soft tick
std::vector<float> MakeCoinCollect();    // two quick high notes
std::vector<float> MakeFortuneWheel();   // one tick of the wheel; played back to back it ticks
std::vector<float> MakeLuckyReward();    // a sparkle
std::vector<float> MakeHeroUnlock();     // a short fanfare
std::vector<float> MakeMerge();          // a rising sweep
std::vector<float> MakePurchaseDino();   // a low, round pop
std::vector<float> MakePurchaseHuman();  // a high, bright pop
std::vector<float> MakeWin();            // a major arpeggio
std::vector<float> MakeLose();           // a falling minor phrase

}  // namespace game::synth
