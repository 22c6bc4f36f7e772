/*
 * Loads the codec library and accepts it only when its version matches and its three functions are
 * present.
 */
#include "engine/video/CodecModule.h"

#include "engine/core/SharedLibrary.h"

namespace fc::codec {

const Module* LoadModule(std::string* error) {
#ifdef FUSECRAFT_CODEC_DIR
  const char* buildFolder = FUSECRAFT_CODEC_DIR;
#else
  const char* buildFolder = nullptr;
#endif
  std::string why;
  const Module* m = LoadProgramModule<Module>(kModuleFile, kModuleEntry, buildFolder, &why);
  // The version is compared first; the function pointers are looked at only when it matches.
  if (m && (m->version != kModuleVersion || !m->newDecoder || !m->newEncoder || !m->probe)) {
    m = nullptr;
    why = std::string(kModuleFile) + " is not a codec module of this program's version";
  }
  if (!m && error) *error = "the video codec module: " + why;
  return m;
}

}  // namespace fc::codec
