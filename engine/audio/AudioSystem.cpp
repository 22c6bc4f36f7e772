/*
 * Owns the current backend, steps it in the render phase and keeps a list of the sources bound to
 * it. The list does not own them: sources add and remove themselves, and the service uses it to
 * move them to another backend or cut them loose.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/null/NullAudioBackend.h"

namespace fc {

AudioSystem::AudioSystem(Engine& engine)
    : engine_(engine), backend_(std::make_unique<NullAudioBackend>()) {
  // Sound plays in real time whatever the game's time scale, so the backend hears real seconds.
  system_ = engine_.AddSystem(Phase::Render,
                              [this] { backend_->Update(engine_.time().unscaledDeltaTime); });
}

AudioSystem::~AudioSystem() {
  // The callback captures this, so it must go before the members it uses.
  engine_.RemoveSystem(system_);
  for (AudioSource* s : sources_) s->Unbind();
}

void AudioSystem::SetBackend(std::unique_ptr<IAudioBackend> backend) {
  // Sources must let go while the old backend still exists, since their ids mean something only to
  // it. The new one is told the pause state before they acquire fresh ids.
  for (AudioSource* s : sources_) s->ReleaseBackendSource();
  backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
  backend_->SetOutputPaused(engine_.paused());
  for (AudioSource* s : sources_) s->AcquireBackendSource();
}

void AudioSystem::OnApplicationPause(bool paused) { backend_->SetOutputPaused(paused); }

void AudioSystem::Add(AudioSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
    sources_.push_back(source);
}

void AudioSystem::Remove(AudioSource* source) { std::erase(sources_, source); }

}  // namespace fc
