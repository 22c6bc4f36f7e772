// Where the level's interface sits on a portrait screen, in canvas pixels measured from the safe
// edges (the screen's edges less the safe insets), and the part of the screen it leaves free for
// the battlefield.
//
//   top:    title, gem counter, progress strip and the two columns of side buttons, all within
//           kTopBlock of the safe top edge;
//   bottom: the banner strip (its full height, from the screen's bottom edge up, so the inset
//           under it is covered too), then the buy / fight row above it, then the offers.
//
// The camera frames the armies inside FreeArea; the HUD and the level scene place their
// elements by these numbers, so a change here moves both.
#pragma once

#include "engine/ui/Rect.h"

namespace game {

struct HudLayout {
  // The standard banner: 50 density-independent pixels at 3×, in reference canvas pixels.
  static constexpr float kBannerHeight = 150.f;
  static constexpr float kBannerGap = 10.f;
  // The buy / fight row: its buttons' height and the gap between the banner and the row.
  static constexpr float kRowHeight = 190.f;
  static constexpr float kRowGap = 20.f;
  // Room between the row (or the top block) and the framed armies.
  static constexpr float kFreeMargin = 20.f;
  // Below the safe top edge: the lowest side button's lower edge.
  static constexpr float kTopBlock = 430.f;

  // Height of the banner strip over a bottom inset (canvas pixels), from the screen's edge.
  static float BannerReserve(float bottomInset) { return bottomInset + kBannerHeight + kBannerGap; }
  // The row's centre above the safe bottom edge.
  static float RowCentre() { return kBannerHeight + kBannerGap + kRowGap + kRowHeight * 0.5f; }
  // The offers' centre above the safe bottom edge (they stand on the row).
  static float OfferCentre() { return RowCentre() + kRowHeight * 0.5f + 120.f; }

  // The free part of a canvas rect with these insets (canvas pixels).
  static fc::Rect FreeArea(const fc::Rect& canvasRect, float topInset, float bottomInset);
  // The free part of a screen of that size in pixels, with the reference canvas fitted to it
  // (the canvases' Fit mode) and these safe insets in pixels, as fractions of the viewport
  // (0..1, y up): what the camera frames the armies in.
  static fc::Rect FreeViewport(float screenWidth, float screenHeight, float topInset,
                               float bottomInset);
  // The same for the screen now.
  static fc::Rect FreeViewport();
};

}  // namespace game
