/*
 * Each function layers short synthesized tones in its own Buffer and hands the mix to
 * FinishEffect, which scales it to kEffectPeak, fades both ends and moves the samples out. Because
 * of that scaling, the volumes within one maker set only the balance between its layers, not the
 * final loudness. Noise layers carry fixed seeds, so every run makes the same samples. A Buffer
 * that does not wrap drops what runs past its end, so its length must cover the start plus the
 * held and release times of the last tone.
 */
#include "src/art/audio/FightSounds.h"

#include "src/art/audio/Synth.h"

namespace game::synth {

std::vector<float> MakeSlash() {
  Buffer b(0.22);
  b.Add({.wave = Wave::Noise,
         .held = 0.08f,
         .env = {0.02f, 0.05f, 0.5f, 0.06f},
         .volume = 0.6f,
         .lowpassHz = 5000,
         .highpassHz = 1200,
         .seed = 71},
        0);
  // Enters at 0.07 s, just before the noise begins its release at 0.08 s, and ends at 0.07 + 0.05
  // + 0.04 = 0.16 s of the 0.22 s buffer.
  b.Add({.wave = Wave::Sine,
         .hz = 180,
         .endHz = 70,
         .held = 0.05f,
         .env = Pluck(0.06f, 0.04f),
         .volume = 0.8f},
        0.07);
  return FinishEffect(b);
}

std::vector<float> MakeShot() {
  Buffer b(0.2);
  b.Add({.wave = Wave::Triangle,
         .hz = 780,
         .endHz = 480,
         .held = 0.04f,
         .env = Pluck(0.07f, 0.05f),
         .volume = 0.6f},
        0);
  b.Add({.wave = Wave::Noise,
         .held = 0.06f,
         .env = {0.005f, 0.05f, 0.3f, 0.06f},
         .volume = 0.35f,
         .highpassHz = 3000,
         .seed = 73},
        0);
  return FinishEffect(b);
}

std::vector<float> MakeHit() {
  Buffer b(0.18);
  b.Add({.wave = Wave::Noise,
         .held = 0.03f,
         .env = Pluck(0.05f, 0.05f),
         .volume = 0.7f,
         .lowpassHz = 2500,
         .seed = 79},
        0);
  b.Add({.wave = Wave::Sine,
         .hz = 200,
         .endHz = 60,
         .held = 0.06f,
         .env = Pluck(0.08f, 0.05f),
         .volume = 0.9f},
        0);
  return FinishEffect(b);
}

std::vector<float> MakeDie() {
  Buffer b(0.5);
  b.Add({.wave = Wave::Square,
         .hz = 420,
         .endHz = 80,
         .held = 0.3f,
         .env = {0.005f, 0.1f, 0.6f, 0.12f},
         .volume = 0.35f,
         .duty = 0.4f,
         .lowpassHz = 1500},
        0);
  // Starts halfway through the held part of the square wave and ends at 0.40 s, just before that
  // wave does at 0.42 s.
  b.Add({.wave = Wave::Noise,
         .held = 0.1f,
         .env = {0.01f, 0.1f, 0.3f, 0.15f},
         .volume = 0.25f,
         .lowpassHz = 1200,
         .seed = 83},
        0.15);
  return FinishEffect(b);
}

std::vector<float> MakeExplosion() {
  Buffer b(0.8);
  // The glide spans held plus release, so 35 Hz is reached at 0.5 s, when the tone has faded out.
  b.Add({.wave = Wave::Sine,
         .hz = 110,
         .endHz = 35,
         .held = 0.2f,
         .env = {0.002f, 0.2f, 0.3f, 0.3f},
         .volume = 0.9f},
        0);
  b.Add({.wave = Wave::Noise,
         .held = 0.15f,
         .env = {0.002f, 0.2f, 0.4f, 0.4f},
         .volume = 0.7f,
         .lowpassHz = 900,
         .seed = 89},
        0);
  return FinishEffect(b);
}

}  // namespace game::synth
