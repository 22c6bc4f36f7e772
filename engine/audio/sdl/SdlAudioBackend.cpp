#include "engine/audio/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/null/NullAudioBackend.h"
#include "engine/audio/sdl/MixerApi.h"
#include "engine/core/Log.h"

namespace fc {

namespace {
bool g_open = false;

// The mixer's functions; only called once Open has loaded the library.
const MixerApi& Mixer() { return *LoadMixer(); }

// ALSA prints a screenful of its own lines to stderr when there is no sound card, before SDL
// reports the failure; the run should say it in one line. While the device opens, the ALSA
// library SDL already loaded (if it did) gets a handler that drops those lines; the default
// handler is back afterwards, so later ALSA errors print as usual.
extern "C" void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaHandler = int (*)(AlsaHandler);

class QuietAlsa {
 public:
  QuietAlsa() {
    lib_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (lib_) set_ = reinterpret_cast<SetAlsaHandler>(dlsym(lib_, "snd_lib_error_set_handler"));
    if (set_) set_(&DropAlsaMessage);
  }
  ~QuietAlsa() {
    if (set_) set_(nullptr);
    if (lib_) dlclose(lib_);
  }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  void* lib_ = nullptr;
  SetAlsaHandler set_ = nullptr;
};

std::string FormatName(Uint16 format) {
  switch (format) {
    case AUDIO_U8: return "u8";
    case AUDIO_S8: return "s8";
    case AUDIO_S16LSB: return "s16le";
    case AUDIO_S16MSB: return "s16be";
    case AUDIO_U16LSB: return "u16le";
    case AUDIO_U16MSB: return "u16be";
    case AUDIO_S32LSB: return "s32le";
    case AUDIO_S32MSB: return "s32be";
    case AUDIO_F32LSB: return "f32le";
    case AUDIO_F32MSB: return "f32be";
    default: return "format " + std::to_string(format);
  }
}
}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<SdlAudioBackend> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (g_open) return fail("the audio mixer is already open");
  std::string why;
  if (!LoadMixer(&why)) return fail(why);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
  int opened;
  {
    QuietAlsa quiet;
    opened = Mixer().OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024);
  }
  if (opened != 0) {
    // The audio subsystem stays initialised for the rest of the run: quitting it here
    // joins the device-watching thread of the sound library, which takes a tenth of a second
    // on a machine with no sound card, at start-up, before the first picture.
    return fail(Mix_GetError());
  }
  g_open = true;
  std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
  b->channels_.resize(static_cast<size_t>(Mixer().AllocateChannels(kMixerChannels)));
  Uint16 format = 0;
  Mixer().QuerySpec(&b->deviceRate_, &format, &b->deviceChannels_);
  b->deviceFormat_ = FormatName(format);
  const char* driver = SDL_GetCurrentAudioDriver();
  Log::Info("audio: " + std::string(driver ? driver : "?") + " device at " +
            std::to_string(b->deviceRate_) + " Hz, " + std::to_string(b->deviceChannels_) +
            " channels, " + b->deviceFormat_ + ", " + std::to_string(b->channelCount()) +
            " mixer channels");
  return b;
}

SdlAudioBackend::~SdlAudioBackend() {
  Mixer().HaltChannel(-1);
  for (auto& [id, c] : chunks_) Mixer().FreeChunk(c.chunk);
  chunks_.clear();
  Mixer().CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_open = false;
}

