#include "src/battle/hud/LevelLoop.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/automation/Driver.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/art/textures/ArtTextures.h"
#include "src/ads/ButtonAd.h"
#include "src/battle/BattleAutomation.h"
#include "src/battle/LevelSceneManager.h"
#include "src/battle/UIGameController.h"
#include "src/battle/hud/FloatGem.h"
#include "src/battle/hud/GemBox.h"
#include "src/battle/hud/LevelProgress.h"
#include "src/battle/hud/VisualEffects.h"
#include "src/battle/shop/GameBattleServices.h"
#include "src/player/DataManager.h"
#include "src/rewards/FortuneWheel.h"
#include "src/rewards/PopupDefeat.h"
#include "src/rewards/PopupVictory.h"
#include "src/shell/GameSceneParts.h"
#include "src/shell/MainController.h"
#include "src/shell/PopupController.h"
#include "src/shell/PopupHint.h"
#include "src/shell/ShellAutomation.h"
#include "src/ui/UiKit.h"

namespace game {

using fc::GameObject;
using fc::Vec2;

namespace {

constexpr int kHudSortingOrder = 50;  // over the level's own interface, under the popups

fc::Prefab CoinPrefab() {
  return {"Coin", [](GameObject* parent) {
            GameObject* g = ui::Rect("Coin", parent, {0.5f, 0.5f}, {0.f, 0.f}, {64.f, 64.f});
            auto* image = ui::Picture(g, ui::kWhite);
            image->sprite = art::kGemIcon;
            image->preserveAspect = true;
            return g;
          }};
}

fc::Prefab LevelStatusPrefab() {
  return {"LevelStatus", [](GameObject* parent) {
            GameObject* g = ui::Rect("LevelStatus", parent, {0.5f, 0.5f}, {0.f, 0.f}, {56.f, 28.f});
            auto* image = ui::Picture(g, ui::kWhite);
            auto* status = g->AddComponent<LevelStatus>();
            status->image = image;
            status->clearedColor = ui::kGo;
            status->unclearedColor = {1.f, 1.f, 1.f, 0.35f};
            return g;
          }};
}

fc::Prefab FloatGemPrefab() {
  return {FloatGem::kPrefabName, [](GameObject* parent) {
            GameObject* g = GameObject::Create(FloatGem::kPrefabName, parent);
            auto* text = g->AddComponent<fc::TextMesh>();
            auto* floating = g->AddComponent<FloatGem>();
            floating->textMesh = text;
            return g;
          }};
}

// Places the steps of the progress strip side by side (the strip is laid out once, at Init).
void LayOutSteps(LevelProgress& progress) {
  const auto& steps = progress.steps();
  const float width = 64.f;
  const float start = -width * (static_cast<float>(steps.size()) - 1.f) / 2.f;
  for (size_t i = 0; i < steps.size(); ++i)
    if (steps[i])
      if (auto* rt = fc::RectTransform::Of(steps[i]->gameObject()))
        rt->anchoredPosition = {start + width * static_cast<float>(i), 0.f};
}

// Lays out the steps once the HUD has made them (its Start runs before the first frame).
class StepLayout : public fc::Component {
 public:
  fc::Ref<LevelProgress> progress;

