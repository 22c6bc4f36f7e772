/*
 * Starts the game's services and carries the rules that span them. Awake fixes the logical screen
 * size and collects the child controllers; Start then counts the session, reports save trouble and
 * launches InitPlugin, a routine that waits for the app-services check before it starts ads,
 * messaging and the first-open gift. Update must keep running, since it pumps the answers that
 * routine waits for. Callbacks given to services hold a Ref to this object and test it first,
 * because an answer may come after the controller is gone. Gem changes and saving are passed on to
 * DataManager.
 */
#include "src/shell/MainController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <limits>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Reachability.h"
#include "platform/os/AppIdentity.h"
#include "platform/os/DisplaySettings.h"
#include "platform/os/UrlOpener.h"
#include "platform/services/AppServices.h"
#include "platform/services/PushMessaging.h"
#include "src/ads/AdController.h"
#include "src/ads/AppOpenAdManager.h"
#include "src/data/CONST.h"
#include "src/data/ConfigGame.h"
#include "src/data/GameInfo.h"
#include "src/player/DataManager.h"
#include "src/services/AnalyticController.h"
#include "src/services/AppsFlyerAnalysticController.h"
#include "src/services/ISCONST.h"
#include "src/services/RemoteConfigController.h"
#include "src/shell/PopupAlert.h"
#include "src/shell/PopupController.h"
#include "src/shell/PopupLoading.h"
#include "src/shell/ShellServices.h"
#include "src/shell/ShellSettings.h"
#include "src/shell/UIGameController.h"

namespace game {

namespace {

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// Works byte by byte, so a multi-byte character becomes several escapes and a space becomes %20.
// The unsigned type matters: isalnum is undefined for negative values.
std::string PercentEncode(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
      out += static_cast<char>(c);
    else
      out += fmt::format("%{:02X}", c);
  }
  return out;
}

}  // namespace

// A screen without a size gets the reference canvas height, which also avoids dividing by zero.
// Otherwise the height keeps the screen's proportions: 1170 × 2532 gives 2532 * 1080 / 1170 =
// 2337. The product is computed in 64 bits so that it cannot overflow before the division.
int32_t MainController::ScaledScreenHeight(int width, int height) {
  if (width <= 0 || height <= 0) return CONST::CANVAS_HEIGHT;
  return static_cast<int32_t>(static_cast<int64_t>(height) * CONST::CANVAS_WIDTH / width);
}

MainController::MainController() { Context().MainController = this; }

void MainController::Awake() {
  CONST::Screen().SCREEN_WIDTH = CONST::CANVAS_WIDTH;
  if (fc::Screen::width() <= 0 || fc::Screen::height() <= 0)
    fc::Log::Warning("MainController: the screen reports no size; using the reference canvas");
  CONST::Screen().SCREEN_HEIGHT = ScaledScreenHeight(fc::Screen::width(), fc::Screen::height());
  fc::Log::Info(fmt::format("{}x{}", CONST::Screen().SCREEN_WIDTH, CONST::Screen().SCREEN_HEIGHT));

  fc::GameObject* self = gameObject();
  AdController = self->GetComponentInChildren<game::AdController>(true);
  AnalyticController = self->GetComponentInChildren<game::AnalyticController>(true);
  AppsFlyerAnalysticController =
      self->GetComponentInChildren<game::AppsFlyerAnalysticController>(true);
  RemoteConfigController = self->GetComponentInChildren<game::RemoteConfigController>(true);
  Popup = self->GetComponentInChildren<PopupController>(true);
}

void MainController::Start() {
  fc::platform::DisplaySettings::vSyncCount = 0;
  fc::platform::DisplaySettings::targetFrameRate = 60;
  fc::platform::DisplaySettings::neverSleep = true;
  AppOpenAdManager::Instance().iOSAppPauseOnBackground = true;
  fc::Input::SetMultiTouchEnabled(false);

  TimeStart = fc::Clock::Now();
  if (!gameObject()->parent()) fc::GameObject::DontDestroyOnLoad(gameObject());
  if (DebugLogPanel)
    DebugLogPanel->SetActive(ISCONST::Get().Debugging.EnableDebug &&
                             ISCONST::Get().Debugging.EnableDebugLog);
  fc::Log::Info("Bundle ID: " + fc::platform::ApplicationIdentifier());
  CalculateUserActive();
  WatchSaving();
  StartRoutine(InitPlugin());
}

