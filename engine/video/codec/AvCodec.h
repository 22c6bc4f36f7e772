// The codec module's decoder and encoder over libavformat/libavcodec/libswscale.
#pragma once

#include <memory>
#include <string>

#include "engine/video/CodecModule.h"

namespace fc::codec {

// Pulls RGBA pictures out of a video file: Open first, then Next until it returns false, and
// Rewind for another pass.
class AvDecoder final : public Decoder {
 public:
  AvDecoder();
  ~AvDecoder() override;
  bool Open(const std::string& path, std::string* error) override;
  bool Next(VideoFrame& out, std::string* error) override;
  bool Rewind(std::string* error) override;
  int width() const override;
  int height() const override;
  double frameRate() const override;
  static bool Probe(const std::string& path, std::string* error);

 private:
  // Defined in the .cpp, which keeps the libav headers out of this one.
  struct State;
  std::unique_ptr<State> s_;
};

// Takes pictures of one fixed size, set in Open; the file is complete once Finish has succeeded.
class AvEncoder final : public Encoder {
 public:
  AvEncoder();
  ~AvEncoder() override;
  bool Open(const std::string& path, const VideoEncoderOptions& options,
            std::string* error) override;
  // Reads width * height * 4 bytes from rgba, its rows packed without padding.
  bool Write(const uint8_t* rgba, std::string* error) override;
  bool Finish(std::string* error) override;
  std::string codecName() const override;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace fc::codec