 protected:
  void Update() override {
    if (!progress || progress->steps().empty()) return;
    LayOutSteps(*progress);
    SetEnabled(false);
  }
};

void BuildHud() {
  GameObject* root = ui::Canvas("UIGameController", kHudSortingOrder);
  root->SetActive(false);  // wired before its controller wakes
  auto* hud = root->AddComponent<UIGameController>();

  hud->BtnSetting = ui::BigButton("UIGame_BtnSetting", root, "SET", ui::kNeutral, {0.f, 1.f},
                                  {100.f, -110.f}, {150.f, 130.f});
  hud->BtnCollection = ui::BigButton("UIGame_BtnCollection", root, "UNITS", ui::kNeutral, {0.f, 1.f},
                                     {100.f, -260.f}, {150.f, 130.f});
  hud->BtnGacha = ui::BigButton("UIGame_BtnGacha", root, "GACHA", ui::kWatchAd, {0.f, 1.f},
                                {100.f, -410.f}, {150.f, 130.f});
  hud->BtnHint = ui::BigButton("UIGame_BtnHint", root, "?", ui::kGo, {1.f, 1.f}, {-100.f, -260.f},
                               {130.f, 130.f});
  hud->BtnHint->gameObject()->SetActive(false);
  // The hint button's action: the how-to-play popup that lives with the popup registry.
  hud->BtnHint->onClick.AddListener([] {
    auto* main = BaseController::MainController();
    if (!main || !main->Popup) return;
    if (auto* hint = main->Popup->gameObject()->GetComponentInChildren<PopupHint>(true)) hint->Show();
  });
  hud->BtnDebug = ui::BigButton("UIGame_BtnDebug", root, "DBG", ui::kNeutral, {1.f, 1.f},
                                {-100.f, -410.f}, {130.f, 130.f});

  GameObject* gemObj = ui::Rect("GemBox", root, {1.f, 1.f}, {-190.f, -100.f}, {320.f, 110.f});
  ui::Panel(gemObj, ui::kPanel);
  auto* gemBox = gemObj->AddComponent<GemBox>();
  gemBox->gemValue = ui::Label("GemValue", gemObj, "0", 60, {0.5f, 0.5f}, {20.f, 0.f}, {260.f, 100.f});
  auto* gemIcon = ui::Rect("GemIcon", gemObj, {0.f, 0.5f}, {40.f, 0.f}, {60.f, 60.f})->AddComponent<fc::Image>();
  gemIcon->sprite = art::kGemIcon;
  gemIcon->preserveAspect = true;
  gemBox->coinTemplate = CoinPrefab();
  hud->GemBox = gemBox;

  hud->LevelTitle = ui::Label("LevelTitle", root, "Level 1", 84, {0.5f, 1.f}, {0.f, -110.f}, {560.f, 120.f});

  GameObject* strip = ui::Rect("LevelProgress", root, {0.5f, 1.f}, {0.f, -215.f}, {820.f, 80.f});
  auto* progress = strip->AddComponent<LevelProgress>();
  progress->leftTheme = ui::Rect("LeftTheme", strip, {0.f, 0.5f}, {40.f, 0.f}, {72.f, 72.f})->AddComponent<fc::Image>();
  progress->rightTheme = ui::Rect("RightTheme", strip, {1.f, 0.5f}, {-40.f, 0.f}, {72.f, 72.f})->AddComponent<fc::Image>();
  progress->levels = ui::Rect("Levels", strip, {0.5f, 0.5f}, {0.f, 0.f}, {660.f, 60.f});
  progress->levelStatusTemplate = LevelStatusPrefab();
  hud->levelProgress = progress;
  root->AddComponent<StepLayout>()->progress = progress;

  GameObject* banner = ui::Rect("PanelBannerAd", root, {0.5f, 0.f}, {0.f, 60.f}, {1080.f, 120.f});
  ui::Picture(banner, {0.f, 0.f, 0.f, 0.25f});
  hud->PanelBannerAd = banner;

  root->SetActive(true);
}

// Draws the arrow as a row of dots from the pivot along the wheel's arrow angle: interface
// images are drawn unrotated, so the arrow's rotation is shown by where its dots sit.
class WheelArrowView : public fc::Component {
 public:
  static constexpr int kDots = 7;
  static constexpr float kLength = 330.f;
  fc::Ref<FortuneWheel> wheel;
  std::vector<fc::Ref<fc::RectTransform>> dots;

