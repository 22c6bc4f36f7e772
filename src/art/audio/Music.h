// The background music: a cheerful loop of 16 bars (bass, chords, lead and light drums) that
// joins its end to its start without a seam.
#pragma once

#include <vector>

namespace game::synth {

inline constexpr float kMusicBpm = 124.f;
inline constexpr int kMusicBars = 16;

// Mono samples at kSampleRate, exactly kMusicBars bars of 4 beats long.
std::vector<float> MakeBackgroundMusic();

}  // namespace game::synth
