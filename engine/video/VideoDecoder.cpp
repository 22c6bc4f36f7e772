/*
 * Passes calls on to a decoder made by the codec module, which Open loads; before that, Next and
 * Rewind fail with a reason and the getters give defaults.
 */
#include "engine/video/VideoDecoder.h"

#include "engine/video/CodecModule.h"

namespace fc {

// Defined here, where codec::Decoder is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::string& path, std::string* error) {
  // Dropped first, so a failed module load leaves no earlier video open.
  impl_.reset();
  const codec::Module* m = codec::LoadModule(error);
  if (!m) return false;
  impl_.reset(m->newDecoder());
  return impl_->Open(path, error);
}

bool VideoDecoder::Next(VideoFrame& out, std::string* error) {
  if (impl_) return impl_->Next(out, error);
  if (error) *error = "no video is open";
  return false;
}

bool VideoDecoder::Rewind(std::string* error) {
  if (impl_) return impl_->Rewind(error);
  if (error) *error = "no video is open";
  return false;
}

int VideoDecoder::width() const { return impl_ ? impl_->width() : 0; }
int VideoDecoder::height() const { return impl_ ? impl_->height() : 0; }
double VideoDecoder::frameRate() const { return impl_ ? impl_->frameRate() : 30.0; }

bool VideoDecoder::Probe(const std::string& path, std::string* error) {
  const codec::Module* m = codec::LoadModule(error);
  return m && m->probe(path, error);
}

}  // namespace fc
