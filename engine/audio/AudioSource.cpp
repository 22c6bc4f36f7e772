/*
 * Forwards a scene object's play, stop and volume requests to the audio service's backend. The
 * first request that needs the backend binds the source: it registers with the service, creates a
 * backend source and hands over the volume. From then on system_ and id_ carry the binding, and an
 * id_ of 0 means that there is no backend source. The service calls back to release and reacquire
 * that source when backends change, or to unbind it when the service ends.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace fc {

namespace {
// Not-finite values are caught first because clamp would let NaN through. Infinity becomes 0 as
// well, not 1.
float UnitVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }
}  // namespace

// After OnDestroy has run, id_ is 0 and system_ is null, so both steps do nothing.
AudioSource::~AudioSource() {
  ReleaseBackendSource();
  if (system_) system_->Remove(this);
}

void AudioSource::OnDisable() {
  // A non-zero id_ implies a bound system_, so Backend() cannot be null here and creates nothing
  // new.
  if (id_) Backend()->Stop(id_);
}

void AudioSource::OnDestroy() {
  ReleaseBackendSource();
  if (system_) system_->Remove(this);
  system_ = nullptr;
}

IAudioBackend* AudioSource::Backend() const {
  if (!system_) {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    system_ = &engine->Get<AudioSystem>();
    system_->Add(const_cast<AudioSource*>(this));
  }
  IAudioBackend* b = &system_->backend();
  if (!id_) {
    id_ = b->CreateSource();
    // A new backend source knows nothing of a volume or mute set earlier, so both are passed on
    // before anything plays.
    PushVolume();
  }
  return b;
}

void AudioSource::PushVolume() const {
  // Muting sends 0 but leaves volume_ alone, so unmuting restores it. While unbound nothing is
  // sent; Backend() does it later.
  if (system_ && id_) system_->backend().SetVolume(id_, mute_ ? 0.f : volume_);
}

void AudioSource::Unbind() {
  // The service is going away with its backend: nothing is left to release.
  system_ = nullptr;
  id_ = 0;
}

void AudioSource::ReleaseBackendSource() {
  if (system_ && id_) system_->backend().DestroySource(id_);
  id_ = 0;
}

void AudioSource::AcquireBackendSource() {
  // Only a source that is already bound gets a new backend source; the others wait for their first
  // use.
  if (system_) Backend();
}

bool AudioSource::CanPlay(const char* what) const {
  if (isActiveAndEnabled()) return true;
  // A disabled source stays silent, as the scene says; the line tells why nothing is heard.
  Log::Warningf("AudioSource on '{}': {} on a disabled or inactive source is ignored",
                gameObject() ? gameObject()->name() : std::string("?"), what);
  return false;
}

void AudioSource::SetVolume(float value) {
  volume_ = UnitVolume(value);
  PushVolume();
}

void AudioSource::SetMute(bool value) {
  mute_ = value;
  PushVolume();
}

void AudioSource::Play() {
  // The clip is tested first, so a source without one stays silent with no warning.
  if (!clip || !CanPlay("Play")) return;
  if (IAudioBackend* b = Backend()) b->Play(id_, clip, loop);
}

void AudioSource::Stop() {
  if (id_) Backend()->Stop(id_);
}

void AudioSource::Pause() {
  if (id_) Backend()->Pause(id_);
}

void AudioSource::UnPause() {
  if (id_) Backend()->Resume(id_);
}

bool AudioSource::isPlaying() const { return id_ && system_ && system_->backend().IsPlaying(id_); }

double AudioSource::time() const { return id_ && system_ ? system_->backend().ClipTime(id_) : 0.0; }

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Warning("AudioSource: PlayOneShot was called with no clip");
    return;
  }
  if (!CanPlay("PlayOneShot")) return;
  // The scale has no upper limit here, so a one-shot may ask for more than the source's volume;
  // negative or not-finite scales become 0.
  float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.f) : 0.f;
  if (IAudioBackend* b = Backend()) b->PlayOneShot(id_, std::move(oneShot), scale);
}

}  // namespace fc
