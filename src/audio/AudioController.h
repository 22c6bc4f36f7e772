// Music and sound effects through one audio source, following the music and sound switches of
// the settings record and muted while a full-screen ad is on screen. One instance, kept across
// scene changes; callers check Instance() for presence: runs without it (a fight driven alone,
// tests) are silent.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "src/util/BaseController.h"

namespace fc {
class AudioSource;
}

namespace game {

class AudioController : public BaseController {
 public:
  static AudioController* Instance() { return Context().AudioController.Get(); }
  // A root object "AudioController" with its audio source and the controller, kept across
  // scene loads.
  static AudioController* CreatePersistent();

  // Clips loaded so far, by resource path.
  std::map<std::string, fc::AudioClipPtr> AudioClips;
  // Names of looping effects that should go on; a name started twice is in it twice.
  std::vector<std::string> SoundEffectLoop;

  // Makes `audioName` the music: the source's looping clip, playing if the music switch is on.
  void PlayLoop(const std::string& audioName);
  // An effect by resource path ("Audios/Merge") at a volume; "Audios/Click" follows the click
  // window (heard _timeWaitClickButton late, dropped when another effect is near it).
  virtual void PlayOneShot(const std::string& audioName, float volume);
  // A given clip as an effect (unit attacks, projectile impacts).
  void PlayOneShot(const fc::AudioClipPtr& clip, float volume);
  // Repeats `audioName` back to back while the name is in SoundEffectLoop.
  void PlayLoopSoundEffect(const std::string& audioName, float volume);
  // Removes one occurrence of `audioName`; its loop ends after the repetition that is playing.
  void StopLoopSoundEffect(const std::string& audioName);
  // Source volume to 0 / back to the volume it had before the first frame (full-screen ads).
  void TurnOff();
  void TurnOn();
  // Whether the clip is cached, or can be loaded from the resources (then it is cached).
  bool CheckClipExist(const std::string& audioName);
  // Follows the music switch after every change of a setting.
  void OnSettingChangeCallback();

  bool IsMusicPlaying() const { return _isPlaying; }
  // The source's volume now: 0 while a full-screen ad mutes it.
  float Volume();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  fc::AudioSource* Source();
  void RecordDefaultVolume();
  void PlayEffect(const fc::AudioClipPtr& clip, float volume);
  fc::Routine DelayedClick(fc::AudioClipPtr clip);
  fc::Routine ClearOtherSound();
  fc::Routine LoopEffect(std::string audioName, fc::AudioClipPtr clip, float volume);
  static bool SoundOn();
  static bool MusicOn();

  fc::Ref<fc::AudioSource> _audioSource;
  float _defaultVolume = 1.f;
  bool _defaultVolumeRecorded = false;
  bool _isPlaying = false;
  bool _haveOtherSoundPlay = false;
  float _timeWaitClickButton = 0.07f;
  fc::RoutineHandle _pendingClick;
  fc::RoutineHandle _pendingClear;
  int _clickListener = 0;                  // on the event system's control clicks
  std::set<std::string> _reportedMissing;  // names whose absence was logged once
};

}  // namespace game
