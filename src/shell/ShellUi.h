// Building blocks of the shell's interface, in code: rounded panels with a soft shadow, bold
// white labels with a dark outline, big friendly buttons (green for go, blue for neutral,
// orange for watch-an-ad). Positions and sizes are canvas pixels of the 1080 × 1920 canvas.
#pragma once

#include <string>

#include "engine/math/Math.h"

namespace fc {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace fc

namespace game::ui {

inline const fc::Vec4 kGo{0.30f, 0.78f, 0.35f, 1.f};
inline const fc::Vec4 kNeutral{0.23f, 0.53f, 0.92f, 1.f};
inline const fc::Vec4 kWatchAd{0.98f, 0.58f, 0.16f, 1.f};
inline const fc::Vec4 kPanel{0.14f, 0.18f, 0.32f, 0.97f};
inline const fc::Vec4 kPanelInner{0.20f, 0.26f, 0.44f, 1.f};
inline const fc::Vec4 kShadow{0.f, 0.f, 0.f, 0.35f};
inline const fc::Vec4 kDim{0.02f, 0.03f, 0.08f, 0.62f};
inline const fc::Vec4 kGem{0.16f, 0.80f, 0.78f, 1.f};

// An element under `parent` at `position` (its pivot's offset from the anchor) with `size`.
fc::GameObject* Rect(const std::string& name, fc::GameObject* parent, fc::Vec2 anchor,
                     fc::Vec2 position, fc::Vec2 size);
// An element filling its parent.
fc::GameObject* Fill(const std::string& name, fc::GameObject* parent);
// Makes `g` a rounded panel: children "Shadow" (soft, offset down) and "Body" (the panel), drawn
// before anything added to `g` afterwards. Returns the body.
fc::Image* Panel(fc::GameObject* g, fc::Vec4 color, bool shadow = true);
// A label filling `g` (bold, white, dark outline); it does not catch taps.
fc::Text* Label(fc::GameObject* g, const std::string& text, int fontSize);
fc::Text* Label(const std::string& name, fc::GameObject* parent, const std::string& text,
                int fontSize, fc::Vec2 anchor, fc::Vec2 position, fc::Vec2 size);
// A big button with a label child "Label"; the object is named `name` so automation taps it.
fc::Button* BigButton(const std::string& name, fc::GameObject* parent, const std::string& label,
                      fc::Vec4 color, fc::Vec2 anchor, fc::Vec2 position,
                      fc::Vec2 size = {420.f, 150.f});

}  // namespace game::ui
