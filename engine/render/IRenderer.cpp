/*
 * Runs an engine's render backend as a system of the Render phase and writes its last picture to a
 * PNG.
 */
#include "engine/render/IRenderer.h"

#include "engine/render/BuiltinTextures.h"
#include "engine/render/Screenshot.h"
#include "engine/render/null/NullRenderer.h"

namespace fc {

bool SaveScreenshot(IRenderer& renderer, const std::string& path, std::string* error) {
  Image8 image;
  if (!renderer.ReadPixels(image, error)) return false;
  return WritePng(path, image, error);
}

RenderSystem::RenderSystem(Engine& engine)
    : engine_(engine), renderer_(std::make_unique<NullRenderer>()) {
  RegisterBuiltinTextures();
  systemId_ = engine_.AddSystem(Phase::Render, [this] {
    if (!deferred_) renderer_->Render();
  });
}

// The registered lambda captures this, so the system has to go before the object does.
RenderSystem::~RenderSystem() { engine_.RemoveSystem(systemId_); }

void RenderSystem::SetRenderer(std::unique_ptr<IRenderer> renderer) {
  // renderer_ is never left null, so Render can be called unchecked.
  renderer_ = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

}  // namespace fc
