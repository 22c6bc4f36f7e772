/*
 * Drives the in-game HUD that stays across level scenes. Awake registers it with the main
 * controller and pays the first-open gems; Start wires the buttons and opens the banner area.
 * After that the level flow and the battle switch it between states through the SetUI methods, and
 * _state lets the delayed start animation notice that it has been overtaken. The remaining methods
 * pass ad, replay and gem requests on to the controllers, doing without any that are absent.
 */
#include "src/battle/UIGameController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/ads/AdController.h"
#include "src/ads/ButtonAd.h"
#include "src/audio/AudioController.h"
#include "src/audio/PopupDebug.h"
#include "src/audio/PopupSetting.h"
#include "src/audio/PopupUpdateNewVersion.h"
#include "src/battle/FlowAnalytics.h"
#include "src/battle/GameController.h"
#include "src/battle/LevelSceneManager.h"
#include "src/battle/hud/GemBox.h"
#include "src/battle/hud/LevelProgress.h"
#include "src/data/CONST.h"
#include "src/data/ConfigGame.h"
#include "src/data/GameConfig.h"
#include "src/player/DataManager.h"
#include "src/rewards/PopupCollection.h"
#include "src/rewards/PopupGacha.h"
#include "src/services/AnalyticController.h"
#include "src/services/ISCONST.h"
#include "src/shell/MainController.h"
#include "src/shell/PopupController.h"
#include "src/tutorial/Tutorial.h"