void MainController::WatchSaving() {
  DataManager& data = DataManager::Instance();
  // One message at start: what was damaged and kept, and whether saving works at all.
  std::string notice = data.TakeDamageNotice();
  // The space is added only when a damage notice comes first, so both messages share one alert.
  if (data.SavingFails())
    notice += (notice.empty() ? "" : " ") + std::string(PopupAlert::kCannotSave);
  if (!notice.empty()) ShowAlert(notice);
  fc::Ref<MainController> self(this);
  data.OnSaveStateChanged.push_back([self](bool saving) {
    if (self) self->ShowAlert(saving ? PopupAlert::kSavingAgain : PopupAlert::kCannotSave);
  });
}

// The log gets the message even when there is no popup to show it.
void MainController::ShowAlert(const std::string& message) {
  fc::Log::Warning("Alert: " + message);
  if (Popup && Popup->PopupAlert) Popup->PopupAlert->Show(message);
}

void MainController::Update() {
  // The kit's and the messaging service's answers are handed over here, on the main thread.
  ShellServices services = ShellServices::Get();
  // InitPlugin's wait ends through this call: the dependency answer is delivered here and sets the
  // flag it polls.
  services.appServices->Update();
  services.messaging->Update();
}

// ---- sessions and days ----

void MainController::CalculateUserActive() {
  // Every start adds a session, but days are added only when the date has moved on. The counter
  // grows by the whole gap: last active on the 3rd and started on the 6th adds 3. A second start
  // on the same day adds none.
  SaveGameData& save = *DataManager::Instance().SaveGameData;
  fc::Log::Info(fmt::format("User Active: Session - {}, Day - {}, DateTime - {}",
                            save.UserActiveSession, save.UserActiveDay,
                            save.LastActiveDateTime.ToIsoString()));
  save.UserActiveSession += 1;
  const fc::DateTime today = fc::Clock::Today();
  // The minimum date marks a save that has never been active. Without this test the first start
  // would add the days since that date.
  const bool firstRun = save.LastActiveDateTime == fc::DateTime::MinValue();
  if (!firstRun && today > save.LastActiveDateTime) {
    const int days = static_cast<int>((today - save.LastActiveDateTime).TotalDays());
    save.UserActiveDay += days;
    GameInfo::Get().IsCampainDayChange = true;
    fc::Log::Info("TODAY: " + today.ToIsoString());
    fc::Log::Info("LAST ACTIVE: " + save.LastActiveDateTime.ToIsoString());
    fc::Log::Info(fmt::format("Different in day: {}", days));
    fc::Log::Info(fmt::format("Acitve day: {}", save.UserActiveDay));
  }
  // A first run counts as a day change although it adds no active day.
  if (firstRun) GameInfo::Get().IsCampainDayChange = true;
  save.LastActiveDateTime = today;
}

// ---- service start ----

fc::Routine MainController::InitPlugin() {
  // With messaging switched off the check is skipped and marked done, so the loop below ends at
  // once. IsFirebaseInitialized then stays false, and the routine takes the same branch as after a
  // failed check.
  if (ConfigGame::Get().EnableFCM)
    InitializeFirebaseAndStart();
  else
    IsCheckDependencyFirbaseDone = true;
  while (!IsCheckDependencyFirbaseDone) co_await fc::NextFrame();
  fc::Log::Info(std::string("==> On Firebase Initialized ") + TrueFalse(IsFirebaseInitialized));

  // While consent is pending the consent popup starts advertising instead.
  if (ConfigGame::Get().EnableAds && !DataManager::Instance().UserData->WaitAcceptGDPR() &&
      AdController)
    AdController->InitAds();

  if (IsFirebaseInitialized) {
    if (ConfigGame::Get().EnableFCM) {
      fc::Ref<game::MainController> self(this);
      ShellServices::Get().messaging->Subscribe(
          [self](const std::string& token) {
            if (self) self->OnTokenReceived(token);
          },
          [self](const fc::platform::PushMessage& message) {
            if (self) self->OnMessageReceived(message);
          });
    }
    if (AnalyticController) AnalyticController->LogEvent("loading_start");
  } else {
    // No fetch will come: loading must not wait for one.
    IsRemoteConfigFetchDone = true;
    // This is the flag LoadingController polls; left false, the loading screen would never let the
    // game scene in.
    if (RemoteConfigController) RemoteConfigController->SetFetchDone(true);
  }
  // Reached whether or not the services came up, so a new player gets the starting units in both
  // cases.
  HandleFirstOpen();
}

