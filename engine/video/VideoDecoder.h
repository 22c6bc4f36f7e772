// Decodes the picture of a video file (any container and codec libavformat/libavcodec open:
// H.264 in MP4, MPEG-4, VP8/VP9 in WebM …) into RGBA frames at the video's own size. Audio and
// every other stream are never decoded. Not thread-safe: one thread uses a decoder at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fc {

namespace codec {
class Decoder;
}

// One picture: RGBA8 rows from the top down, shown `pts` seconds into the clip.
struct VideoFrame {
  int width = 0;
  int height = 0;
  double pts = 0;
  std::vector<uint8_t> pixels;
};

class VideoDecoder {
 public:
  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // Opens the file's best video stream and its decoder; false with the reason when the file
  // cannot be read, holds no video stream or its codec has no decoder here.
  bool Open(const std::string& path, std::string* error);
  // The next picture into `out` (its pixel buffer reused when it has the size). False at the end
  // of the stream, or on a read or decode error, which `error` then tells ("" at a clean end).
  bool Next(VideoFrame& out, std::string* error);
  // Back to the first picture; false when the stream cannot seek (the file is closed then).
  bool Rewind(std::string* error);

  int width() const;
  int height() const;
  // Frames a second as the stream declares it (30 when it declares none).
  double frameRate() const;

  // Whether `path` opens as a video whose first picture decodes; the reason when not.
  static bool Probe(const std::string& path, std::string* error);

 private:
  // The codec module's decoder; empty until a file is opened.
  std::unique_ptr<codec::Decoder> impl_;
};

}  // namespace fc
