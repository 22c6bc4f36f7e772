// How a video file becomes pictures: a backend opens streams, each of which prepares (opens the
// file and decodes its first picture) and then hands out the pictures due at a playback time.
// The decoding backend decodes ahead on a worker thread of each stream; the null backend of
// headless runs only probes the file (its container and a decodable first picture), reports
// prepared for a valid file and hands out that first picture alone.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/video/VideoDecoder.h"

namespace fc {

// One clip being played, looping and muted. Every member is called from the main thread and
// never waits on decoding.
class VideoStream {
 public:
  enum class State { Preparing, Prepared, Failed };
  virtual ~VideoStream() = default;

  virtual State state() = 0;
  // Why the stream failed; once prepared, what went wrong later (a clip cut short plays the
  // pictures before the cut), else "".
  virtual std::string problem() = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual double frameRate() const = 0;
  // The newest picture due `clock` seconds into playback (loops count on: the second pass of a
  // 2 s clip runs from 2 s to 4 s), swapped into `into`; pictures due earlier are dropped.
  // False when none is due yet.
  virtual bool TakeFrame(double clock, VideoFrame& into) = 0;
  // Pictures decoded and waiting for the main thread.
  virtual size_t queued() = 0;
};

class IVideoBackend {
 public:
  virtual ~IVideoBackend() = default;
  virtual const char* name() const = 0;
  virtual std::unique_ptr<VideoStream> Open(const std::string& path) = 0;
};

// Pictures decoded ahead, at most `queued` of them waiting for the main thread.
std::unique_ptr<IVideoBackend> MakeDecodingVideoBackend(int queued = 4);
std::unique_ptr<IVideoBackend> MakeNullVideoBackend();
// The backend a run should use: the null one for headless runs, the decoding one otherwise.
std::unique_ptr<IVideoBackend> MakeVideoBackend(bool headless);

// The engine's video service: the backend every VideoPlayer opens its clips through (the null
// backend until a run installs another).
class VideoSystem : public EngineService {
 public:
  explicit VideoSystem(Engine&);
  IVideoBackend& backend() { return *backend_; }
  // Replaces the backend (null puts the null backend back); streams already open play on.
  void SetBackend(std::unique_ptr<IVideoBackend> backend);

 private:
  std::unique_ptr<IVideoBackend> backend_;
};

}  // namespace fc
