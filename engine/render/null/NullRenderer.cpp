/*
 * Refuses every pixel readback, since a headless run has no picture to copy.
 */
#include "engine/render/null/NullRenderer.h"

namespace fc {

bool NullRenderer::ReadPixels(Image8& out, std::string* error) {
  out = {};
  if (error) *error = "no window: screenshots need a windowed run";
  return false;
}

}  // namespace fc
