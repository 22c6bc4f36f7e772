/*
 * Builds the gacha popup's widgets and stores them in the popup's fields: a square ring of prize
 * cells with the spin buttons in its middle, and a result view at the same centre. Each cell is a
 * WheelItem whose parts are made here, and the wheel receives the cells in ring order. The result
 * view, the full-board note and the cells' win effects start hidden. The tutorial is added last,
 * once those fields are filled.
 */
#include "src/scenes/GachaPopup.h"

#include <fmt/format.h>

#include <array>

#include "engine/core/GameObject.h"
#include "engine/render/BuiltinTextures.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/ads/ButtonAd.h"
#include "src/art/textures/ArtTextures.h"
#include "src/data/GameConfig.h"
#include "src/rewards/PopupGacha.h"
#include "src/rewards/SquareWheel.h"
#include "src/tutorial/TutorialScenes.h"
#include "src/ui/UiKit.h"

namespace game {

using fc::GameObject;
using fc::Vec2;
using fc::Vec4;

namespace {

constexpr float kCell = 200.f;
// Centre to centre, so neighbouring cells stand 20 apart.
constexpr float kPitch = 220.f;
const Vec2 kTrackCentre{0.f, -40.f};
const Vec4 kLit{1.f, 0.86f, 0.25f, 0.85f};

// The 12 cells of the square ring, clockwise from the top-left corner, as (column, row) of a
// 4 × 4 grid (row 0 at the top): four to a side, the corners shared.
constexpr std::array<std::array<int, 2>, GameConfig::kGachaTrackCells> kRing{{{0, 0},
                                                                              {1, 0},
                                                                              {2, 0},
                                                                              {3, 0},
                                                                              {3, 1},
                                                                              {3, 2},
                                                                              {3, 3},
                                                                              {2, 3},
                                                                              {1, 3},
                                                                              {0, 3},
                                                                              {0, 2},
                                                                              {0, 1}}};

// Makes a centre-anchored image that ignores taps, so decoration never takes a press meant for a
// button.
fc::Image* Picture(const std::string& name, GameObject* parent, const std::string& sprite, Vec2 pos,
                   Vec2 size, Vec4 color = Vec4(1.f)) {
  auto* image = ui::Rect(name, parent, {0.5f, 0.5f}, pos, size)->AddComponent<fc::Image>();
  image->sprite = sprite;
  image->color = color;
  image->raycastTarget = false;
  // The rounded rectangle is sliced so its corners keep their shape at any size; other sprites
  // keep their proportions inside the given box.
  if (sprite == fc::kRoundedRectSprite)
    image->type = fc::Image::Type::Sliced;
  else
    image->preserveAspect = true;
  return image;
}

// Builds one cell with its coin view, unit view and effects. The index must lie within kRing,
// since the lookup is unchecked. Both the coin and the unit group are left active here.
WheelItem* BuildCell(GameObject* track, int index) {
  const auto [col, row] = kRing[static_cast<size_t>(index)];
  // Subtracting 1.5 centres the four columns and rows on the track, and y is flipped because row 0
  // is at the top. Index 0 lands at (-330, 330); index 4, column 3 and row 1, lands at (330, 110).
  const Vec2 pos{(static_cast<float>(col) - 1.5f) * kPitch,
                 (1.5f - static_cast<float>(row)) * kPitch};
  GameObject* cell =
      ui::Rect(fmt::format("PopupGacha_cell{}", index), track, {0.5f, 0.5f}, pos, {kCell, kCell});
  auto* item = cell->AddComponent<WheelItem>();
  item->background = Picture("Background", cell, fc::kRoundedRectSprite, {0.f, 0.f}, {kCell, kCell},
                             item->backgroundNormal);
  item->backgroundSpotLight = Picture("SpotLight", cell, fc::kCircleSprite, {0.f, 10.f},
                                      {150.f, 150.f}, {1.f, 1.f, 1.f, 0.10f})
                                  ->gameObject();
  // 16 larger than the cell, so the frame shows as an 8-wide rim on each side; the special frame
  // below reaches 12. Both stay inside the 20 gap between cells.
  item->highlightFrame = Picture("HighlightFrame", cell, fc::kRoundedRectSprite, {0.f, 0.f},
                                 {kCell + 16.f, kCell + 16.f}, kLit)
                             ->gameObject();
  item->highlightFrameSpecial =
      Picture("HighlightFrameSpecial", cell, fc::kRoundedRectSprite, {0.f, 0.f},
              {kCell + 24.f, kCell + 24.f}, {1.f, 0.62f, 0.10f, 0.6f});
  item->starFx = Picture("StarFx", cell, fc::kCircleSprite, {0.f, 0.f}, {230.f, 230.f},
                         {1.f, 0.95f, 0.6f, 0.35f})
                     ->gameObject();

  GameObject* coins = ui::Fill("CoinGroup", cell);
  item->coinGroup = coins;
  item->coinSmallImage =
      Picture("CoinSmall", coins, art::kGemIcon, {0.f, 22.f}, {96.f, 96.f})->gameObject();
  GameObject* large = ui::Rect("CoinLarge", coins, {0.5f, 0.5f}, {0.f, 22.f}, {150.f, 120.f});
  // The gems stand at x -40, 0 and 40, with the middle one 20 higher than its neighbours.
  for (int i = 0; i < 3; ++i)  // a heap of three gems
    Picture(fmt::format("Gem{}", i), large, art::kGemIcon,
            {(static_cast<float>(i) - 1.f) * 40.f, i == 1 ? 14.f : -6.f}, {84.f, 84.f});
  item->coinLargeImage = large;
  item->coinAmount =
      ui::Label("CoinAmount", coins, "0", 48, {0.5f, 0.f}, {0.f, 36.f}, {190.f, 60.f});

  GameObject* unit = ui::Fill("UnitGroup", cell);
  item->unitGroup = unit;
  item->characterIcon = Picture("CharacterIcon", unit, "", {0.f, 0.f}, {176.f, 176.f});
  // Starts with zero alpha, so it is invisible although its object stays active.
  item->shine = Picture("Shine", cell, fc::kRoundedRectSprite, {0.f, 0.f}, {kCell, kCell},
                        {1.f, 1.f, 1.f, 0.f});
  // A fresh cell is at rest: neither frame nor the star effect shows until something turns it on.
  item->highlightFrame->SetActive(false);
  item->highlightFrameSpecial->gameObject()->SetActive(false);
  item->starFx->SetActive(false);
  return item;
}

// A big button that also carries a ButtonAd component, which is given the button it belongs to,
// and an "AD" badge near the left edge.
fc::Button* AdButton(const std::string& name, GameObject* parent, const std::string& label,
                     Vec2 pos, Vec2 size) {
  fc::Button* b = ui::BigButton(name, parent, label, ui::kWatchAd, {0.5f, 0.5f}, pos, size);
  auto* ad = b->gameObject()->AddComponent<ButtonAd>();
  ad->button = b;
  GameObject* icon = ui::Rect("AdIcon", b->gameObject(), {0.f, 0.5f}, {60.f, 0.f}, {76.f, 76.f});
  ui::Panel(icon, {1.f, 1.f, 1.f, 1.f}, false);
  ui::Label("AdText", icon, "AD", 34, {0.5f, 0.5f}, {0.f, 0.f}, {76.f, 76.f})->color = {0.2f, 0.2f,
                                                                                        0.2f, 1.f};
  return b;
}

}  // namespace

// Fills the popup's widget fields under the given panel. Names such as PopupGacha_btnSpin are set
// here, so a lookup by name depends on them staying the same.
void BuildGachaContent(PopupGacha& popup, GameObject* panel) {
  // The dimmed board behind the track.
  GameObject* bg =
      ui::Rect("Bg", panel, {0.5f, 0.5f}, kTrackCentre, {4.f * kPitch + 40.f, 4.f * kPitch + 40.f});
  ui::Panel(bg, ui::kPanelInner, false);
  popup.bg = bg;

  // The cells span 3 × 220 + 200 = 860, which leaves 10 free on each side of this 880 square; the
  // board behind it is 40 larger.
  GameObject* track =
      ui::Rect("WheelGroup", panel, {0.5f, 0.5f}, kTrackCentre, {4.f * kPitch, 4.f * kPitch});
  popup.wheelGroup = track;
  auto* wheel = track->AddComponent<SquareWheel>();
  // Order matters: a cell's place in items is its place on the track, so appending in kRing order
  // makes the light run clockwise.
  for (int i = 0; i < GameConfig::kGachaTrackCells; ++i)
    wheel->items.emplace_back(BuildCell(track, i));
  popup.wheel = wheel;
  // The middle of the ring: what the player presses, and the note about a full board.
  ui::Label("Hint", track, "Spin to win gems or a unit!", 40, {0.5f, 0.5f}, {0.f, 140.f},
            {420.f, 100.f});
  // The ring's inner edges lie at 330 - 100 = 230 from the centre, so the opening is 460 wide and
  // this 380-wide button fits inside it.
  popup.btnSpin = ui::BigButton("PopupGacha_btnSpin", track, "FREE SPIN", ui::kGo, {0.5f, 0.5f},
                                {0.f, 10.f}, {380.f, 150.f});
  // Takes the same place and size as the free button, so the two overlap if both are shown.
  popup.btnSpinAd = AdButton("PopupGacha_btnSpinAd", track, "   SPIN", {0.f, 10.f}, {380.f, 150.f});
  GameObject* full = ui::Rect("FullSlotText", track, {0.5f, 0.5f}, {0.f, -130.f}, {420.f, 110.f});
  ui::Label(full, "Your board is full:\na unit prize is lost!", 34)->color = {1.f, 0.75f, 0.7f,
                                                                              1.f};
  full->SetActive(false);
  popup.fullSlotText = full;

  // The result view.
  GameObject* claim = ui::Rect("ClaimGroup", panel, {0.5f, 0.5f}, kTrackCentre, {820.f, 900.f});
  ui::Panel(claim, ui::kPanelInner);
  popup.claimGroup = claim;
  ui::Label("YouWon", claim, "YOU WON!", 84, {0.5f, 1.f}, {0.f, -90.f}, {700.f, 120.f});
  GameObject* coins = ui::Fill("ClaimCoinGroup", claim);
  popup.claimCoinGroup = coins;
  Picture("Glow", coins, fc::kCircleSprite, {0.f, 60.f}, {420.f, 420.f}, {1.f, 0.9f, 0.4f, 0.25f});
  popup.claimCoinSmallImage =
      Picture("ClaimCoinSmall", coins, art::kGemIcon, {0.f, 60.f}, {240.f, 240.f})->gameObject();
  GameObject* large = ui::Rect("ClaimCoinLarge", coins, {0.5f, 0.5f}, {0.f, 60.f}, {420.f, 300.f});
  // The same heap as in a cell, spread wider: x is -110, 0 and 110, and the middle gem is 60
  // higher.
  for (int i = 0; i < 3; ++i)
    Picture(fmt::format("Gem{}", i), large, art::kGemIcon,
            {(static_cast<float>(i) - 1.f) * 110.f, i == 1 ? 40.f : -20.f}, {220.f, 220.f});
  popup.claimCoinLargeImage = large;
  popup.coinAmount =
      ui::Label("CoinAmount", coins, "0", 110, {0.5f, 0.5f}, {0.f, -170.f}, {700.f, 140.f});
  GameObject* unit = ui::Fill("ClaimUnitGroup", claim);
  popup.claimUnitGroup = unit;
  Picture("Glow", unit, fc::kCircleSprite, {0.f, 60.f}, {460.f, 460.f}, {0.6f, 0.9f, 1.f, 0.25f});
  popup.unitSprite = Picture("UnitSprite", unit, "", {0.f, 60.f}, {380.f, 380.f});
  popup.unitName = ui::Label("UnitName", unit, "", 72, {0.5f, 0.5f}, {0.f, -180.f}, {700.f, 110.f});
  popup.btnClaim = ui::BigButton("PopupGacha_btnClaim", claim, "CLAIM", ui::kGo, {0.5f, 0.f},
                                 {0.f, 120.f}, {420.f, 150.f});
  // Hidden only after its contents are built; it shares the track's centre and would otherwise lie
  // over the ring.
  claim->SetActive(false);

  // Runs last, so it receives a popup whose wheel, buttons and claim widgets are already set.
  BuildGachaTutorial(popup, panel);
}

}  // namespace game
