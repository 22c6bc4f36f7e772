// The in-game HUD that stays over every level: the gem counter, the level title, the progress
// strip and the settings, collection, gacha, hint and debug buttons. It switches them between
// the level's states (start, fight, win, coming soon), gives the first-open gem gift, starts the
// music, the banner and the first ad loads, and animates gem changes. One persistent instance,
// created with the game scene.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "src/util/BaseController.h"

namespace fc {
class Button;
class Camera;
class GameObject;
class Text;
}  // namespace fc

namespace game {

class ButtonAd;
class GemBox;
class LevelProgress;
class Tutorial;

class UIGameController : public BaseController {
 public:
  static constexpr float kGemTweenDuration = 0.5f;
  static constexpr float kStartEffectDelay = 0.5f;
  static constexpr float kPopInScale = 0.8f;
  static constexpr float kPopInTime = 0.3f;
  static constexpr float kGachaTutorialDelay = 0.5f;

  enum class HudState { None, Start, Fight, Win, ComingSoon };

  fc::Ref<fc::Button> BtnSetting;
  fc::Ref<game::GemBox> GemBox;
  fc::Ref<fc::Button> BtnCollection;
  fc::Ref<fc::Button> BtnHint;
  fc::Ref<fc::Button> BtnGacha;
  // The tutorial pointing at the gacha button, run while the free draw is unused.
  fc::Ref<Tutorial> gachaTutorial;
  fc::Ref<LevelProgress> levelProgress;
  fc::Ref<fc::Text> LevelTitle;
  fc::Ref<fc::GameObject> PanelBannerAd;
  fc::Ref<fc::Button> BtnDebug;
  // The rewarded-ad button whose loading state is shown; set by whoever asks for the ad.
  fc::Ref<ButtonAd> buttonAdsTrigger;

  virtual void SetUIOnPlaying();
  virtual void SetUIOnFight();
  virtual void SetUIComingSoon();
  virtual void SetUIOnWin();
  void SetUIOnTutorial() {}
  virtual void SetLevelTitle(int32_t levelVal);
  virtual void SetLevelBoss();
  // Brings the gem counter to UserData.Gem.
  virtual void UpdateGemBox();
  // Stores `posName` as the interstitial's position and asks the ad pacing for one.
  virtual void ShowInterAds(const std::string& posName);
  void ShowInterAdnLoadNextLevel();
  void HandleReplay();
  virtual void StartLoadingWatchRewardAd();
  virtual void StopLoadingWatchRewardAd();
  void SetSizeBannerAd(float height);

  HudState state() const { return _state; }
  bool isLoadRewardFirstTime() const { return _isLoadRewardFirstTime; }
  int32_t levelWhenStart() const { return _levelWhenStart; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void HideLevelElements();
  fc::Routine StartEffect();
  fc::Routine RequestBanner();
  fc::Routine ShowUpdateRequest();

  int32_t _levelWhenStart = 0;
  fc::Camera* _camera = nullptr;
  bool _isLoadRewardFirstTime = false;
  HudState _state = HudState::None;
  fc::RoutineHandle _startEffect;
};

}  // namespace game