void MainController::InitializeFirebaseAndStart() {
  fc::Ref<game::MainController> self(this);
  ShellServices::Get().appServices->CheckAndFixDependencies(
      [self](fc::platform::DependencyStatus status) {
        if (!self) return;
        if (status == fc::platform::DependencyStatus::Available) {
          // Set before the done flag, because InitPlugin reads it as soon as its wait is over.
          self->IsFirebaseInitialized = true;
          if (self->RemoteConfigController) self->RemoteConfigController->InitializeFirebase();
        } else {
          fc::Log::Error(std::string("Could not resolve all Firebase dependencies: ") +
                         fc::platform::DependencyStatusName(status));
        }
        // Set on success and on failure alike: InitPlugin has no time limit of its own and would
        // otherwise wait forever.
        self->IsCheckDependencyFirbaseDone = true;
      });
}

void MainController::HandleFirstOpen() {
  fc::Log::Info("==> Handle First Open");
  DataManager& data = DataManager::Instance();
  // The saved flag makes later starts return here, so the gift and its event are not repeated.
  if (!data.UserData->IsFirstOpen()) return;
  // The units and the cleared flag are one action: a kill leaves both or neither.
  DataManager::Action firstOpen(data);
  auto& units = data.SaveGameData->Units;
  // Decision: a board that already holds units belongs to a player who is not new; IsFirstOpen
  // is then only the fresh value of a UserData lost to damage, and the gift would overwrite the
  // player's own units. It is skipped; the flag is cleared all the same.
  if (units.empty()) {
    units.insert_or_assign(2, UnitEntity(0, Race::Melee));
    units.insert_or_assign(4, UnitEntity(0, Race::Ranger));
  } else {
    fc::Log::Warning(fmt::format(
        "==> First open on a board that holds {} units: the starting units are not given",
        units.size()));
  }
  if (AnalyticController) AnalyticController->LogEvent("campaign_first_open");
  data.UserData->SetIsFirstOpen(false);
}

// ---- gems ----

void MainController::UpdateHud() {
  if (UIGame) UIGame->UpdateGemBox();
}

// The balance itself changes in the data manager only; these add the HUD and the log.
void MainController::AddGem(int64_t val) {
  DataManager& data = DataManager::Instance();
  data.AddGem(val);
  UpdateHud();
  fc::Log::Info(fmt::format("==> Gem: normal {} {}", val, data.UserData->Gem()));
}

// Changes the balance without refreshing the HUD, so the gem box keeps its old number until
// something else calls UpdateHud.
void MainController::AddGemSilent(int64_t val) {
  DataManager& data = DataManager::Instance();
  data.AddGem(val);
  fc::Log::Info(fmt::format("==> Gem: slient {} {}", val, data.UserData->Gem()));
}

bool MainController::SpendGem(int64_t val) {
  // DataManager decides whether the balance suffices. A refusal returns before the HUD is touched,
  // and the caller must grant nothing on false.
  if (!DataManager::Instance().SpendGem(val)) return false;
  UpdateHud();
  return true;
}

void MainController::DiffGem(int64_t val) {
  DataManager::Instance().DiffGem(val);
  UpdateHud();
}

// ---- internet ----

bool MainController::CheckInternetReachable() {
  fc::Reachability* reachability = ShellServices::Get().reachability;
  // Reachable is the default: with no reachability service the answer is true.
  bool result = true;
  if (reachability && reachability->Get() == fc::NetworkReachability::NotReachable) {
    fc::Log::Info("Error. Check internet connection!");
    result = false;
  }
  GameInfo::Get().IsLastestCheckNetworkFail = !result;
  return result;
}

