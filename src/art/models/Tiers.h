// What each unit level looks like: its colour tier and the parts it has earned. Every level adds
// one visible step on top of the last, so a player tells the levels apart at a glance.
#pragma once

#include "engine/math/Math.h"

namespace game::art {

inline constexpr int kUnitLevels = 11;

// Green, teal, blue, violet, magenta, red, orange, gold, white-gold, then the two glowing tiers
// (ice-white and pearl). Levels outside 0..10 are clamped.
fc::Vec4 TierColor(int level);

struct TierLook {
  int level = 0;
  fc::Vec4 color{1.f};      // body, tunic
  fc::Vec4 accent{1.f};     // darker markings
  fc::Vec4 light{1.f};      // belly, snout, trims
  bool markings = false;    // 1: stripes and tufts (beasts), a hood and quiver (humans)
  bool horns = false;       // 2
  bool spikes = false;      // 3
  bool bigHorns = false;    // 4 (beasts), a cape (humans)
  bool armour = false;      // 5
  bool moreSpikes = false;  // 6 (beasts), the staff replaces the bow (humans)
  bool goldTrim = false;    // 7
  bool crown = false;       // 8
  bool glow = false;        // 9
  bool radiant = false;     // 10: wings of light and a halo
  // Size of the model against a level-0 unit: 1 + 0.05 × level.
  float size = 1.f;
};

TierLook LookOf(int level);

// The metal and bone colours the parts share.
inline const fc::Vec4 kSteel{0.72f, 0.75f, 0.82f, 1.f};
inline const fc::Vec4 kGold{1.f, 0.78f, 0.22f, 1.f};
inline const fc::Vec4 kIvory{0.98f, 0.93f, 0.8f, 1.f};
inline const fc::Vec4 kInk{0.12f, 0.1f, 0.14f, 1.f};
inline const fc::Vec4 kEyeWhite{1.f, 1.f, 1.f, 1.f};
inline const fc::Vec4 kSkin{0.98f, 0.8f, 0.66f, 1.f};
inline const fc::Vec4 kLeather{0.55f, 0.35f, 0.2f, 1.f};
inline const fc::Vec4 kWood{0.62f, 0.42f, 0.24f, 1.f};

}  // namespace game::art
