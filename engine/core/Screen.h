// The size of the screen (window) in pixels. Headless runs use the reference 1080 × 1920.
// The safe insets are the bands at the top and bottom edges (pixels) that a notch, a rounded
// corner or a home indicator may hide: interfaces keep taps and text out of them. 0 on desktops.
#pragma once

namespace fc {

struct Screen {
  static int width();
  static int height();
  static void SetSize(int w, int h);
  static float dpi() { return 160.f; }
  static float safeInsetTop();
  static float safeInsetBottom();
  // Negative or non-finite values read as 0.
  static void SetSafeInsets(float top, float bottom);
};

}  // namespace fc