namespace game {

namespace {

void SetShown(const fc::Ref<fc::Button>& b, bool shown) {
  if (b) b->gameObject()->SetActive(shown);
}

PopupController* Popups() {
  auto* main = BaseController::MainController();
  return main ? main->Popup.Get() : nullptr;
}

// Takes a pointer to the member rather than the popup itself, so the popup is looked up at the
// moment of the click. A missing main controller or popup makes the click do nothing.
template <class P>
void OpenPopup(fc::Ref<P> PopupController::*field) {
  auto* popups = Popups();
  if (popups && popups->*field) (popups->*field)->Show();
}

// Shown at kPopInScale of its size, then back to full size with a bounce.
void PopIn(const fc::Ref<fc::Button>& b) {
  if (!b) return;
  fc::GameObject* g = b->gameObject();
  g->SetActive(true);
  // A button may be popped in again before its last bounce ends; the old tween would otherwise
  // fight over the scale set next.
  fc::KillTweensOf(g);
  g->transform().SetLocalScale(
      fc::Vec3(UIGameController::kPopInScale, UIGameController::kPopInScale, 1.f));
  fc::Scale(g, fc::Vec3(1.f), UIGameController::kPopInTime)->SetEase(fc::Ease::OutBounce);
}

}  // namespace

void UIGameController::Awake() {
  if (auto* main = MainController()) {
    main->UIGame = this;
    // The gift replaces the balance: a first open starts from exactly this amount.
    const int64_t gift = GameConfig::Instance().gemGiftFirstOpen;
    // The earning is logged only when the gift was really paid on this run.
    if (DataManager::Instance().PayFirstOpenGem(gift))
      FlowAnalytics::LogEconomyEarn("Init", "Gem", gift);
  }
  _camera = fc::Camera::main();
  _levelWhenStart = DataManager::Instance().UserData->CurrentLevel();
}

void UIGameController::Start() {
  if (!gameObject()->parent()) fc::GameObject::DontDestroyOnLoad(gameObject());
  UserData& user = *DataManager::Instance().UserData;
  user.SetIsFirstTimePlaying(false);
  if (GemBox) {
    GemBox->UpdateGemText();
  }

  // The listeners test this reference before using the HUD, so a click that comes after it is gone
  // does nothing.
  fc::Ref<UIGameController> self(this);
  if (BtnSetting)
    BtnSetting->onClick.AddListener([self] {
      if (!self) return;
      if (ISCONST::Get().RemoteConfig.ShowInterWhenClickButton)
        self->ShowInterAds("ClickBtnSetting");
      OpenPopup(&PopupController::PopupSetting);
    });
  if (BtnCollection)
    BtnCollection->onClick.AddListener([self] {
      if (!self) return;
      if (ISCONST::Get().RemoteConfig.ShowInterWhenClickButton)
        self->ShowInterAds("ClickBtnCollection");
      OpenPopup(&PopupController::PopupCollection);
    });
  if (BtnGacha) BtnGacha->onClick.AddListener([] { OpenPopup(&PopupController::PopupGacha); });
  if (BtnDebug) BtnDebug->onClick.AddListener([] { OpenPopup(&PopupController::PopupDebug); });

  if (levelProgress) levelProgress->Init();
  // Runs before the update request is started, so it cannot hide that popup.
  if (auto* popups = Popups()) popups->HideAll();
  if (ConfigGame::Get().LastestVersionCode > CONST::VERSION_CODE) StartRoutine(ShowUpdateRequest());
  SetShown(BtnDebug,
           ISCONST::Get().Debugging.EnableDebug && ISCONST::Get().Debugging.EnableButtonDebug);
  // The HUD has no cross-promotion strip to set up (the victory popup holds the game's only
  // one); the bottom banner's panel is shown and the banner asked for.
  if (PanelBannerAd) PanelBannerAd->SetActive(true);
  StartRoutine(RequestBanner());
  if (auto* audio = AudioController::Instance()) audio->PlayLoop("Audios/Bg");
}

fc::Routine UIGameController::RequestBanner() {
  co_await fc::EndOfFrame();
  // The bottom banner of the loaded game scene is the ad controller's to show.
  auto* main = MainController();
  if (main && main->AdController) main->AdController->LoadBannerBotWhenLoadSceneGameDone();
}

fc::Routine UIGameController::ShowUpdateRequest() {
  // The level flow starts with the HUD and loads the first level at the end of this frame, and
  // every level load hides the popups: the request opens once that load is done, or it would
  // never be seen.
  co_await fc::EndOfFrame();
  co_await fc::NextFrame();
  OpenPopup(&PopupController::PopupUpdateNewVersion);
}

void UIGameController::Update() {
  // The first interstitial and rewarded ad are requested once per HUD. The flag is set only after
  // the ad controller reports itself initialized, so until then each frame tries again.
  if (_isLoadRewardFirstTime) return;
  auto* main = MainController();
  if (!main || !main->AdController || !main->AdController->IsInitialized()) return;
  main->AdController->LoadInterstitial();
  main->AdController->LoadRewardAds();
  _isLoadRewardFirstTime = true;
}

// The gem box and the level title are not touched, so they stay visible during the fight.
void UIGameController::HideLevelElements() {
  SetShown(BtnSetting, false);
  SetShown(BtnHint, false);
  SetShown(BtnCollection, false);
  if (levelProgress) levelProgress->gameObject()->SetActive(false);
}

void UIGameController::SetUIOnPlaying() {
  _state = HudState::Start;
  // Two level starts in quick succession would otherwise leave two routines running, each hiding
  // and popping in the same buttons.
  if (_startEffect) StopRoutine(_startEffect);
  _startEffect = StartRoutine(StartEffect());
  SetLevelTitle(DataManager::Instance().UserData->CurrentLevel());
}

fc::Routine UIGameController::StartEffect() {
  co_await fc::EndOfFrame();
  // The buttons are hidden for the length of the delay and then popped in, so a new level does not
  // start with them already in place.
  SetShown(BtnSetting, false);
  SetShown(BtnHint, false);
  SetShown(BtnCollection, false);
  SetShown(BtnGacha, false);
  co_await fc::Seconds(kStartEffectDelay);
  // SetUIOnFight does not stop this routine, it only changes the state. Without this test,
  // pressing Fight during the delay would bring the buttons back over the battle.
  if (_state != HudState::Start) co_return;  // the fight (or the end) came first
  PopIn(BtnSetting);
  PopIn(BtnCollection);
  const UserData& user = *DataManager::Instance().UserData;
  // The setting counts levels from 1 and CurrentLevel from 0: a value of 5 shows the button from
  // index 4.
  if (user.CurrentLevel() >= GameConfig::Instance().levelStartShowGacha - 1) {
    auto* main = MainController();
    const bool freeCell = main && main->Game && main->Game->AvailableSlot() > 0;
    // The tutorial needs a free gacha not yet received, an open board cell and a tutorial object.
    // When one is lacking, the button still appears, just without guidance.
    if (!DataManager::Instance().SaveGameData->receiveFreeGacha && freeCell && gachaTutorial) {
      fc::Ref<Tutorial> tutorial = gachaTutorial;
      Invoke(
          [tutorial] {
            // The tutorial may have been destroyed while the delay ran, so the reference is tested
            // again.
            if (!tutorial) return;
            tutorial->gameObject()->SetActive(true);
            tutorial->Run();
          },
          kGachaTutorialDelay, true);
    }
    PopIn(BtnGacha);
  }
  if (levelProgress) {
    levelProgress->UpdateProgress();
    levelProgress->gameObject()->SetActive(true);
  }
  if (GemBox) GemBox->gameObject()->SetActive(true);
  if (LevelTitle) LevelTitle->gameObject()->SetActive(true);
}

void UIGameController::SetUIOnFight() {
  _state = HudState::Fight;
  HideLevelElements();
}

void UIGameController::SetUIComingSoon() {
  _state = HudState::ComingSoon;
  HideLevelElements();
}

void UIGameController::SetUIOnWin() {
  _state = HudState::Win;
  // The level is reported counting from 1, so index 4 is sent as 5.
  FlowAnalytics::LogEvent(
      "gameplay_next", "level_name",
      static_cast<int64_t>(DataManager::Instance().UserData->CurrentLevel() + 1));
  HideLevelElements();
}

void UIGameController::SetLevelTitle(int32_t levelVal) {
  // The index counts from 0, so 0 reads "Level 1".
  if (LevelTitle) LevelTitle->text = "Level " + std::to_string(levelVal + 1);
}

void UIGameController::SetLevelBoss() {
  if (LevelTitle) LevelTitle->text = "LEVEL BOSS";
}

void UIGameController::UpdateGemBox() {
  if (GemBox) GemBox->UpdateGem(DataManager::Instance().UserData->Gem(), kGemTweenDuration);
}

void UIGameController::ShowInterAds(const std::string& posName) {
  auto* main = MainController();
  if (!main) return;
  // Set before the ad is requested, so that the position name is in place by the time the ad
  // reports anything.
  if (main->AnalyticController) main->AnalyticController->AdInterPositionName = posName;
  if (main->AdController) main->AdController->ShowFullAdsWithMinDelay(nullptr);
}

void UIGameController::ShowInterAdnLoadNextLevel() {
  auto* main = MainController();
  // No callback is passed: the level load below does not wait for the ad and happens whether or
  // not one is shown.
  if (main && main->AdController) main->AdController->ShowFullAdsWithMinDelay(nullptr);
  if (main && main->LevelSceneManager) main->LevelSceneManager->LoadNextLevel();
}

void UIGameController::HandleReplay() {
  auto* main = MainController();
  UserData& user = *DataManager::Instance().UserData;
  user.SetCurrentLevel(user.CurrentLevel());
  // LoadNextLevel starts the flow's current index without advancing it, so the same level is
  // played again.
  if (main && main->LevelSceneManager) main->LevelSceneManager->LoadNextLevel();
}

void UIGameController::StartLoadingWatchRewardAd() {
  fc::Log::Info("Start loadding watch reward ad");
  if (buttonAdsTrigger) buttonAdsTrigger->SetLoading();
}

void UIGameController::StopLoadingWatchRewardAd() {
  if (buttonAdsTrigger) buttonAdsTrigger->SetLoadDone();
}

void UIGameController::SetSizeBannerAd(float height) {
  if (!PanelBannerAd) return;
  PanelBannerAd->SetActive(true);
  auto* rect = fc::RectTransform::Of(PanelBannerAd.Get());
  if (!rect) return;
  auto* canvas = rect->canvas();
  // A missing canvas or a scale of 0 falls back to 1, which keeps the division below valid.
  const float scale = canvas && canvas->scaleFactor() > 0.f ? canvas->scaleFactor() : 1.f;
  // The bottom safe inset, in pixels (0 on the desktop unless --safe-area sets one).
  const float safeAreaY = fc::Screen::safeInsetBottom();
  // The inset and banner height are in pixels and the panel is in canvas units, hence the
  // division; the 10 is added in canvas units. An inset of 40, a height of 100 and a scale of 2
  // give 140 / 2 + 10 = 80.
  rect->SetSizeWithCurrentAnchors(fc::RectTransform::Axis::Vertical,
                                  (safeAreaY + height) / scale + 10.f);
  // Read after the resize, so the vertical offsets carry the new height. Only the horizontal ones
  // are zeroed, which puts the panel's sides on its anchors.
  fc::Vec2 min = rect->offsetMin();
  fc::Vec2 max = rect->offsetMax();
  rect->SetOffsetMin({0.f, min.y});
  rect->SetOffsetMax({0.f, max.y});
}

}  // namespace game
