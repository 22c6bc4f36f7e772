/*
 * Fills a table of function pointers from the mixer's shared library at run time: LoadMixer hands
 * the library's name and Bind to LoadLibraryOnce, and Bind pairs each pointer with its symbol.
 */
#include "engine/audio/sdl/MixerApi.h"

#include "engine/core/SharedLibrary.h"

namespace fc {

namespace {

constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

// The pointer types come from the library's header, but the compiler cannot check the symbol
// strings against them.
std::string Bind(SharedLibrary& lib, MixerApi& a) {
  lib.Bind(a.OpenAudio, "Mix_OpenAudio");
  lib.Bind(a.CloseAudio, "Mix_CloseAudio");
  lib.Bind(a.QuerySpec, "Mix_QuerySpec");
  lib.Bind(a.AllocateChannels, "Mix_AllocateChannels");
  lib.Bind(a.LoadWAV_RW, "Mix_LoadWAV_RW");
  lib.Bind(a.FreeChunk, "Mix_FreeChunk");
  lib.Bind(a.GetChunk, "Mix_GetChunk");
  lib.Bind(a.PlayChannel, "Mix_PlayChannel");
  lib.Bind(a.HaltChannel, "Mix_HaltChannel");
  lib.Bind(a.Pause, "Mix_Pause");
  lib.Bind(a.Resume, "Mix_Resume");
  lib.Bind(a.Paused, "Mix_Paused");
  lib.Bind(a.Playing, "Mix_Playing");
  lib.Bind(a.Volume, "Mix_Volume");
  return {};
}

}  // namespace

const MixerApi* LoadMixer(std::string* error) {
  return LoadLibraryOnce<MixerApi>(kMixerLibrary, &Bind, error);
}

}  // namespace fc
