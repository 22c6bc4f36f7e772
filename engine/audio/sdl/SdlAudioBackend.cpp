#include "engine/audio/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/null/NullAudioBackend.h"
#include "engine/core/Log.h"

namespace fc {

namespace {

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

// Holds the device's lock for a scope. SDL calls the device's callback under the same lock, so
// what the game thread changes in the channels lands between two mixed buffers, never inside
// one; the callback only mixes (no allocation, no logging), so the game thread waits at most
// one buffer's mixing, well under a millisecond.
class Locked {
 public:
  explicit Locked(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
  ~Locked() { SDL_UnlockAudioDevice(device_); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

// The device's callback, on SDL's audio thread with the device locked.
void SDLCALL Fill(void* mixer, Uint8* stream, int bytes) {
  ChannelMixer& m = *static_cast<ChannelMixer*>(mixer);
  const size_t frame = sizeof(float) * static_cast<size_t>(m.outputChannels());
  m.Mix(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / frame);
}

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
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
  std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
  b->mixer_ = std::make_unique<ChannelMixer>(kMixerChannels, kMixChannels);
  b->channels_.resize(kMixerChannels);
  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = AUDIO_F32SYS;
  want.channels = kMixChannels;
  want.samples = 1024;  // about 23 ms a buffer
  want.callback = &Fill;
  want.userdata = b->mixer_.get();
  SDL_AudioSpec got{};
  {
    QuietAlsa quiet;
    // Only the buffer's size may differ from what was asked; SDL converts the rest.
    b->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  }
  if (b->device_ == 0) {
    // The audio subsystem stays initialised for the rest of the run: quitting it here
    // joins the device-watching thread of the sound library, which takes a tenth of a second
    // on a machine with no sound card, at start-up, before the first picture.
    return fail(SDL_GetError());
  }
  b->deviceRate_ = got.freq;
  b->deviceChannels_ = got.channels;
  b->deviceFormat_ = FormatName(got.format);
  // A device opens paused.
  SDL_PauseAudioDevice(b->device_, 0);
  const char* driver = SDL_GetCurrentAudioDriver();
  Log::Info("audio: " + std::string(driver ? driver : "?") + " device at " +
            std::to_string(b->deviceRate_) + " Hz, " + std::to_string(b->deviceChannels_) +
            " channels, " + b->deviceFormat_ + ", " + std::to_string(b->channelCount()) +
            " mixer channels");
  return b;
}

SdlAudioBackend::~SdlAudioBackend() {
  if (!device_) return;  // never opened: the subsystem stays, as Open explains
  // Closing waits for the callback to return and stops it: nothing mixes after this.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

float SdlAudioBackend::Gain(float volume) {
  return std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
}

const MixerSound* SdlAudioBackend::SoundFor(const AudioClipPtr& clip) {
  auto it = sounds_.find(clip->id());
  if (it != sounds_.end()) return it->second.sound.samples ? &it->second.sound : nullptr;
  if (clip->empty()) return nullptr;
  Sound s;
  s.clip = clip;
  if (clip->frequency() == kMixRate &&
      (clip->channels() == 1 || clip->channels() == kMixChannels)) {
    s.sound = MixerSound{clip->data().data(), clip->samples(), clip->channels()};
  } else {
    // Once, on the clip's first play; a mono clip stays mono (the mixer spreads it).
    const int channels = clip->channels() == 1 ? 1 : kMixChannels;
    std::string why;
    s.converted = ConvertClip(*clip, kMixRate, channels, &why);
    if (s.converted.empty()) {
      // Kept without samples, so a clip played often says it once and is not tried again.
      Log::Warningf("audio: cannot prepare clip {}: {}", clip->name(), why);
      sounds_.emplace(clip->id(), std::move(s));
      return nullptr;
    }
    s.sound = MixerSound{s.converted.data(), s.converted.size() / static_cast<size_t>(channels),
                         channels};
  }
  // The converted samples move with their vector, so the pointer into them stays good.
  return &sounds_.emplace(clip->id(), std::move(s)).first->second.sound;
}

int SdlAudioBackend::Start(const MixerSound& sound, bool loop, SourceId source, bool isClip,
                           float scale) {
  int free = -1;
  for (int i = 0; i < channelCount() && free < 0; ++i)
    if (!mixer_->Sounding(i)) free = i;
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
  }
  auto s = sources_.find(source);
  float volume = s == sources_.end() ? 0.f : s->second.volume;
  mixer_->Play(free, sound, loop, Gain(volume * scale));
  if (!mixer_->Sounding(free)) return -1;
  channels_[free] = Channel{source, isClip, scale, nextSerial_++};
  if (outputPaused_) {
    // Only a source's clip starts in the background, held until the return (PlayOneShot drops
    // one-shots there).
    mixer_->SetPaused(free, true);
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
  return c.isClip && c.serial == s.clipSerial && mixer_->Sounding(s.clipChannel) ? s.clipChannel
                                                                                 : -1;
}

void SdlAudioBackend::DestroySource(SourceId source) {
  Locked lock(device_);
  for (int i = 0; i < channelCount(); ++i) {
    if (channels_[i].source != source) continue;
    if (mixer_->Sounding(i)) mixer_->Halt(i);
    channels_[i] = Channel{};
  }
  sources_.erase(source);
}

void SdlAudioBackend::Play(SourceId source, AudioClipPtr clip, bool loop) {
  auto it = sources_.find(source);
  if (it == sources_.end() || !clip) return;
  Source& s = it->second;
  const MixerSound* sound = SoundFor(clip);  // before the lock: it may convert
  Locked lock(device_);
  if (int ch = ClipChannel(s); ch >= 0) mixer_->Halt(ch);
  s.clipChannel = -1;
  if (!sound) return;
  int ch = Start(*sound, loop, source, true, 1.f);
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
  Locked lock(device_);
  if (int ch = ClipChannel(it->second); ch >= 0) mixer_->Halt(ch);
  it->second.clipChannel = -1;
  it->second.clipTime = 0;
}

void SdlAudioBackend::Pause(SourceId source) {
  auto it = sources_.find(source);
  if (it == sources_.end()) return;
  Locked lock(device_);
  if (int ch = ClipChannel(it->second); ch >= 0) {
    mixer_->SetPaused(ch, true);
    channels_[ch].held = false;  // stays paused on the return from the background
  }
}

void SdlAudioBackend::Resume(SourceId source) {
  auto it = sources_.find(source);
  if (it == sources_.end()) return;
  Locked lock(device_);
  int ch = ClipChannel(it->second);
  if (ch < 0) return;
  if (outputPaused_)
    channels_[ch].held = mixer_->Paused(ch);  // goes on with the rest on the return
  else
    mixer_->SetPaused(ch, false);
}

bool SdlAudioBackend::IsPlaying(SourceId source) const {
  auto it = sources_.find(source);
  if (it == sources_.end()) return false;
  Locked lock(device_);
  int ch = ClipChannel(it->second);
  return ch >= 0 && (!mixer_->Paused(ch) || channels_[ch].held);
}

double SdlAudioBackend::ClipTime(SourceId source) const {
  auto it = sources_.find(source);
  if (it == sources_.end()) return 0.0;
  Locked lock(device_);
  return ClipChannel(it->second) < 0 ? 0.0 : it->second.clipTime;
}

void SdlAudioBackend::PlayOneShot(SourceId source, AudioClipPtr clip, float scale) {
  if (!clip || !sources_.count(source) || outputPaused_) return;
  const MixerSound* sound = SoundFor(clip);
  if (!sound) return;
  Locked lock(device_);
  Start(*sound, false, source, false, scale);
}

void SdlAudioBackend::SetVolume(SourceId source, float volume) {
  auto it = sources_.find(source);
  if (it == sources_.end()) return;
  it->second.volume = volume;
  Locked lock(device_);
  for (int i = 0; i < channelCount(); ++i)
    if (channels_[i].source == source && mixer_->Sounding(i))
      mixer_->SetGain(i, Gain(volume * channels_[i].scale));
}

void SdlAudioBackend::Update(double seconds) {
  std::vector<uint64_t> unused;
  {
    Locked lock(device_);
    // The clip's position is kept from frame time, so it moves with what the player sees.
    for (auto& [id, s] : sources_) {
      int ch = ClipChannel(s);
      if (ch < 0 || mixer_->Paused(ch) || !(seconds > 0)) continue;
      s.clipTime += seconds;
      if (s.loop && s.clipLength > 0) s.clipTime = std::fmod(s.clipTime, s.clipLength);
    }
    // Clips nobody else holds any more are freed once no channel plays them.
    for (const auto& [id, s] : sounds_)
      if (s.clip.use_count() == 1 && !mixer_->Plays(s.sound.samples)) unused.push_back(id);
  }
  // Outside the lock: freeing a clip's samples should not hold up the device.
  for (uint64_t id : unused) sounds_.erase(id);
}

void SdlAudioBackend::SetOutputPaused(bool paused) {
  if (paused == outputPaused_) return;
  outputPaused_ = paused;
  Locked lock(device_);
  for (int i = 0; i < channelCount(); ++i) {
    Channel& c = channels_[i];
    if (paused && mixer_->Sounding(i) && !mixer_->Paused(i)) {
      mixer_->SetPaused(i, true);
      c.held = true;
    } else if (!paused && c.held) {
      c.held = false;
      if (mixer_->Sounding(i)) mixer_->SetPaused(i, false);
    }
  }
}

int SdlAudioBackend::ClipChannelVolume(SourceId source) const {
  auto it = sources_.find(source);
  if (it == sources_.end()) return -1;
  Locked lock(device_);
  int ch = ClipChannel(it->second);
  return ch < 0 ? -1 : static_cast<int>(std::lround(mixer_->Gain(ch) * 128));
}

int SdlAudioBackend::OneShotsPlaying(SourceId source) const {
  Locked lock(device_);
  int n = 0;
  for (int i = 0; i < channelCount(); ++i)
    if (channels_[i].source == source && !channels_[i].isClip && mixer_->Sounding(i)) ++n;
  return n;
}

std::unique_ptr<IAudioBackend> MakeAudioBackend(bool headless) {
  if (headless) return std::make_unique<NullAudioBackend>();
  std::string why;
  if (auto sdl = SdlAudioBackend::Open(&why)) return sdl;
  Log::Warning("audio: no audio device (" + why + "): this run is silent");
  return std::make_unique<NullAudioBackend>();
}

}  // namespace fc
