/*
 * Offers the codec module to its loader: one exported function with C linkage returns a static
 * table of the version, two factories and the probe.
 */
#include "engine/video/codec/AvCodec.h"

namespace {

fc::codec::Decoder* NewDecoder() { return new fc::codec::AvDecoder(); }
fc::codec::Encoder* NewEncoder() { return new fc::codec::AvEncoder(); }

const fc::codec::Module kModule{fc::codec::kModuleVersion, &NewDecoder, &NewEncoder,
                                &fc::codec::AvDecoder::Probe};

}  // namespace

extern "C" __attribute__((visibility("default"))) const fc::codec::Module*
fusecraft_codec_module() {
  return &kModule;
}
