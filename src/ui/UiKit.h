// The game's one interface kit, for the shell's screens and popups, the HUD and the scenes alike:
// rounded panels with a soft shadow, bold white labels with a dark outline, big friendly buttons
// (green for go, blue for neutral, orange for watch-an-ad), and the one palette they are drawn
// in. Positions and sizes are canvas pixels of the 1080 × 1920 canvas.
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

// ---- the palette ----
inline const fc::Vec4 kGo{0.30f, 0.78f, 0.35f, 1.f};       // go buttons, cleared steps
inline const fc::Vec4 kNeutral{0.23f, 0.53f, 0.92f, 1.f};  // neutral buttons
inline const fc::Vec4 kWatchAd{0.98f, 0.58f, 0.16f, 1.f};  // watch-an-ad buttons
inline const fc::Vec4 kPanel{0.14f, 0.18f, 0.32f, 0.97f};
inline const fc::Vec4 kPanelInner{0.20f, 0.26f, 0.44f, 1.f};
inline const fc::Vec4 kBackdrop{0.09f, 0.13f, 0.24f, 1.f};  // full-screen backgrounds
inline const fc::Vec4 kTrack{0.03f, 0.05f, 0.11f, 0.9f};    // the empty part of a bar
inline const fc::Vec4 kShadow{0.f, 0.f, 0.f, 0.35f};
inline const fc::Vec4 kDim{0.02f, 0.03f, 0.08f, 0.62f};    // behind a popup
inline const fc::Vec4 kOutline{0.05f, 0.06f, 0.12f, 1.f};  // around every label
inline const fc::Vec4 kWhite{1.f, 1.f, 1.f, 1.f};
inline const fc::Vec4 kInk{0.2f, 0.2f, 0.2f, 1.f};     // dark text on a light mark
inline const fc::Vec4 kGem{0.16f, 0.80f, 0.78f, 1.f};  // the gem's teal
inline const fc::Vec4 kGold{1.f, 0.85f, 0.2f, 1.f};    // coins, the wheel's arrow
inline const fc::Vec4 kGlow{1.f, 0.9f, 0.4f, 0.35f};   // the soft light behind a reward
// The teams' health bars.
inline const fc::Vec4 kPlayerBar{0.30f, 0.85f, 0.35f, 1.f};
inline const fc::Vec4 kEnemyBar{0.92f, 0.28f, 0.25f, 1.f};

// ---- building blocks ----

// A root object with a canvas drawn at `sortingOrder`.
fc::GameObject* Canvas(const std::string& name, int sortingOrder = 0);
// An element under `parent` at `position` (its pivot's offset from the anchor) with `size`.
fc::GameObject* Rect(const std::string& name, fc::GameObject* parent, fc::Vec2 anchor,
                     fc::Vec2 position, fc::Vec2 size);
// An element filling its parent.
fc::GameObject* Fill(const std::string& name, fc::GameObject* parent);
// A flat picture on `g` in `color`; it lets taps through unless `catchesTaps`.
fc::Image* Picture(fc::GameObject* g, fc::Vec4 color, bool catchesTaps = false);
// Makes `g` a rounded panel: children "Shadow" (soft, offset down) and "Body" (the panel), drawn
// before anything added to `g` afterwards. Returns the body.
fc::Image* Panel(fc::GameObject* g, fc::Vec4 color, bool shadow = true);
// A label filling `g` (bold, white, dark outline, shrunk to fit); it does not catch taps.
fc::Text* Label(fc::GameObject* g, const std::string& text, int fontSize);
fc::Text* Label(const std::string& name, fc::GameObject* parent, const std::string& text,
                int fontSize, fc::Vec2 anchor, fc::Vec2 position, fc::Vec2 size);
// A big button with a label child "Label"; the object is named `name` so automation taps it.
fc::Button* BigButton(const std::string& name, fc::GameObject* parent, const std::string& label,
                      fc::Vec4 color, fc::Vec2 anchor, fc::Vec2 position,
                      fc::Vec2 size = {420.f, 150.f});
// A big button whose label "Label" takes its upper part and a second label, named `subName`,
// its lower part (a price, a count). Returns the button; `*sub` is the second label.
fc::Button* BigButton(const std::string& name, fc::GameObject* parent, const std::string& label,
                      const std::string& subName, fc::Text** sub, fc::Vec4 color, fc::Vec2 anchor,
                      fc::Vec2 position, fc::Vec2 size);

}  // namespace game::ui
