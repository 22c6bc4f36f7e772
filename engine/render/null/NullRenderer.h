// The backend of headless runs: counts frames and draws nothing.
#pragma once

#include "engine/render/IRenderer.h"

namespace fc {

class NullRenderer : public IRenderer {
 public:
  const char* name() const override { return "null"; }
  void Render() override { ++frames_; }
  int64_t framesRendered() const override { return frames_; }
  bool ReadPixels(Image8& out, std::string* error) override;

 private:
  int64_t frames_ = 0;
};

}  // namespace fc
