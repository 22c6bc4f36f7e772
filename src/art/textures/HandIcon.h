// The tutorials' pointing hand: a cartoon hand with the index finger up, its fingertip at
// kHandTip of the picture, so the hand's pivot can sit on the point it shows.
#pragma once

#include <memory>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace game::art {

inline constexpr const char* kHandIcon = "UI/Hand";
// The same hand upside down, pointing down at what lies under it (a control near the bottom of
// the screen, where a hand hanging below would be covered by the banner).
inline constexpr const char* kHandDownIcon = "UI/HandDown";
inline constexpr int kHandSize = 160;
// The fingertip as a share of the picture (x from the left, y from the bottom): the pivot.
inline const fc::Vec2 kHandTip{0.4f, 0.95f};
inline const fc::Vec2 kHandDownTip{0.4f, 0.05f};

std::shared_ptr<fc::Texture> MakeHandIcon(bool pointingDown = false);

}  // namespace game::art
