// The render interface: a backend draws the current engine's scene and interface once a frame
// (in the Render phase) and can hand back the last picture. RenderSystem holds the backend of an
// engine and runs it; without one set it uses the null backend.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace fc {

// A picture as RGBA8 rows from the top down.
struct Image8 {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

class IRenderer {
 public:
  virtual ~IRenderer() = default;
  virtual const char* name() const = 0;
  // Draws the loaded scenes: cameras, lights, meshes, effects, then the interface on top.
  virtual void Render() = 0;
  virtual int64_t framesRendered() const = 0;
  // The last rendered picture; false with the reason where there is none (headless).
  virtual bool ReadPixels(Image8& out, std::string* error) = 0;
};

// Writes the renderer's last picture as a PNG.
bool SaveScreenshot(IRenderer& renderer, const std::string& path, std::string* error);

class RenderSystem : public EngineService {
 public:
  explicit RenderSystem(Engine& engine);
  ~RenderSystem() override;

  // Replaces the backend (null puts the null backend back).
  void SetRenderer(std::unique_ptr<IRenderer> renderer);
  IRenderer& renderer() { return *renderer_; }

  // Deferred, the Render phase of a step draws nothing: a loop that runs several fixed steps in
  // one display frame draws once after them, with Draw. Off (each step draws) by default.
  void SetDeferred(bool deferred) { deferred_ = deferred; }
  bool deferred() const { return deferred_; }
  void Draw() { renderer_->Render(); }

 private:
  Engine& engine_;
  int systemId_ = 0;
  bool deferred_ = false;
  std::unique_ptr<IRenderer> renderer_;
};

}  // namespace fc