 protected:
  void LateUpdate() override {
    if (!wheel) return;
    const float rad = wheel->ArrowAngle() * 3.14159265f / 180.f;
    for (size_t i = 0; i < dots.size(); ++i) {
      if (!dots[i]) continue;
      const float r = kLength * static_cast<float>(i + 1) / static_cast<float>(dots.size());
      dots[i]->anchoredPosition = {-r * std::sin(rad), r * std::cos(rad)};
    }
  }
};

// The wheel: a half disc of segments and the arrow swinging over it.
FortuneWheel* BuildWheel(GameObject* panel) {
  GameObject* wheelObj = ui::Rect("FortuneWheel", panel, {0.5f, 0.5f}, {0.f, 120.f}, {760.f, 400.f});
  ui::Picture(wheelObj, ui::kPanelInner);
  auto* wheel = wheelObj->AddComponent<FortuneWheel>();
  int i = 0;
  for (const auto& segment : wheel->rewards) {
    // Segments are written against the negated angle: the left of the dial is the positive side.
    const float mid = -(segment.fromAngle + std::min(segment.toAngle, 90.f)) / 2.f;
    const float rad = mid * 3.14159265f / 180.f;
    ui::Label("x" + std::to_string(segment.multiply) + "_" + std::to_string(i++), wheelObj,
              "x" + std::to_string(segment.multiply), 46, {0.5f, 0.f},
              {-300.f * std::sin(rad), 300.f * std::cos(rad) + 10.f}, {110.f, 70.f});
  }
  GameObject* pivot = ui::Rect("ArrowPivot", wheelObj, {0.5f, 0.f}, {0.f, 10.f}, {10.f, 10.f});
  wheel->arrow = pivot;
  auto* view = wheelObj->AddComponent<WheelArrowView>();
  view->wheel = wheel;
  for (int d = 0; d < WheelArrowView::kDots; ++d) {
    const float size = d + 1 == WheelArrowView::kDots ? 44.f : 26.f;
    GameObject* dot = ui::Rect("ArrowDot" + std::to_string(d), wheelObj, {0.5f, 0.f}, {0.f, 10.f}, {size, size});
    ui::Picture(dot, ui::kGold);
    view->dots.emplace_back(fc::RectTransform::Of(dot));
  }
  return wheel;
}

template <class P>
void BuildVictoryContent(P& popup, const std::string& name) {
  GameObject* panel = popup.MainObj.Get();
  if (!panel || popup.skipButton) return;
  // The reward popups end only through their buttons.
  if (popup.BtnClose) {
    popup.BtnClose->gameObject()->SetActive(false);
    popup.BtnClose = nullptr;
  }
  popup.showInterWhenClose = false;
  popup.gemEarnInLevelText = ui::Label("GemEarnInLevel", panel, "+0", 96, {0.5f, 1.f}, {0.f, -260.f}, {700.f, 140.f});
  popup.fortuneWheel = BuildWheel(panel);
  fc::Button* more = ui::BigButton(name + "_moreGemButton", panel, "", ui::kWatchAd, {0.5f, 0.f},
                                   {0.f, 420.f}, {560.f, 170.f});
  auto* ad = more->gameObject()->AddComponent<ButtonAd>();
  ad->button = more;
  popup.moreGemButton = more;
  popup.watchAdsGemText = ui::Label("WatchAdsGem", more->gameObject(), "0", 64, {0.5f, 0.5f}, {40.f, 0.f}, {360.f, 120.f});
  GameObject* adIcon = ui::Rect("AdIcon", more->gameObject(), {0.f, 0.5f}, {80.f, 0.f}, {90.f, 90.f});
  ui::Picture(adIcon, ui::kWhite, true);
  ui::Label("AdText", adIcon, "AD", 40, {0.5f, 0.5f}, {0.f, 0.f}, {90.f, 90.f})->color = ui::kInk;
  popup.adIcon = adIcon;
  popup.skipButton = ui::BigButton(name + "_skipButton", panel, "COLLECT", ui::kGo, {0.5f, 0.f},
                                   {0.f, 200.f}, {420.f, 140.f});
  for (auto* field : {&popup.effect, &popup.effect2}) {
    GameObject* e = ui::Rect(field == &popup.effect ? "Effect" : "Effect2", panel, {0.5f, 1.f},
                             {0.f, -260.f}, {700.f, 200.f});
    ui::Picture(e, ui::kGlow);
    e->AddComponent<PulseEffect>();
    e->SetActive(false);
    *field = e;
  }
  GameObject* tutorial = ui::Rect("Tutorial", panel, {0.5f, 0.f}, {0.f, 560.f}, {500.f, 90.f});
  ui::Label(tutorial, "Tap to spin for free!", 44);
  tutorial->SetActive(false);
  popup.tutorial = tutorial;
  GameObject* cross = ui::Rect("CrossPromo", panel, {0.5f, 0.f}, {0.f, 60.f}, {900.f, 100.f});
  cross->SetActive(false);
  popup.crossPromoContainer = cross;
}

void BuildDefeatRetry(PopupDefeat& popup) {
  if (popup.retryButton || !popup.MainObj) return;
  popup.PosName = "LoseLevel";
  popup.retryButton = ui::BigButton("PopupDefeat_retryButton", popup.MainObj.Get(), "RETRY BOSS",
                                    ui::kNeutral, {0.5f, 0.f}, {0.f, 620.f}, {460.f, 130.f});
  popup.retryButton->gameObject()->SetActive(false);
}

}  // namespace

void BuildRewardPopups(PopupController& registry) {
  if (registry.PopupVictory) BuildVictoryContent(*registry.PopupVictory, "PopupVictory");
  if (registry.PopupDefeat) {
    BuildVictoryContent(*registry.PopupDefeat, "PopupDefeat");
    BuildDefeatRetry(*registry.PopupDefeat);
  }
}

void BuildLevelLoop(fc::Scene&) {
  if (!fc::Prefab::Find(FloatGem::kPrefabName)) fc::Prefab::Register(FloatGemPrefab());
  if (auto* main = BaseController::MainController())
    if (main->Popup) BuildRewardPopups(*main->Popup);
  if (auto* main = BaseController::MainController(); main && main->UIGame) {
    // "Game" loaded again in one run: the persistent HUD and flow are already there.
    return;
  }
  BuildHud();
  GameObject::Create("LevelSceneManager")->AddComponent<LevelSceneManager>();
}

void BuildLevelComingSoonScene(fc::Scene&) {
  GameObject* root = ui::Canvas("LevelComingSoon");
  ui::Picture(ui::Fill("Background", root), ui::kBackdrop, true);
  ui::Label("ComingSoon", root, "More levels\ncoming soon!", 110, {0.5f, 0.55f}, {0.f, 0.f}, {960.f, 400.f});
}

void InstallLevelLoop(fc::SceneManager& scenes) {
  scenes.Register(kLevelComingSoonScene, BuildLevelComingSoonScene);
  Context().OwnBattleServices(std::make_unique<GameBattleServices>());
  // The part builds nothing twice (the HUD and flow, the popups' content and the template are
  // each made once), so an install repeated over the same list of parts is harmless.
  GameSceneParts::Add(BuildLevelLoop);
}

void RegisterLevelLoopAutomation(fc::AutomationDriver& driver) {
  driver.Register("state", [](const nlohmann::json&) {
    nlohmann::json out = BattleState();
    const DataManager& data = DataManager::Instance();
    out["level"] = data.UserData->CurrentLevel();
    out["gem"] = data.UserData->Gem();
    out["popups"] = ShownPopupNames();
    auto* main = BaseController::MainController();
    UIGameController* hud = main ? main->UIGame.Get() : nullptr;
    out["title"] = hud && hud->LevelTitle ? hud->LevelTitle->text : "";
    nlohmann::json scenes = nlohmann::json::array();
    if (auto* engine = fc::Engine::Current())
      for (fc::Scene* s : engine->scenes().loadedScenes()) scenes.push_back(s->name());
    out["scenes"] = scenes;
    return out;
  });
}

}  // namespace game