int SdlAudioBackend::MixerVolume(float volume) {
  float v = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
  return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

Mix_Chunk* SdlAudioBackend::ChunkFor(const AudioClipPtr& clip) {
  auto it = chunks_.find(clip->id());
  if (it != chunks_.end()) return it->second.chunk;
  if (clip->empty()) return nullptr;
  // Through a WAV image, so the mixer converts rate and channels to the device's own.
  std::vector<uint8_t> wav = EncodeWav(*clip);
  Mix_Chunk* chunk =
      Mixer().LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
  if (!chunk) {
    Log::Warningf("audio: cannot prepare clip {}: {}", clip->name(), Mix_GetError());
    return nullptr;
  }
  chunks_[clip->id()] = Chunk{clip, chunk};
  return chunk;
}

bool SdlAudioBackend::Sounding(int channel) const { return Mixer().Playing(channel) != 0; }

int SdlAudioBackend::Start(Mix_Chunk* chunk, bool loop, SourceId source, bool isClip, float scale) {
  int free = -1;
  for (int i = 0; i < channelCount() && free < 0; ++i)
    if (!Sounding(i)) free = i;
  if (free < 0) {
    // Every channel is busy: the oldest one-shot gives way. A source's clip (the music) never
    // does, so a burst of effects cannot cut the music.
    uint64_t oldest = UINT64_MAX;
    for (int i = 0; i < channelCount(); ++i)
      if (!channels_[i].isClip && channels_[i].serial < oldest) {
        oldest = channels_[i].serial;
        free = i;
      }
    if (free < 0) return -1;
    Mixer().HaltChannel(free);
  }
  // The volume goes first so the first mixed buffer is already at the right level.
  auto s = sources_.find(source);
  float volume = s == sources_.end() ? 0.f : s->second.volume;
  Mixer().Volume(free, MixerVolume(volume * scale));
  if (Mixer().PlayChannel(free, chunk, loop ? -1 : 0) < 0) {
    Log::Warningf("audio: cannot play on channel {}: {}", free, Mix_GetError());
    return -1;
  }
  channels_[free] = Channel{source, isClip, scale, nextSerial_++};
  if (outputPaused_) {
    // Only a source's clip starts in the background, held until the return (PlayOneShot drops
    // one-shots there).
    Mixer().Pause(free);
    channels_[free].held = true;
  }
  return free;
}

IAudioBackend::SourceId SdlAudioBackend::CreateSource() {
  SourceId id = nextSource_++;
  sources_[id] = Source{};
  return id;
}

int SdlAudioBackend::ClipChannel(const Source& s) const {
  if (s.clipChannel < 0) return -1;
  const Channel& c = channels_[s.clipChannel];
  return c.isClip && c.serial == s.clipSerial && Sounding(s.clipChannel) ? s.clipChannel : -1;
}

void SdlAudioBackend::DestroySource(SourceId source) {
  for (int i = 0; i < channelCount(); ++i)
    if (channels_[i].source == source && Sounding(i)) Mixer().HaltChannel(i);
  for (Channel& c : channels_)
    if (c.source == source) c = Channel{};
  sources_.erase(source);
}

void SdlAudioBackend::Play(SourceId source, AudioClipPtr clip, bool loop) {
  auto it = sources_.find(source);
  if (it == sources_.end() || !clip) return;
  Source& s = it->second;
  if (int ch = ClipChannel(s); ch >= 0) Mixer().HaltChannel(ch);
  s.clipChannel = -1;
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return;
  int ch = Start(chunk, loop, source, true, 1.f);
  if (ch < 0) return;
  s.clipChannel = ch;
  s.clipSerial = channels_[ch].serial;
  s.clipLength = clip->length();
  s.loop = loop;
  s.clipTime = 0;
}

void SdlAudioBackend::Stop(SourceId source) {
  auto it = sources_.find(source);
  if (it == sources_.end()) return;
  if (int ch = ClipChannel(it->second); ch >= 0) Mixer().HaltChannel(ch);
  it->second.clipChannel = -1;
  it->second.clipTime = 0;
}

void SdlAudioBackend::Pause(SourceId source) {
  auto it = sources_.find(source);
  if (it == sources_.end()) return;
  if (int ch = ClipChannel(it->second); ch >= 0) {
    Mixer().Pause(ch);
    channels_[ch].held = false;  // stays paused on the return from the background
  }
}

void SdlAudioBackend::Resume(SourceId source) {
  auto it = sources_.find(source);
  if (it == sources_.end()) return;
  int ch = ClipChannel(it->second);
  if (ch < 0) return;
  if (outputPaused_)
    channels_[ch].held = Mixer().Paused(ch) != 0;  // goes on with the rest on the return
  else
    Mixer().Resume(ch);
}

bool SdlAudioBackend::IsPlaying(SourceId source) const {
  auto it = sources_.find(source);
  if (it == sources_.end()) return false;
  int ch = ClipChannel(it->second);
  return ch >= 0 && (Mixer().Paused(ch) == 0 || channels_[ch].held);
}

double SdlAudioBackend::ClipTime(SourceId source) const {
  auto it = sources_.find(source);
  return it == sources_.end() || ClipChannel(it->second) < 0 ? 0.0 : it->second.clipTime;
}

void SdlAudioBackend::PlayOneShot(SourceId source, AudioClipPtr clip, float scale) {
  if (!clip || !sources_.count(source) || outputPaused_) return;
  if (Mix_Chunk* chunk = ChunkFor(clip)) Start(chunk, false, source, false, scale);
}

void SdlAudioBackend::SetVolume(SourceId source, float volume) {
  auto it = sources_.find(source);
  if (it == sources_.end()) return;
  it->second.volume = volume;
  for (int i = 0; i < channelCount(); ++i)
    if (channels_[i].source == source && Sounding(i))
      Mixer().Volume(i, MixerVolume(volume * channels_[i].scale));
}

void SdlAudioBackend::Update(double seconds) {
  // The clip's position is kept from frame time: the mixer does not report one.
  for (auto& [id, s] : sources_) {
    int ch = ClipChannel(s);
    if (ch < 0 || Mixer().Paused(ch) || !(seconds > 0)) continue;
    s.clipTime += seconds;
    if (s.loop && s.clipLength > 0) s.clipTime = std::fmod(s.clipTime, s.clipLength);
  }
  // Chunks of clips nobody holds any more are freed once no channel sounds them.
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    bool inUse = false;
    if (it->second.clip.expired()) {
      for (int i = 0; i < channelCount() && !inUse; ++i)
        inUse = Sounding(i) && Mixer().GetChunk(i) == it->second.chunk;
    }
    if (it->second.clip.expired() && !inUse) {
      Mixer().FreeChunk(it->second.chunk);
      it = chunks_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlAudioBackend::SetOutputPaused(bool paused) {
  if (paused == outputPaused_) return;
  outputPaused_ = paused;
  for (int i = 0; i < channelCount(); ++i) {
    Channel& c = channels_[i];
    if (paused && Sounding(i) && !Mixer().Paused(i)) {
      Mixer().Pause(i);
      c.held = true;
    } else if (!paused && c.held) {
      c.held = false;
      if (Sounding(i)) Mixer().Resume(i);
    }
  }
}

int SdlAudioBackend::ClipChannelVolume(SourceId source) const {
  auto it = sources_.find(source);
  if (it == sources_.end()) return -1;
  int ch = ClipChannel(it->second);
  return ch < 0 ? -1 : Mixer().Volume(ch, -1);
}

int SdlAudioBackend::OneShotsPlaying(SourceId source) const {
  int n = 0;
  for (int i = 0; i < channelCount(); ++i)
    if (channels_[i].source == source && !channels_[i].isClip && Sounding(i)) ++n;
  return n;
}

void PreloadAudioBackend() { LoadMixer(); }

std::unique_ptr<IAudioBackend> MakeAudioBackend(bool headless) {
  if (headless) return std::make_unique<NullAudioBackend>();
  std::string why;
  if (auto sdl = SdlAudioBackend::Open(&why)) return sdl;
  Log::Warning("audio: no audio device (" + why + "): this run is silent");
  return std::make_unique<NullAudioBackend>();
}

}  // namespace fc
