/*
 * Imitates playback without a device: clips and one-shots advance only when Update is called, and
 * each accepted start is added to a history. Clips live in their source's entry, one per source,
 * while one-shots are separate voices that remember their source and scale. Calls with an unknown
 * source id do nothing, or return a neutral value.
 */
#include "engine/audio/null/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace fc {

IAudioBackend::SourceId NullAudioBackend::CreateSource() {
  // Ids count up from 1 and are not reused, so an old id cannot reach a newer source.
  SourceId id = next_++;
  sources_[id] = Source{};
  return id;
}

void NullAudioBackend::DestroySource(SourceId source) {
  sources_.erase(source);
  std::erase_if(voices_, [&](const Voice& v) { return v.source == source; });
}

const NullAudioBackend::Source* NullAudioBackend::Find(SourceId source) const {
  auto it = sources_.find(source);
  return it == sources_.end() ? nullptr : &it->second;
}

void NullAudioBackend::Play(SourceId source, AudioClipPtr clip, bool loop) {
  auto it = sources_.find(source);
  if (it == sources_.end() || !clip) return;
  Source& s = it->second;
  s.clip = std::move(clip);
  s.loop = loop;
  s.playing = true;
  s.paused = false;
  s.time = 0;
  // Records the volume at the moment of the start; later volume changes do not touch the history.
  played_.push_back({source, s.clip->name(), s.volume, false, loop});
}

void NullAudioBackend::Stop(SourceId source) {
  auto it = sources_.find(source);
  if (it == sources_.end()) return;
  // The clip stays attached, so ClipName still reports it after a stop, and one-shots keep
  // running.
  it->second.playing = false;
  it->second.paused = false;
  it->second.time = 0;
}

void NullAudioBackend::Pause(SourceId source) {
  auto it = sources_.find(source);
  // Pausing a source that is not playing has no effect, so no pause is left over for later.
  if (it != sources_.end() && it->second.playing) it->second.paused = true;
}

void NullAudioBackend::Resume(SourceId source) {
  auto it = sources_.find(source);
  if (it != sources_.end()) it->second.paused = false;
}

bool NullAudioBackend::IsPlaying(SourceId source) const {
  const Source* s = Find(source);
  return s && s->playing && !s->paused;
}

double NullAudioBackend::ClipTime(SourceId source) const {
  const Source* s = Find(source);
  return s && s->playing ? s->time : 0.0;
}

void NullAudioBackend::PlayOneShot(SourceId source, AudioClipPtr clip, float scale) {
  const Source* s = Find(source);
  // While output is paused a one-shot is dropped and not recorded, whereas Play is still accepted
  // and its clip waits at time 0.
  if (!s || !clip || outputPaused_) return;
  float volume = std::clamp(s->volume * scale, 0.f, 1.f);
  // The voice keeps the unclamped scale so that SetVolume can recompute from it: volume 0.5 at
  // scale 3 is clamped to 1, and lowering the source to 0.2 then gives 0.6.
  voices_.push_back({source, clip->name(), scale, volume, clip->length()});
  played_.push_back({source, clip->name(), volume, true, false});
}

void NullAudioBackend::SetVolume(SourceId source, float volume) {
  auto it = sources_.find(source);
  if (it == sources_.end()) return;
  it->second.volume = volume;
  for (Voice& v : voices_)
    if (v.source == source) v.volume = std::clamp(volume * v.scale, 0.f, 1.f);
}

void NullAudioBackend::Update(double seconds) {
  // Written as a negation so that NaN is turned away along with zero and negative steps.
  if (!(seconds > 0) || outputPaused_) return;
  for (auto& [id, s] : sources_) {
    if (!s.playing || s.paused || !s.clip) continue;
    s.time += seconds;
    double length = s.clip->length();
    if (s.time < length) continue;
    if (s.loop && length > 0) {
      // Keeps the overshoot so that loops do not drift: a 2 second clip at 1.5 stepped by 1
      // reaches 2.5 and goes on from 0.5. A looping clip of zero length takes the other branch, as
      // fmod by 0 gives NaN.
      s.time = std::fmod(s.time, length);
    } else {
      s.playing = false;
      s.time = 0;
    }
  }
  // Voices run down whether or not their source's clip is paused or stopped.
  for (Voice& v : voices_) v.remaining -= seconds;
  std::erase_if(voices_, [](const Voice& v) { return v.remaining <= 0; });
}

int NullAudioBackend::PlayCount(const std::string& clip) const {
  return static_cast<int>(std::count_if(played_.begin(), played_.end(),
                                        [&](const Played& p) { return p.clip == clip; }));
}

float NullAudioBackend::Volume(SourceId source) const {
  const Source* s = Find(source);
  return s ? s->volume : -1.f;
}

std::string NullAudioBackend::ClipName(SourceId source) const {
  const Source* s = Find(source);
  return s && s->clip ? s->clip->name() : std::string();
}

bool NullAudioBackend::Loops(SourceId source) const {
  const Source* s = Find(source);
  return s && s->loop;
}

}  // namespace fc
