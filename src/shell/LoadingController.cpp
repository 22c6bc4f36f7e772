/*
 * Drives the loading screen with two parts that run side by side. Update settles the advertising
 * condition, by showing an app-open ad or by running out the wait, while the LoadGameScene routine
 * moves the bar and polls all the conditions. They share only the two flags
 * _isShowOpenAdsFirstTime and _isTimeOut, and the routine alone lets the new scene take over.
 */
#include "src/shell/LoadingController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "src/ads/AppOpenAdManager.h"
#include "src/audio/PopupGDPR.h"
#include "src/data/GameInfo.h"
#include "src/player/DataManager.h"
#include "src/services/ISCONST.h"
#include "src/services/RemoteConfigController.h"
#include "src/shell/MainController.h"
#include "src/shell/SceneNames.h"

namespace game {

std::string LoadingController::FormatProgress(double percent) {
  if (!std::isfinite(percent)) percent = 0;
  const long long whole = std::llround(percent);  // halves away from zero
  std::string digits = std::to_string(whole < 0 ? -whole : whole);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where a multiple of three digits is left: 1234567 has 7 digits, so commas
    // precede indexes 1 and 4, giving 1,234,567%.
    if (i && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  // The sign comes from the rounded number, so -0.4 gives 0% and not -0%.
  return (whole < 0 ? "-" : "") + grouped + "%";
}

bool LoadingController::activationAllowed() const {
  return _operation && _operation->allowSceneActivation;
}

bool LoadingController::RemoteConfigFetched() const {
  auto* main = MainController();
  if (!main || !main->RemoteConfigController) return true;
  return main->RemoteConfigController->IsLoaded();
}

void LoadingController::Start() {
  if (sliderBar) sliderBar->gameObject()->SetActive(true);
  if (loadingText) loadingText->text = "Loading...";
  UserData& user = *DataManager::Instance().UserData;
  if (ISCONST::Get().RemoteConfig.EnableGDPR && user.WaitAcceptGDPR()) {
    if (PopupGDPR)
      PopupGDPR->Show();
    else
      fc::Log::Error("LoadingController: consent is pending but there is no consent popup");
  } else {
    user.SetWaitAcceptGDPR(false);
  }
  StartRoutine(LoadGameScene());
  GameInfo::Get().TimeLoadingStart = fc::Clock::Now();
}

void LoadingController::Update() {
  // On the first play the wait counts as over at once, and the return keeps any ad from being
  // requested here.
  if (DataManager::Instance().UserData->IsFirstTimePlaying()) {
    _isTimeOut = true;
    return;
  }
  AppOpenAdManager& openAds = AppOpenAdManager::Instance();
  if (!_isShowOpenAdsFirstTime && openAds.IsAdAvailable()) {
    openAds.ShowAdIfAvailable();
    _isShowOpenAdsFirstTime = true;
  }
  if (_tick > kOpenAdTimeout) _isTimeOut = true;
  _tick += fc::Time::deltaTime();
}

fc::Routine LoadingController::LoadGameScene() {
  _operation = fc::Engine::Current()->scenes().LoadSceneAsync(kGameScene);
  if (!_operation) co_return;  // logged by the scene manager
  // Set before the first wait of this routine, so the load is held back while the conditions are
  // still open.
  _operation->allowSceneActivation = false;
  for (;;) {
    if (_operation->isDone) co_return;
    // The held-back point counts as a full bar: progress 0.45 gives 0.5 and the label 50%,
    // progress 0.9 gives 100%.
    const float p = std::clamp(_operation->progress / kReadyProgress, 0.f, 1.f);
    if (sliderBar) fc::SliderValue(sliderBar.Get(), p, kStepSeconds);
    if (loadingText) loadingText->text = FormatProgress(p * 100.0);
    co_await fc::Seconds(kStepSeconds);
    // The conditions are read after the wait, so they are tested about every 0.1 s. Once
    // activation is allowed the loop keeps running until isDone ends it.
    if (_operation->progress >= kReadyProgress && RemoteConfigFetched() &&
        (_isShowOpenAdsFirstTime || _isTimeOut))
      _operation->allowSceneActivation = true;
    co_await fc::NextFrame();
  }
}

}  // namespace game
