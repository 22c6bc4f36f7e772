// The sounds of a fight: strikes, shots, impacts, deaths and blasts, as mono samples at
// kSampleRate.
#pragma once

#include <vector>

namespace game::synth {

std::vector<float> MakeSlash();      // a melee strike: a swish and a thud
std::vector<float> MakeShot();       // a bow or staff release: a pluck and a whoosh
std::vector<float> MakeHit();        // a projectile's impact: a noise burst over a thump
std::vector<float> MakeDie();        // a unit falls: a sinking buzz
std::vector<float> MakeExplosion();  // a blast: a low boom under rumbling noise

}  // namespace game::synth
