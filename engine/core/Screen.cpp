#include "engine/core/Screen.h"

namespace fc {

namespace {
int g_width = 1080;
int g_height = 1920;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
void Screen::SetSize(int w, int h) {
  if (w > 0) g_width = w;
  if (h > 0) g_height = h;
}

}  // namespace fc
