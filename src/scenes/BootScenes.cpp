#include "src/scenes/BootScenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "src/ads/AdController.h"
#include "src/audio/AudioController.h"
#include "src/audio/FPSDisplay.h"
#include "src/audio/PopupGDPR.h"
#include "src/player/DataManager.h"
#include "src/scenes/GameEntry.h"
#include "src/scenes/LoadingPopups.h"
#include "src/services/AnalyticController.h"
#include "src/services/AppsFlyerAnalysticController.h"
#include "src/services/IntegrationSettings.h"
#include "src/services/RemoteConfigController.h"
#include "src/shell/BootController.h"
#include "src/shell/DebugLogConsole.h"
#include "src/shell/GameSceneParts.h"
#include "src/shell/LoadingController.h"
#include "src/shell/MainController.h"
#include "src/shell/SceneLoader.h"
#include "src/shell/SceneNames.h"
#include "src/ui/UiKit.h"

namespace game {

using fc::GameObject;

namespace {

constexpr int kLoadingSortingOrder = 10;
constexpr int kDebugLogSortingOrder = 200;

template <class T>
T* Child(GameObject* parent, const char* name) {
  return GameObject::Create(name, parent)->AddComponent<T>();
}

GameObject* BuildDebugLogPanel(GameObject* parent) {
  GameObject* panel = ui::Fill("DebugLogPanel", parent);
  panel->SetActive(false);  // shown by the main controller when the debug switches say so
  panel->AddComponent<fc::Canvas>()->sortingOrder = kDebugLogSortingOrder;
  GameObject* box = ui::Rect("Box", panel, {0.5f, 0.f}, {0.f, 330.f}, {1040.f, 600.f});
  ui::Picture(box, {0.f, 0.f, 0.f, 0.55f});  // lets taps through: never in the way of the game
  auto* text = ui::Label("Lines", box, "", 26, {0.5f, 0.5f}, {0.f, 0.f}, {1010.f, 580.f});
  text->alignment = fc::TextAnchor::LowerLeft;
  text->bestFit = false;
  text->outline = false;
  panel->AddComponent<DebugLogConsole>()->logText = text;
  return panel;
}

// The frame-rate readout, over everything at the top of the screen; hidden unless the debug
// and frame-rate switches are on.
void BuildFpsDisplay(GameObject* parent) {
  GameObject* holder = ui::Fill("FPSDisplay", parent);
  holder->AddComponent<fc::Canvas>()->sortingOrder = kDebugLogSortingOrder + 10;
  auto* meter =
      ui::Label("FPSDisplay_fpsMeter", holder, "", 34, {0.5f, 1.f}, {0.f, -24.f}, {260.f, 44.f});
  meter->color = {0.75f, 1.f, 0.55f, 1.f};
  meter->gameObject()->SetActive(false);
  holder->AddComponent<FPSDisplay>()->fpsMeter = meter;
}

// The loading screen: title, progress bar with its label, and the consent popup.
void BuildLoadingScreen() {
  GameObject* canvasObj = ui::Canvas("LoadingCanvas", kLoadingSortingOrder);
  ui::Picture(ui::Fill("Background", canvasObj), ui::kBackdrop, true);
  ui::Label("Logo", canvasObj, "FUSECRAFT", 150, {0.5f, 0.62f}, {0.f, 0.f}, {1000.f, 220.f});
  auto* tagline = ui::Label("Tagline", canvasObj, "Merge  -  Battle  -  Conquer", 54, {0.5f, 0.62f},
                            {0.f, -170.f}, {900.f, 90.f});
  tagline->color = ui::kGem;

  GameObject* sliderObj =
      ui::Rect("LoadingSlider", canvasObj, {0.5f, 0.16f}, {0.f, 0.f}, {820.f, 58.f});
  ui::Picture(sliderObj, ui::kTrack)->type = fc::Image::Type::Sliced;
  GameObject* fill = ui::Fill("Fill", sliderObj);
  ui::Picture(fill, ui::kGem)->type = fc::Image::Type::Sliced;
  auto* slider = sliderObj->AddComponent<fc::Slider>();
  slider->fillRect = fc::RectTransform::Of(fill);
  slider->interactable = false;  // it shows progress; a finger does not move it
  slider->SetValueWithoutNotify(0.f);

  auto* label = ui::Label("LoadingText", canvasObj, "Loading...", 56, {0.5f, 0.16f}, {0.f, 100.f},
                          {600.f, 90.f});

  auto* loading = canvasObj->AddComponent<LoadingController>();
  loading->loadingText = label;
  loading->sliderBar = slider;
  loading->PopupGDPR = BuildPopupGDPR(canvasObj);
}

}  // namespace

void BuildBootScene(fc::Scene&) {
  // The records' store is known before anything of the game reads the records.
  if (Context().host.store) DataManager::Init(Context().host.store, Context().host.storeStart);
  GameObject::Create("BootController")->AddComponent<BootController>();
}

void BuildLoadingScene(fc::Scene&) {
  if (BaseController::MainController()) {
    // Loaded again in the same run: the persistent controller is already there, and a second
    // one would split the game's state in two.
    fc::Log::Warning("Loading: the main controller already runs; only the loading screen is built");
    BuildLoadingScreen();
    return;
  }
  // The music and sound effects live as long as the main controller: from the loading screen on,
  // across every level scene.
  AudioController::CreatePersistent();
  // Built inactive and woken at once, so the main controller's creation finds its children and
  // the settings copy is the first start-up step of the run.
  GameObject* main = GameObject::Create("MainController");
  main->SetActive(false);
  main->AddComponent<IntegrationSettingManager>();
  Child<AdController>(main, "AdController");
  Child<AnalyticController>(main, "AnalyticController");
  Child<AppsFlyerAnalysticController>(main, "AppsFlyerAnalysticController");
  Child<RemoteConfigController>(main, "RemoteConfigController");
  BuildPopupRegistry(main);
  GameObject* debugLog = BuildDebugLogPanel(main);
  auto* controller = main->AddComponent<MainController>();
  controller->DebugLogPanel = debugLog;
  BuildFpsDisplay(main);
  main->SetActive(true);

  BuildLoadingScreen();
}

void BuildGameScene(fc::Scene& scene) {
  GameObject::Create("SceneLoader")->AddComponent<SceneLoader>();
  for (const auto& part : GameSceneParts::All()) part(scene);
}

void RegisterShellScenes(fc::SceneManager& scenes) {
  scenes.Register(kBootScene, BuildBootScene);
  scenes.Register(kLoadingScene, BuildLoadingScene);
  scenes.Register(kGameScene, BuildGameScene);
}

std::string ShellStartScene() { return kBootScene; }

}  // namespace game