void MainController::GetHtmlFromUri(const std::string& resource,
                                    std::function<void(const std::string&)> done) {
  fc::HttpClient* http = ShellServices::Get().http;
  // Here done runs before this method returns, so callers must have their state ready before the
  // call.
  if (!http) {
    // No client at all is a request that cannot be made.
    if (done) done(std::string());
    return;
  }
  fc::HttpRequest request;
  request.url = resource;
  request.timeoutSeconds = ShellSettings::Current().InternetProbeTimeoutSeconds;
  http->Send(std::move(request), [done](const fc::HttpResponse& response) {
    std::string html;
    // The upper bound is inclusive: 298 is accepted and 299 is not.
    if (response.error.empty() && response.status >= 200 && response.status <= 298) {
      // The result has the full probe length whatever the body's size: 30 characters of body are
      // followed by 50 zero characters. Even an empty body with status 200 gives a non-empty text,
      // which lets CheckInternetConnect tell it from a missing answer.
      html.assign(kProbeLength, '\0');
      std::copy_n(response.body.begin(), std::min(response.body.size(), kProbeLength),
                  html.begin());
    }
    if (done) done(html);
  });
}

void MainController::CheckInternetConnect() {
  if (_probeInFlight) return;
  // Must be set before the request: without an HTTP client the callback runs inside GetHtmlFromUri
  // and clears the flag. Set afterwards, it would stay true and block every later probe.
  _probeInFlight = true;
  // The earlier outcome is kept from before the request, because the callback overwrites the field
  // before comparing.
  const bool previousFailed = GameInfo::Get().IsLastestCheckInternetFail;
  const std::string marker = ShellSettings::Current().InternetProbeMarker;
  fc::Ref<game::MainController> self(this);
  GetHtmlFromUri(ShellSettings::Current().InternetProbeUrl,
                 [self, previousFailed, marker](const std::string& html) {
                   if (!self) return;
                   self->_probeInFlight = false;
                   PopupLoading* loading = self->Popup ? self->Popup->PopupLoading.Get() : nullptr;
                   // There are three outcomes: no usable answer, a page holding the marker, and a
                   // page without it. Only the second counts as connected; a page from some other
                   // source, such as a network's login page, falls into the third. An empty marker
                   // never matches, although find would report it at position 0.
                   if (html.empty()) {
                     fc::Log::Info("No Connection!");
                     if (loading) loading->Hide();
                     GameInfo::Get().IsLastestCheckInternetFail = true;
                   } else if (!marker.empty() && html.find(marker) != std::string::npos) {
                     fc::Log::Info("Connect Internet success!");
                     if (loading) loading->Hide();
                     GameInfo::Get().IsLastestCheckInternetFail = false;
                     // Ads are reloaded only when a failed probe is followed by a good one, not on
                     // each success.
                     if (previousFailed && self->AdController)
                       self->AdController->ReloadRewardAndInterAds();
                   } else {
                     fc::Log::Info("Not Found Connection!");
                     if (loading) loading->Hide();
                     GameInfo::Get().IsLastestCheckInternetFail = true;
                   }
                 });
}

// ---- store ----

std::string MainController::StoreUrl() const {
  const std::string& base = ShellSettings::Current().StoreDetailsUrl;
  // A base address that already has a query is extended with &, any other starts one with ?.
  const char joint = base.find('?') == std::string::npos ? '?' : '&';
  return base + joint + "id=" + PercentEncode(fc::platform::ApplicationIdentifier());
}

void MainController::OpenAppInStore() { ShellServices::Get().urlOpener->Open(StoreUrl()); }

// ---- messaging ----

void MainController::OnTokenReceived(const std::string&) {
  // The token identifies this install to the messaging service: it stays out of the log.
  fc::Log::Info("Received Registration Token");
}

void MainController::OnMessageReceived(const fc::platform::PushMessage& message) {
  // The sender's name comes from outside, so it goes through Printable before it reaches the log.
  fc::Log::Info("Received a new message from: " + fc::Printable(message.from));
}

// ---- application state ----

void MainController::OnAppInactive() {
  DataManager& data = DataManager::Instance();
  // The time is stored before SaveGame so that it is part of what this save writes.
  data.SaveGameData->LastOfflineDateTime = fc::Clock::Now();
  data.SaveGame();
}

// Pausing saves at once, without waiting for a quit that may never be reported. When both come,
// the save runs twice and the later time stands.
void MainController::OnApplicationPause(bool paused) {
  if (paused)
    OnAppInactive();
  else
    OnResume();
}

void MainController::OnApplicationQuit() { OnAppInactive(); }

}  // namespace game
