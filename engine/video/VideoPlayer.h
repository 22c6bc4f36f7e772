// Plays a video file into a texture, looping and muted: a component that opens its clip through
// the engine's video service, reports when the clip is prepared (its first picture is in the
// texture), and then puts each picture into the texture when its time comes, at the clip's own
// frame rate in real time (a game paused or slowed down does not slow the clip). Decoding never
// happens in a frame: the frame only takes a picture that is ready.
//
// A file that cannot be played (not a video, cut short before its first picture, no pictures at
// all) logs one warning and raises errorReceived; the texture is never made then. Disabling the
// component or its object stops the clip (its decoding thread is joined); enabling it again
// prepares the clip anew, the texture keeping the last picture meanwhile.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/video/VideoBackend.h"

namespace fc {

class Texture;

class VideoPlayer : public Component {
 public:
  ~VideoPlayer() override;

  // The file to play; read by Prepare and Play.
  std::string url;
  // The name the texture is registered under (for images to draw it); "" registers nothing.
  std::string textureName;
  std::function<void(VideoPlayer&)> prepareCompleted;
  std::function<void(VideoPlayer&, const std::string&)> errorReceived;

  // Opens the clip (again, when one is open); nothing plays until Play.
  void Prepare();
  // Prepares the clip unless it is (or url changed since), and plays it once it is prepared.
  void Play();
  // Closes the clip and joins its decoding; the texture keeps its last picture.
  void Stop();

  bool isPrepared() const { return prepared_; }
  // Prepared and playing (with the null backend: prepared, its pictures not decoded).
  bool isPlaying() const { return prepared_ && playing_; }
  // The last clip opened could not be played.
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  // Seconds of playback since the clip was prepared.
  double time() const { return clock_; }
  // Pictures put into the texture since the clip was prepared.
  int64_t framesShown() const { return framesShown_; }
  // Pictures decoded ahead and not yet due.
  size_t queued() const { return stream_ ? stream_->queued() : 0; }
  int width() const { return stream_ ? stream_->width() : 0; }
  int height() const { return stream_ ? stream_->height() : 0; }
  double frameRate() const { return stream_ ? stream_->frameRate() : 0.0; }
  // The pictures' texture: null until the first clip is prepared.
  const std::shared_ptr<Texture>& texture() const { return texture_; }

  // The main thread's work of one frame, with the real seconds since the last: notices the
  // clip prepared or failed, and puts the picture now due into the texture. Update calls it.
  void Advance(double seconds);

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Open();
  void Show();
  void Report(const std::string& warning);

  std::unique_ptr<VideoStream> stream_;
  std::shared_ptr<Texture> texture_;
  VideoFrame frame_;
  double clock_ = 0;
  int64_t framesShown_ = 0;
  bool prepared_ = false;
  bool playing_ = false;
  bool wanted_ = false;  // Play was asked for and Stop was not: enabling again resumes
  bool failed_ = false;
  bool reported_ = false;  // the open clip's one warning was logged
  std::string error_;
  std::string opened_;  // the url of the last Open
};

}  // namespace fc
