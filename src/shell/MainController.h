// The persistent main controller: the one object that lives for the whole run. It fixes the
// display settings, counts sessions and active days, starts the outside services in order,
// gives the first-open units, is the only way gems are added or spent, checks the internet, and
// saves the progress when the app goes to the background or quits. The persistent controllers
// reach each other through its fields; every caller checks for their presence, which is how a
// level scene runs without it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "src/util/BaseController.h"

namespace fc {
class GameObject;
namespace platform {
struct PushMessage;
}
}  // namespace fc

namespace game {

class GameController;
class PopupController;
class UIGameController;
class LevelSceneManager;
class RewardController;
class AdController;
class AnalyticController;
class AppsFlyerAnalysticController;
class RemoteConfigController;

class MainController : public BaseController {
 public:
  // Registers itself as the context's main controller at once, so the controllers built under it
  // find it from their own creation on.
  MainController();

  // The first 80 characters of a probed page are all that is looked at.
  static constexpr size_t kProbeLength = 80;

  // References read empty once their controller is gone, so a replaced level scene leaves no
  // dangling battle controller behind.
  fc::Ref<GameController> Game;  // set by the level scene's battle controller
  fc::Ref<PopupController> Popup;
  fc::Ref<UIGameController> UIGame;                    // set by the HUD at its creation
  fc::Ref<game::LevelSceneManager> LevelSceneManager;  // set by the level flow
  fc::Ref<game::RewardController> RewardController;    // set by the lucky-reward watcher
  fc::Ref<game::AdController> AdController;
  fc::Ref<game::AnalyticController> AnalyticController;
  fc::Ref<game::AppsFlyerAnalysticController> AppsFlyerAnalysticController;
  fc::Ref<game::RemoteConfigController> RemoteConfigController;
  fc::DateTime TimeStart;
  bool IsFirebaseInitialized = false;
  bool IsCheckDependencyFirbaseDone = false;
  bool IsRemoteConfigFetchDone = false;
  fc::Ref<fc::GameObject> DebugLogPanel;

  // --- gems: the only way they change ---
  void AddGem(int64_t val);
  void AddGemSilent(int64_t val);
  // False (logged, nothing changed) when the balance is short.
  bool SpendGem(int64_t val);
  // Subtracts, stopping at 0.
  void DiffGem(int64_t val);

  // --- internet ---
  // False (and logged) when the platform reports no network at all. Records the outcome in
  // GameInfo.IsLastestCheckNetworkFail.
  bool CheckInternetReachable();
  // Probes the web page of the settings and records the outcome in
  // GameInfo.IsLastestCheckInternetFail when the answer comes (a later frame: the probe never
  // blocks one). A probe already on its way is not doubled: its answer settles both calls.
  void CheckInternetConnect();
  // Fetches the start of `resource`: `done` gets the first 80 characters of the body (padded
  // with zero characters), or the empty text for a status outside 200..298 or no answer.
  void GetHtmlFromUri(const std::string& resource, std::function<void(const std::string&)> done);
  bool probeInFlight() const { return _probeInFlight; }

  // Opens this application's page in the app store.
  void OpenAppInStore();
  std::string StoreUrl() const;

  // --- start-up, run once ---
  void CalculateUserActive();
  void HandleFirstOpen();
  fc::Routine InitPlugin();
  void InitializeFirebaseAndStart();

  // --- messaging events ---
  void OnTokenReceived(const std::string& token);
  void OnMessageReceived(const fc::platform::PushMessage& message);

  // --- application state ---
  void OnAppInactive();
  void OnResume() {}
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // The logical screen height for a screen of `width` × `height` pixels scaled to a width of
  // 1080 (truncated).
  static int32_t ScaledScreenHeight(int width, int height);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  // Tells the player, in the alert, of damage found in their save at loading and whenever their
  // progress stops or starts again reaching the store.
  void WatchSaving();
  void ShowAlert(const std::string& message);
  void UpdateHud();
  bool _probeInFlight = false;
};

}  // namespace game
