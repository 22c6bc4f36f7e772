#include "engine/video/VideoEncoder.h"

#include "engine/video/CodecModule.h"

namespace fc {

struct VideoEncoder::State {
  std::unique_ptr<codec::Encoder> impl;
};

VideoEncoder::VideoEncoder() : s_(std::make_unique<State>()) {}
VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::Open(const std::string& path, const VideoEncoderOptions& options,
                        std::string* error) {
  s_->impl.reset();
  const codec::Module* m = codec::LoadModule(error);
  if (!m) return false;
  s_->impl.reset(m->newEncoder());
  return s_->impl->Open(path, options, error);
}

bool VideoEncoder::Write(const uint8_t* rgba, std::string* error) {
  if (!s_->impl) {
    if (error) *error = "no video file is open";
    return false;
  }
  return s_->impl->Write(rgba, error);
}

bool VideoEncoder::Finish(std::string* error) {
  if (!s_->impl) {
    if (error) *error = "no video file is open";
    return false;
  }
  return s_->impl->Finish(error);
}

std::string VideoEncoder::codecName() const { return s_->impl ? s_->impl->codecName() : ""; }

}  // namespace fc
