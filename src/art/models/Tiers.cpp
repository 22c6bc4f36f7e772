#include "src/art/models/Tiers.h"

#include <algorithm>
#include <array>

#include "src/art/models/ModelKit.h"

namespace game::art {

namespace {
constexpr std::array<fc::Vec4, kUnitLevels> kTiers = {{
    {0.35f, 0.80f, 0.30f, 1.f},  // green
    {0.20f, 0.75f, 0.70f, 1.f},  // teal
    {0.25f, 0.50f, 0.95f, 1.f},  // blue
    {0.55f, 0.35f, 0.90f, 1.f},  // violet
    {0.85f, 0.30f, 0.80f, 1.f},  // magenta
    {0.90f, 0.22f, 0.22f, 1.f},  // red
    {0.98f, 0.55f, 0.15f, 1.f},  // orange
    {0.98f, 0.80f, 0.20f, 1.f},  // gold
    {1.00f, 0.93f, 0.70f, 1.f},  // white-gold
    {0.75f, 0.95f, 1.00f, 1.f},  // ice-white glow
    {1.00f, 0.97f, 0.93f, 1.f},  // pearl
}};
}  // namespace

fc::Vec4 TierColor(int level) {
  return kTiers[static_cast<size_t>(std::clamp(level, 0, kUnitLevels - 1))];
}

TierLook LookOf(int level) {
  level = std::clamp(level, 0, kUnitLevels - 1);
  TierLook t;
  t.level = level;
  t.color = TierColor(level);
  // Pale tiers get a coloured accent of their own, or their markings would vanish.
  t.accent = level >= 8 ? Mix(kGold, Shade(t.color, 0.6f), 0.3f) : Shade(t.color, 0.62f);
  if (level == 9) t.accent = {0.35f, 0.65f, 1.f, 1.f};
  t.light = Lighten(t.color, 0.55f);
  t.markings = level >= 1;
  t.horns = level >= 2;
  t.spikes = level >= 3;
  t.bigHorns = level >= 4;
  t.armour = level >= 5;
  t.moreSpikes = level >= 6;
  t.goldTrim = level >= 7;
  t.crown = level >= 8;
  t.glow = level >= 9;
  t.radiant = level >= 10;
  t.size = 1.f + 0.05f * static_cast<float>(level);
  return t;
}

}  // namespace game::art
