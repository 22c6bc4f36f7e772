/*
 * Passes calls on to an encoder made by the codec module, which Open loads; before that, Write and
 * Finish fail with a reason.
 */
#include "engine/video/VideoEncoder.h"

#include "engine/video/CodecModule.h"

namespace fc {

VideoEncoder::VideoEncoder() = default;
VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::Open(const std::string& path, const VideoEncoderOptions& options,
                        std::string* error) {
  // The previous encoder is destroyed first, so two never exist at once here and a failed module
  // load leaves none.
  impl_.reset();
  const codec::Module* m = codec::LoadModule(error);
  if (!m) return false;
  impl_.reset(m->newEncoder());
  return impl_->Open(path, options, error);
}

bool VideoEncoder::Write(const uint8_t* rgba, std::string* error) {
  if (impl_) return impl_->Write(rgba, error);
  if (error) *error = "no video file is open";
  return false;
}

bool VideoEncoder::Finish(std::string* error) {
  if (impl_) return impl_->Finish(error);
  if (error) *error = "no video file is open";
  return false;
}

std::string VideoEncoder::codecName() const { return impl_ ? impl_->codecName() : ""; }

}  // namespace fc
