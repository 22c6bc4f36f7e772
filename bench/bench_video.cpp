// Cost of the promotion clips: decoding a second of the sample clip at its own size, and the
// main thread's share of a playing slot each frame (taking the picture that is due, and the
// texture upload it causes).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/IRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GLApi.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/render/gl/GLResources.h"
#include "engine/render/gl/GLWindow.h"
#include "engine/video/VideoBackend.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"

namespace {

using namespace fc;

bool HasDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

const std::string kClip =
    std::string(FUSECRAFT_ASSET_DIR) + "/services/crosspromo/media/tidewatch.mp4";

// One second of pictures (the clip's frame rate of them), converted to RGBA; the clip starts
// over at its end, as a playing slot's does.
void BM_DecodeSampleVideoOneSecond(benchmark::State& state) {
  VideoDecoder decoder;
  std::string error;
  if (!decoder.Open(kClip, &error)) {
    state.SkipWithError(("cannot open the sample clip: " + error).c_str());
    return;
  }
  const int perSecond = int(decoder.frameRate() + 0.5);
  VideoFrame frame;
  for (auto _ : state) {
    for (int i = 0; i < perSecond; ++i) {
      if (!decoder.Next(frame, &error)) {
        if (!decoder.Rewind(&error) || !decoder.Next(frame, &error)) {
          state.SkipWithError(("cannot decode: " + error).c_str());
          return;
        }
      }
      benchmark::DoNotOptimize(frame.pixels.data());
    }
  }
  state.counters["width"] = decoder.width();
  state.counters["height"] = decoder.height();
  state.counters["frames"] = perSecond;
}
BENCHMARK(BM_DecodeSampleVideoOneSecond)->Unit(benchmark::kMillisecond);

// A frame of a slot whose next picture is due: the player takes it from the decoding thread's
// queue into its texture, and the renderer's texture cache uploads the changed texture (waited
// for to the end). The decoding thread is given time outside the measurement to have the
// picture ready, as it has between frames of a running game.
void BM_VideoSlotMainThreadFrame(benchmark::State& state) {
  if (!HasDisplay()) {
    state.SkipWithError("no DISPLAY: run under xvfb-run to measure the texture upload");
    return;
  }
  WindowOptions o;
  o.hidden = true;
  o.vsync = false;
  std::string error;
  auto window = GLWindow::Open(o, &error);
  GLRenderer renderer;
  if (!window || !renderer.Init(&error)) {
    state.SkipWithError(("no GL window: " + error).c_str());
    return;
  }
  {
    Engine engine;
    engine.Get<VideoSystem>().SetBackend(MakeDecodingVideoBackend());
    engine.scenes().Register("Bench", [](Scene&) {});
    engine.scenes().LoadScene("Bench");
    engine.scenes().ProcessFrame();
    auto* player = GameObject::Create("Video")->AddComponent<VideoPlayer>();
    player->url = kClip;
    player->Play();
    while (!player->isPrepared() && !player->failed()) player->Advance(0);
    if (player->failed()) {
      state.SkipWithError(("cannot play the sample clip: " + player->error()).c_str());
      return;
    }
    gl::TextureCache cache;
    cache.Get(player->texture());
    const double frameTime = 1.0 / player->frameRate();
    int64_t shown = player->framesShown();
    for (auto _ : state) {
      state.PauseTiming();
      while (player->queued() == 0) std::this_thread::yield();
      state.ResumeTiming();
      player->Advance(frameTime);
      benchmark::DoNotOptimize(cache.Get(player->texture()));
      // Flushed first, as a buffer swap does (see BM_RenderFightFrame).
      gl::Flush();
      gl::Finish();
    }
    state.counters["pictures"] = benchmark::Counter(double(player->framesShown() - shown),
                                                    benchmark::Counter::kAvgIterations);
  }
}
BENCHMARK(BM_VideoSlotMainThreadFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
