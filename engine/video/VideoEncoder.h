// Writes RGBA pictures as a video file: H.264 when this build of the codec library has an H.264
// encoder, else MPEG-4 part 2, in the container the file's extension names (MP4 for ".mp4"). For
// the project's own sample clips and for tests; one thread uses an encoder at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace fc {

namespace codec {
class Encoder;
}

struct VideoEncoderOptions {
  int width = 240;
  int height = 240;
  int fps = 30;
  // Quality for H.264 (constant rate factor: higher is smaller and blurrier).
  int crf = 24;
  // A key picture every this many (0: only the first), so a loop can restart anywhere cheaply.
  int keyInterval = 0;
};

class VideoEncoder {
 public:
  VideoEncoder();
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // Creates the file and its one video stream; false with the reason.
  bool Open(const std::string& path, const VideoEncoderOptions& options, std::string* error);
  // One picture of width × height RGBA8 pixels, rows from the top down.
  bool Write(const uint8_t* rgba, std::string* error);
  // Flushes the encoder and closes the file (a file with no pictures is still a valid one).
  bool Finish(std::string* error);
  // The encoder of the last Open ("libx264", "mpeg4"); "" before one.
  std::string codecName() const;

 private:
  // The codec module's encoder; empty until a file is opened.
  std::unique_ptr<codec::Encoder> impl_;
};

}  // namespace fc
