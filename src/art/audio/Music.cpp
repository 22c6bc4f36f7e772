#include "src/art/audio/Music.h"

#include <array>

#include "src/art/audio/Synth.h"

namespace game::synth {

namespace {
constexpr double kBeat = 60.0 / kMusicBpm;
constexpr double kBar = 4 * kBeat;

// Chords as MIDI notes of a root-position triad around middle C, and the bass root.
struct Chord {
  int bass;
  std::array<int, 3> triad;
};
constexpr Chord kC{36, {60, 64, 67}};
constexpr Chord kG{43, {59, 62, 67}};
constexpr Chord kAm{45, {57, 60, 64}};
constexpr Chord kF{41, {57, 60, 65}};

// I V vi IV for three phrases, with the third phrase turned around (vi IV I V) for contrast.
constexpr std::array<Chord, kMusicBars> kProgression{kC,  kG, kAm, kF, kC, kG, kAm, kF,
                                                     kAm, kF, kC,  kG, kC, kG, kAm, kF};

struct LeadNote {
  int bar;
  float beat;
  float beats;
  int midi;
};

// The tune, bar by bar: a four-bar phrase, its answer, a brighter middle, and the phrase again
// with an ending that leans back into the start.
// clang-format off
constexpr LeadNote kLead[] = {
    // 1-4
    {0, 0, 1, 76}, {0, 1, 0.5f, 79}, {0, 1.5f, 0.5f, 81}, {0, 2, 1, 79}, {0, 3, 1, 76},
    {1, 0, 1, 74}, {1, 1, 1, 79}, {1, 2, 0.5f, 83}, {1, 2.5f, 0.5f, 81}, {1, 3, 1, 79},
    {2, 0, 1.5f, 84}, {2, 1.5f, 0.5f, 83}, {2, 2, 1, 81}, {2, 3, 1, 76},
    {3, 0, 1, 77}, {3, 1, 0.5f, 81}, {3, 1.5f, 0.5f, 84}, {3, 2, 1, 81}, {3, 3, 1, 79},
    // 5-8
    {4, 0, 1, 76}, {4, 1, 0.5f, 79}, {4, 1.5f, 0.5f, 81}, {4, 2, 1, 84}, {4, 3, 1, 79},
    {5, 0, 1, 74}, {5, 1, 1, 79}, {5, 2, 0.5f, 83}, {5, 2.5f, 0.5f, 86}, {5, 3, 1, 83},
    {6, 0, 1.5f, 84}, {6, 1.5f, 0.5f, 83}, {6, 2, 1, 81}, {6, 3, 0.5f, 79}, {6, 3.5f, 0.5f, 76},
    {7, 0, 1, 77}, {7, 1, 1, 81}, {7, 2, 2, 79},
    // 9-12, over vi IV I V
    {8, 0, 0.5f, 81}, {8, 0.5f, 0.5f, 84}, {8, 1, 1, 88}, {8, 2, 1, 86}, {8, 3, 1, 84},
    {9, 0, 1, 84}, {9, 1, 0.5f, 81}, {9, 1.5f, 0.5f, 84}, {9, 2, 1, 86}, {9, 3, 1, 84},
    {10, 0, 1.5f, 88}, {10, 1.5f, 0.5f, 86}, {10, 2, 1, 84}, {10, 3, 1, 79},
    {11, 0, 1, 83}, {11, 1, 1, 86}, {11, 2, 1, 83}, {11, 3, 1, 79},
    // 13-16
    {12, 0, 1, 76}, {12, 1, 0.5f, 79}, {12, 1.5f, 0.5f, 81}, {12, 2, 1, 79}, {12, 3, 1, 76},
    {13, 0, 1, 74}, {13, 1, 1, 79}, {13, 2, 0.5f, 83}, {13, 2.5f, 0.5f, 81}, {13, 3, 1, 79},
    {14, 0, 1.5f, 84}, {14, 1.5f, 0.5f, 83}, {14, 2, 1, 81}, {14, 3, 1, 76},
    {15, 0, 1, 77}, {15, 1, 1, 81}, {15, 2, 1, 83}, {15, 3, 1, 74},
};
// clang-format on

double At(int bar, double beat) { return bar * kBar + beat * kBeat; }

void AddBass(Buffer& b, int bar, const Chord& c) {
  // Root on the beat, the octave on the off-beat: a bouncing eighth-note line.
  for (int e = 0; e < 8; ++e) {
    int midi = c.bass + (e % 2 ? 12 : 0);
    b.Add({.wave = Wave::Triangle,
           .hz = NoteHz(midi),
           .held = static_cast<float>(kBeat * 0.4),
           .env = {0.004f, 0.08f, 0.6f, 0.05f},
           .volume = 0.42f},
          At(bar, e * 0.5));
  }
}

void AddChords(Buffer& b, int bar, const Chord& c) {
  for (int note : c.triad) {
    // A soft pad for the whole bar...
    b.Add({.wave = Wave::Saw,
           .hz = NoteHz(note),
           .held = static_cast<float>(kBar * 0.95),
           .env = {0.08f, 0.3f, 0.5f, 0.15f},
           .volume = 0.045f,
           .lowpassHz = 1100},
          At(bar, 0));
    // ...and short bright stabs on the off-beats.
    for (int beat = 0; beat < 4; ++beat)
      b.Add({.wave = Wave::Square,
             .hz = NoteHz(note + 12),
             .held = 0.05f,
             .env = {0.003f, 0.06f, 0.3f, 0.05f},
             .volume = 0.04f,
             .duty = 0.25f,
             .lowpassHz = 3000},
            At(bar, beat + 0.5));
  }
}

void AddLead(Buffer& b) {
  for (const LeadNote& n : kLead) {
    float held = static_cast<float>(n.beats * kBeat * 0.85);
    b.Add({.wave = Wave::Square,
           .hz = NoteHz(static_cast<float>(n.midi)),
           .held = held,
           .env = {0.006f, 0.08f, 0.65f, 0.08f},
           .volume = 0.16f,
           .duty = 0.25f,
           .vibratoHz = 5.5f,
           .vibratoDepth = 0.12f,
           .lowpassHz = 3800},
          At(n.bar, n.beat));
    // A quiet sine an octave up makes the lead sparkle.
    b.Add({.wave = Wave::Sine,
           .hz = NoteHz(static_cast<float>(n.midi + 12)),
           .held = held,
           .env = {0.006f, 0.1f, 0.4f, 0.08f},
           .volume = 0.05f},
          At(n.bar, n.beat));
  }
}

void AddDrums(Buffer& b, int bar) {
  uint32_t seed = 1000 + static_cast<uint32_t>(bar) * 16;
  for (int beat = 0; beat < 4; ++beat) {
    // Kick on 1 and 3, snare on 2 and 4.
    if (beat % 2 == 0) {
      b.Add({.wave = Wave::Sine,
             .hz = 140,
             .endHz = 45,
             .held = 0.06f,
             .env = {0.001f, 0.1f, 0.2f, 0.08f},
             .volume = 0.5f},
            At(bar, beat));
    } else {
      b.Add({.wave = Wave::Noise,
             .held = 0.04f,
             .env = {0.001f, 0.08f, 0.1f, 0.06f},
             .volume = 0.16f,
             .lowpassHz = 6000,
             .highpassHz = 900,
             .seed = seed++},
            At(bar, beat));
      b.Add({.wave = Wave::Triangle,
             .hz = 190,
             .endHz = 150,
             .held = 0.03f,
             .env = {0.001f, 0.05f, 0.f, 0.03f},
             .volume = 0.12f},
            At(bar, beat));
    }
    // Closed hats on every eighth, the off-beat ones a little louder.
    for (int half = 0; half < 2; ++half)
      b.Add({.wave = Wave::Noise,
             .held = 0.01f,
             .env = {0.001f, 0.02f, 0.f, 0.02f},
             .volume = half ? 0.07f : 0.045f,
             .highpassHz = 7000,
             .seed = seed++},
            At(bar, beat + half * 0.5));
  }
}
}  // namespace

std::vector<float> MakeBackgroundMusic() {
  Buffer b(kMusicBars * kBar, /*wrap=*/true);
  for (int bar = 0; bar < kMusicBars; ++bar) {
    AddBass(b, bar, kProgression[bar]);
    AddChords(b, bar, kProgression[bar]);
    AddDrums(b, bar);
  }
  AddLead(b);
  // The music sits under the effects.
  b.Normalize(0.6f);
  return b.Take();
}

}  // namespace game::synth
