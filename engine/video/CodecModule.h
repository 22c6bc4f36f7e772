// The codec libraries live in a module of their own (libfusecraft_codec.so beside the program),
// loaded the first time a video is opened, probed or written. A run that never touches a video
// (headless fights, the balance lab, most tests) neither maps nor relocates the codec libraries
// and everything they pull in, which is a large share of a small process's memory and start.
#pragma once

#include <cstdint>
#include <string>

#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoEncoder.h"

namespace fc::codec {

class Decoder {
 public:
  virtual ~Decoder() = default;
  virtual bool Open(const std::string& path, std::string* error) = 0;
  virtual bool Next(VideoFrame& out, std::string* error) = 0;
  virtual bool Rewind(std::string* error) = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual double frameRate() const = 0;
};

class Encoder {
 public:
  virtual ~Encoder() = default;
  virtual bool Open(const std::string& path, const VideoEncoderOptions& options,
                    std::string* error) = 0;
  virtual bool Write(const uint8_t* rgba, std::string* error) = 0;
  virtual bool Finish(std::string* error) = 0;
  virtual std::string codecName() const = 0;
};

// What the module hands out; `version` changes whenever these types do, so a stale module left
// beside a newer program is refused instead of called.
struct Module {
  int version = 0;
  Decoder* (*newDecoder)() = nullptr;
  Encoder* (*newEncoder)() = nullptr;
  bool (*probe)(const std::string& path, std::string* error) = nullptr;
};
inline constexpr int kModuleVersion = 1;
inline constexpr const char* kModuleFile = "libfusecraft_codec.so";
inline constexpr const char* kModuleEntry = "fusecraft_codec_module";

// The module, loaded once for the process (a library mapped into it, like any other); null with
// the reason when it is missing, cannot load or is of another version. Looked for beside the
// running program, then in the build folder it was built in.
const Module* LoadModule(std::string* error);

}  // namespace fc::codec
