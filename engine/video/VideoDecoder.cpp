#include "engine/video/VideoDecoder.h"

#include "engine/video/CodecModule.h"

namespace fc {

struct VideoDecoder::State {
  std::unique_ptr<codec::Decoder> impl;
};

VideoDecoder::VideoDecoder() : s_(std::make_unique<State>()) {}
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::string& path, std::string* error) {
  s_->impl.reset();
  const codec::Module* m = codec::LoadModule(error);
  if (!m) return false;
  s_->impl.reset(m->newDecoder());
  return s_->impl->Open(path, error);
}

bool VideoDecoder::Next(VideoFrame& out, std::string* error) {
  if (!s_->impl) {
    if (error) *error = "no video is open";
    return false;
  }
  return s_->impl->Next(out, error);
}

bool VideoDecoder::Rewind(std::string* error) {
  if (!s_->impl) {
    if (error) *error = "no video is open";
    return false;
  }
  return s_->impl->Rewind(error);
}

int VideoDecoder::width() const { return s_->impl ? s_->impl->width() : 0; }
int VideoDecoder::height() const { return s_->impl ? s_->impl->height() : 0; }
double VideoDecoder::frameRate() const { return s_->impl ? s_->impl->frameRate() : 30.0; }

bool VideoDecoder::Probe(const std::string& path, std::string* error) {
  const codec::Module* m = codec::LoadModule(error);
  return m && m->probe(path, error);
}

}  // namespace fc
