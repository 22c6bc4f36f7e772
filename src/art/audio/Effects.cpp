/*
 * Builds the game's short sound effects from simple waves and noise. Each one opens a buffer of
 * fixed length in seconds, mixes layers into it at chosen start times, and returns the result of
 * FinishEffect. Melodic effects move a running start time forward note by note, so whatever
 * follows the loop starts where the melody ends. The functions share no state and can be called in
 * any order.
 */
#include "src/art/audio/Effects.h"

#include "src/art/audio/Synth.h"

namespace game::synth {

std::vector<float> MakeClick() {
  Buffer b(0.05);
  b.Add({.wave = Wave::Sine,
         .hz = 2200,
         .endHz = 1400,
         .held = 0.02f,
         .env = Pluck(0.018f, 0.01f),
         .volume = 0.7f},
        0);
  // A quieter 8 ms burst of noise above 4000 Hz gives the tap its edge over the falling sine.
  b.Add({.wave = Wave::Noise,
         .held = 0.008f,
         .env = Pluck(0.006f, 0.004f),
         .volume = 0.25f,
         .highpassHz = 4000,
         .seed = 11},
        0);
  return FinishEffect(b, 0.6f);  // a click is heard on every tap: softer than the rest
}

std::vector<float> MakeCoinCollect() {
  Buffer b(0.42);
  // The two notes lie five semitones apart, a rising fourth.
  const float first = NoteHz(83), second = NoteHz(88);  // B5, E6
  // Each note is laid down once per wave at the same pitch, with the sine at twice the square's
  // volume.
  for (Wave w : {Wave::Square, Wave::Sine}) {
    float v = w == Wave::Square ? 0.25f : 0.5f;
    b.Add({.wave = w,
           .hz = first,
           .held = 0.07f,
           .env = {0.002f, 0.03f, 0.6f, 0.02f},
           .volume = v,
           .duty = 0.5f,
           .lowpassHz = 6000},
          0);
    // Enters at 0.075 s, just after the first note's 0.07 s hold, and its longer envelope lets it
    // ring on.
    b.Add({.wave = w,
           .hz = second,
           .held = 0.08f,
           .env = {0.002f, 0.12f, 0.35f, 0.25f},
           .volume = v,
           .duty = 0.5f,
           .lowpassHz = 6000},
          0.075);
  }
  return FinishEffect(b);
}

std::vector<float> MakeFortuneWheel() {
  // One tick and the silence after it: the clip's length sets how fast the wheel ticks.
  Buffer b(0.11);
  // The two filters leave a band of noise from 2500 to 9000 Hz.
  b.Add({.wave = Wave::Noise,
         .held = 0.006f,
         .env = Pluck(0.008f, 0.006f),
         .volume = 0.6f,
         .lowpassHz = 9000,
         .highpassHz = 2500,
         .seed = 23},
        0);
  b.Add({.wave = Wave::Triangle,
         .hz = 2600,
         .endHz = 2000,
         .held = 0.01f,
         .env = Pluck(0.02f, 0.015f),
         .volume = 0.5f},
        0);
  return FinishEffect(b, 0.7f);
}

std::vector<float> MakeLuckyReward() {
  Buffer b(0.95);
  const int notes[] = {84, 88, 91, 96, 100, 103};  // C6 E6 G6 C7 E7 G7
  double at = 0;
  for (int n : notes) {
    b.Add({.wave = Wave::Sine,
           .hz = NoteHz(n),
           .held = 0.04f,
           .env = {0.002f, 0.2f, 0.2f, 0.3f},
           .volume = 0.4f},
          at);
    // Adding 12 gives the same note an octave up, so 84 is doubled by 96; quieter and shorter, it
    // only colours the attack.
    b.Add({.wave = Wave::Triangle,
           .hz = NoteHz(n + 12),
           .held = 0.02f,
           .env = Pluck(0.08f),
           .volume = 0.15f},
          at);
    // The six notes start at 0, 0.055 and so on up to 0.275 s, close enough for their tails to
    // overlap.
    at += 0.055;
  }
  // A shimmer of bright noise under the notes.
  b.Add({.wave = Wave::Noise,
         .held = 0.35f,
         .env = {0.05f, 0.2f, 0.3f, 0.3f},
         .volume = 0.08f,
         .highpassHz = 7000,
         .seed = 31},
        0.05);
  return FinishEffect(b);
}

std::vector<float> MakeHeroUnlock() {
  Buffer b(1.3);
  // Pickup triplet into a held major chord: G4 C5 E5, then C5 E5 G5 C6 together.
  const int pickup[] = {67, 72, 76};
  double at = 0;
  for (int n : pickup) {
    b.Add({.wave = Wave::Square,
           .hz = NoteHz(n),
           .held = 0.09f,
           .env = {0.005f, 0.05f, 0.7f, 0.04f},
           .volume = 0.3f,
           .duty = 0.3f,
           .lowpassHz = 3500},
          at);
    // The pickup notes start at 0, 0.1 and 0.2 s, which leaves `at` at 0.3 for the chord, the high
    // sine and the splash. Another pickup note would push all of these later, so check the 1.3 s
    // length with it.
    at += 0.1;
  }
  for (int n : {72, 76, 79, 84}) {
    b.Add({.wave = Wave::Saw,
           .hz = NoteHz(n),
           .held = 0.55f,
           .env = {0.02f, 0.15f, 0.6f, 0.35f},
           .volume = 0.22f,
           .vibratoHz = 5.5f,
           .vibratoDepth = 0.15f,
           .lowpassHz = 2800},
          at);
  }
  // An octave above the chord's top note, 84.
  b.Add({.wave = Wave::Sine,
         .hz = NoteHz(96),
         .held = 0.1f,
         .env = {0.01f, 0.3f, 0.f, 0.3f},
         .volume = 0.2f},
        at);
  // A cymbal-like splash on the chord.
  b.Add({.wave = Wave::Noise,
         .held = 0.05f,
         .env = {0.001f, 0.3f, 0.f, 0.3f},
         .volume = 0.12f,
         .highpassHz = 6000,
         .seed = 41},
        at);
  return FinishEffect(b);
}

std::vector<float> MakeMerge() {
  Buffer b(0.5);
  b.Add({.wave = Wave::Saw,
         .hz = 260,
         .endHz = 1100,
         .held = 0.26f,
         .env = {0.01f, 0.1f, 0.8f, 0.05f},
         .volume = 0.35f,
         .lowpassHz = 2500},
        0);
  // Stays an octave above the saw, 520 to 2200 Hz against 260 to 1100, with the same hold and
  // envelope so that the two sweep as one.
  b.Add({.wave = Wave::Sine,
         .hz = 520,
         .endHz = 2200,
         .held = 0.26f,
         .env = {0.01f, 0.1f, 0.8f, 0.05f},
         .volume = 0.4f},
        0);
  // A bright ping where the sweep lands.
  b.Add({.wave = Wave::Sine,
         .hz = NoteHz(96),
         .held = 0.03f,
         .env = {0.002f, 0.15f, 0.f, 0.15f},
         .volume = 0.45f},
        0.26);
  // Starts with the ping at 0.26 s, where the hold of both sweeps ends; move all of these
  // together.
  b.Add({.wave = Wave::Triangle,
         .hz = NoteHz(91),
         .held = 0.03f,
         .env = Pluck(0.12f, 0.1f),
         .volume = 0.3f},
        0.26);
  return FinishEffect(b);
}

namespace {
// A falling tone with a second layer an octave above it: 420 to 110 Hz is doubled by 840 to 220.
// `body` is the volume of that upper layer, and `seed` goes to the noise burst at the start.
std::vector<float> Pop(float fromHz, float toHz, float body, uint32_t seed) {
  Buffer b(0.2);
  b.Add({.wave = Wave::Sine,
         .hz = fromHz,
         .endHz = toHz,
         .held = 0.06f,
         .env = {0.001f, 0.06f, 0.2f, 0.05f},
         .volume = 0.8f},
        0);
  b.Add({.wave = Wave::Triangle,
         .hz = fromHz * 2,
         .endHz = toHz * 2,
         .held = 0.03f,
         .env = Pluck(0.03f),
         .volume = body},
        0);
  b.Add({.wave = Wave::Noise,
         .held = 0.01f,
         .env = Pluck(0.01f, 0.01f),
         .volume = 0.2f,
         .lowpassHz = 5000,
         .seed = seed},
        0);
  return FinishEffect(b);
}
}  // namespace

// The two purchase sounds differ only in these arguments: this one lies lower and has more of the
// upper layer.
std::vector<float> MakePurchaseDino() { return Pop(420, 110, 0.35f, 51); }
std::vector<float> MakePurchaseHuman() { return Pop(900, 320, 0.25f, 53); }

std::vector<float> MakeWin() {
  Buffer b(1.4);
  const int notes[] = {72, 76, 79, 84, 88};  // C5 E5 G5 C6 E6
  double at = 0;
  for (int n : notes) {
    b.Add({.wave = Wave::Triangle,
           .hz = NoteHz(n),
           .held = 0.1f,
           .env = {0.003f, 0.08f, 0.6f, 0.12f},
           .volume = 0.5f},
          at);
    // The same pitch again as a thin square, at about a quarter of the triangle's volume.
    b.Add({.wave = Wave::Square,
           .hz = NoteHz(n),
           .held = 0.08f,
           .env = {0.003f, 0.06f, 0.4f, 0.08f},
           .volume = 0.12f,
           .duty = 0.25f,
           .lowpassHz = 4000},
          at);
    // Five steps of 0.11 put the closing chord and the splash at 0.55 s. The chord is held until
    // 1.0 s, which leaves 0.4 s of the clip for its fade.
    at += 0.11;
  }
  for (int n : {72, 76, 79, 84}) {
    b.Add({.wave = Wave::Triangle,
           .hz = NoteHz(n),
           .held = 0.45f,
           .env = {0.01f, 0.2f, 0.5f, 0.4f},
           .volume = 0.3f,
           .vibratoHz = 5.f,
           .vibratoDepth = 0.1f},
          at);
  }
  b.Add({.wave = Wave::Noise,
         .held = 0.04f,
         .env = {0.001f, 0.25f, 0.f, 0.25f},
         .volume = 0.1f,
         .highpassHz = 6500,
         .seed = 61},
        at);
  return FinishEffect(b);
}

std::vector<float> MakeLose() {
  Buffer b(1.6);
  const int notes[] = {76, 74, 72, 69};  // E5 D5 C5 A4: down to the minor tonic
  // Runs parallel to `notes`. The loop's count of 4 and the test for index 3 must change along
  // with both arrays.
  const float lengths[] = {0.22f, 0.22f, 0.22f, 0.55f};
  double at = 0;
  for (int i = 0; i < 4; ++i) {
    bool last = i == 3;
    float hz = NoteHz(static_cast<float>(notes[i]));
    // Only the last note slides and wavers: 440 Hz times 0.84 is about 370 Hz, three semitones
    // down.
    b.Add({.wave = Wave::Saw,
           .hz = hz,
           .endHz = last ? hz * 0.84f : 0.f,
           .held = lengths[i],
           .env = {0.01f, 0.1f, 0.6f, last ? 0.4f : 0.06f},
           .volume = 0.3f,
           .vibratoHz = last ? 4.5f : 0.f,
           .vibratoDepth = 0.25f,
           .lowpassHz = 1800},
          at);
    // An octave below the saw and without a slide, so under the last note it stays at 220 Hz while
    // the saw sinks away from it.
    b.Add({.wave = Wave::Triangle,
           .hz = hz / 2,
           .held = lengths[i],
           .env = {0.01f, 0.1f, 0.7f, last ? 0.4f : 0.06f},
           .volume = 0.3f},
          at);
    // The extra 0.02 s separates the notes, which start at 0, 0.24, 0.48 and 0.72 s.
    at += lengths[i] + 0.02;
  }
  return FinishEffect(b);
}

}  // namespace game::synth
