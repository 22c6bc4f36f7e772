// The mixer library's functions the SDL audio backend calls, reached through SharedLibrary: runs
// without sound (headless fights, tests, the balance tools) never load it nor the synthesiser,
// module and sound-server libraries it pulls in, and a windowed run loads it on a worker thread
// while the window opens.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace fc {

struct MixerApi {
  decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&::Mix_QuerySpec) QuerySpec = nullptr;
  decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&::Mix_GetChunk) GetChunk = nullptr;
  decltype(&::Mix_PlayChannel) PlayChannel = nullptr;
  decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&::Mix_Pause) Pause = nullptr;
  decltype(&::Mix_Resume) Resume = nullptr;
  decltype(&::Mix_Paused) Paused = nullptr;
  decltype(&::Mix_Playing) Playing = nullptr;
  decltype(&::Mix_Volume) Volume = nullptr;
};

// The library, loaded once for the process by the first call (from any thread; a second caller
// waits for the first); null with the reason when it cannot be loaded.
const MixerApi* LoadMixer(std::string* error = nullptr);

}  // namespace fc
