/*
 * Holds the window size and safe insets in process-wide variables, with setters that filter bad
 * values.
 */
#include "engine/core/Screen.h"

#include <cmath>

namespace fc {

namespace {
int g_width = 1080;
int g_height = 1920;
float g_safeTop = 0.f;
float g_safeBottom = 0.f;
float Inset(float v) { return std::isfinite(v) && v > 0.f ? v : 0.f; }
}  // namespace

float Screen::safeInsetTop() { return g_safeTop; }
float Screen::safeInsetBottom() { return g_safeBottom; }
void Screen::SetSafeInsets(float top, float bottom) {
  g_safeTop = Inset(top);
  g_safeBottom = Inset(bottom);
}

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
// Each side is checked alone: SetSize(0, 800) keeps the width and sets the height to 800.
void Screen::SetSize(int w, int h) {
  if (w > 0) g_width = w;
  if (h > 0) g_height = h;
}

}  // namespace fc
