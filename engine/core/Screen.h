// The size of the screen (window) in pixels. Headless runs use the reference 1080 × 1920.
#pragma once

namespace fc {

struct Screen {
  static int width();
  static int height();
  static void SetSize(int w, int h);
  static float dpi() { return 160.f; }
};

}  // namespace fc
