#include "src/audio/AudioController.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/EventSystem.h"
#include "src/art/audio/SoundLibrary.h"
#include "src/player/DataManager.h"

namespace game {

namespace {
constexpr const char* kClick = "Audios/Click";
}  // namespace

AudioController* AudioController::CreatePersistent() {
  fc::GameObject* object = fc::GameObject::Create("AudioController");
  if (!object) return nullptr;
  object->AddComponent<fc::AudioSource>();
  auto* controller = object->AddComponent<AudioController>();
  fc::GameObject::DontDestroyOnLoad(object);
  return controller;
}

void AudioController::Awake() {
  if (!Context().AudioController) Context().AudioController = this;
  // The game's sounds are made by the synthesizer the first time a name is loaded. Registering
  // here keeps the controller working wherever it is built; clips added to the resources under
  // a path still come first.
  synth::RegisterSounds(Context().artCache);
}

void AudioController::Start() {
  RecordDefaultVolume();
  // No listener is ever removed from the list, and this controller may go (a test world, the
  // quit sequence): the listener holds a reference that reads empty then.
  fc::Ref<AudioController> self(this);
  DataManager::Instance().OnSettingChangeCallback.push_back([self] {
    if (AudioController* c = self.Get()) c->OnSettingChangeCallback();
  });
  // Every button and toggle that acts on a tap clicks; the click window drops it where the
  // control's own action plays a sound (a purchase, a collect).
  if (fc::EventSystem* events = fc::EventSystem::current())
    _clickListener = events->onControlClicked.AddListener([self] {
      if (AudioController* c = self.Get()) c->PlayOneShot(kClick, 1.f);
    });
}

void AudioController::OnDestroy() {
  if (Context().AudioController == this) Context().AudioController = nullptr;
  if (fc::EventSystem* events = fc::EventSystem::current())
    events->onControlClicked.RemoveListener(_clickListener);
  BaseController::OnDestroy();
}

fc::AudioSource* AudioController::Source() {
  if (!_audioSource) {
    fc::AudioSource* found = gameObject()->GetComponent<fc::AudioSource>();
    // A controller placed without its source still plays: it brings its own.
    _audioSource = found ? found : gameObject()->AddComponent<fc::AudioSource>();
  }
  return _audioSource.Get();
}

void AudioController::RecordDefaultVolume() {
  // Recorded once: at the first frame, or earlier when an ad mutes the sound before it, so that
  // TurnOn never restores the ad's silence as the normal volume.
  if (_defaultVolumeRecorded) return;
  _defaultVolumeRecorded = true;
  _defaultVolume = Source()->volume();
}

bool AudioController::SoundOn() { return DataManager::Instance().SettingData->Sound(); }
bool AudioController::MusicOn() { return DataManager::Instance().SettingData->Music(); }

bool AudioController::CheckClipExist(const std::string& audioName) {
  if (AudioClips.count(audioName)) return true;
  std::shared_ptr<fc::AudioClip> clip = fc::Resources::Load<fc::AudioClip>(audioName);
  if (!clip) {
    if (_reportedMissing.insert(audioName).second)
      fc::Log::Warning("[Audio] no clip named \"" + audioName + "\": it plays nothing");
    return false;
  }
  AudioClips[audioName] = clip;
  return true;
}

// ---- music ----

void AudioController::PlayLoop(const std::string& audioName) {
  if (!CheckClipExist(audioName)) return;
  fc::AudioSource* source = Source();
  source->clip = AudioClips[audioName];
  source->loop = true;
  if (MusicOn()) {
    _isPlaying = true;
    source->Play();
  }
}

void AudioController::OnSettingChangeCallback() {
  fc::AudioSource* source = Source();
  if (!source->clip) return;
  bool music = MusicOn();
  if (_isPlaying) {
    if (!music) source->Stop();
  } else if (music) {
    source->Play();
  }
  _isPlaying = music;
}

// ---- effects ----

void AudioController::PlayOneShot(const std::string& audioName, float volume) {
  // Loaded into the cache first in any case, so the switch does not decide what is cached.
  if (!CheckClipExist(audioName) || !SoundOn()) return;
  const fc::AudioClipPtr& clip = AudioClips[audioName];
  if (audioName == kClick) {
    if (_haveOtherSoundPlay) return;
    StopRoutine(_pendingClick);
    _pendingClick = StartRoutine(DelayedClick(clip));
    return;
  }
  PlayEffect(clip, volume);
}

void AudioController::PlayOneShot(const fc::AudioClipPtr& clip, float volume) {
  if (!clip || !SoundOn()) return;
  PlayEffect(clip, volume);
}

void AudioController::PlayEffect(const fc::AudioClipPtr& clip, float volume) {
  _haveOtherSoundPlay = true;
  Source()->PlayOneShot(clip, volume);
  StopRoutine(_pendingClear);
  _pendingClear = StartRoutine(ClearOtherSound());
}

// The click window and the loops wait in real time: sound is heard in real time, and a popup
// that stops game time (time scale 0) must not hold a click back or keep clicks dropped.
fc::Routine AudioController::DelayedClick(fc::AudioClipPtr clip) {
  _haveOtherSoundPlay = false;
  co_await fc::RealSeconds(_timeWaitClickButton);
  _pendingClick = {};
  if (!_haveOtherSoundPlay) Source()->PlayOneShot(clip, 1.f);
}

fc::Routine AudioController::ClearOtherSound() {
  co_await fc::RealSeconds(_timeWaitClickButton);
  _pendingClear = {};
  _haveOtherSoundPlay = false;
}

// ---- looping effects ----

void AudioController::PlayLoopSoundEffect(const std::string& audioName, float volume) {
  if (!CheckClipExist(audioName) || !SoundOn()) return;
  SoundEffectLoop.push_back(audioName);
  StartRoutine(LoopEffect(audioName, AudioClips[audioName], volume));
}

void AudioController::StopLoopSoundEffect(const std::string& audioName) {
  auto it = std::find(SoundEffectLoop.begin(), SoundEffectLoop.end(), audioName);
  if (it != SoundEffectLoop.end()) SoundEffectLoop.erase(it);
}

fc::Routine AudioController::LoopEffect(std::string audioName, fc::AudioClipPtr clip,
                                        float volume) {
  // An empty clip still waits a frame between repetitions, never spinning within one.
  const double period = std::max(clip->length(), 1.0 / 60.0);
  while (std::find(SoundEffectLoop.begin(), SoundEffectLoop.end(), audioName) !=
         SoundEffectLoop.end()) {
    Source()->PlayOneShot(clip, volume);
    co_await fc::RealSeconds(period);
  }
}

// ---- ads ----

void AudioController::TurnOff() {
  RecordDefaultVolume();
  Source()->SetVolume(0.f);
}

void AudioController::TurnOn() { Source()->SetVolume(_defaultVolume); }

float AudioController::Volume() { return Source()->volume(); }

}  // namespace game
