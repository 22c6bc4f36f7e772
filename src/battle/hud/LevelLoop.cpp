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
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "src/ads/ButtonAd.h"
#include "src/art/textures/ArtTextures.h"
#include "src/audio/AudioAutomation.h"
#include "src/battle/BattleAutomation.h"
#include "src/battle/LevelSceneManager.h"
#include "src/battle/UIGameController.h"
#include "src/battle/hud/FloatGem.h"
#include "src/battle/hud/GemBox.h"
#include "src/battle/hud/HudLayout.h"
#include "src/battle/hud/LevelProgress.h"
#include "src/battle/hud/VisualEffects.h"
#include "src/battle/shop/GameBattleServices.h"
#include "src/crosspromo/CrossPromoContainer.h"
#include "src/player/DataManager.h"
#include "src/rewards/FortuneWheel.h"
#include "src/rewards/PopupDefeat.h"
#include "src/rewards/PopupGacha.h"
#include "src/rewards/PopupVictory.h"
#include "src/rewards/RewardScenes.h"
#include "src/rewards/UnitAutomation.h"
#include "src/scenes/UnitPopups.h"
#include "src/shell/GameSceneParts.h"
#include "src/shell/MainController.h"
#include "src/shell/PopupController.h"
#include "src/shell/PopupHint.h"
#include "src/shell/ShellAutomation.h"
#include "src/tutorial/TutorialScenes.h"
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
            GameObject* g = ui::Rect("LevelStatus", parent, {0.5f, 0.5f}, {0.f, 0.f}, {42.f, 26.f});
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
  const float width = 50.f;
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

  // Two columns of side buttons at the edges, clear of the progress strip between them; the
  // lowest ends HudLayout::kTopBlock below the safe top edge.
  hud->BtnSetting = ui::BigButton("UIGame_BtnSetting", root, "SET", ui::kNeutral, {0.f, 1.f},
                                  {100.f, -95.f}, {150.f, 110.f});
  hud->BtnCollection = ui::BigButton("UIGame_BtnCollection", root, "UNITS", ui::kNeutral,
                                     {0.f, 1.f}, {100.f, -225.f}, {150.f, 110.f});
  hud->BtnGacha = ui::BigButton("UIGame_BtnGacha", root, "GACHA", ui::kWatchAd, {0.f, 1.f},
                                {100.f, -355.f}, {150.f, 110.f});
  hud->BtnHint = ui::BigButton("UIGame_BtnHint", root, "?", ui::kGo, {1.f, 1.f}, {-100.f, -225.f},
                               {130.f, 110.f});
  hud->BtnHint->gameObject()->SetActive(false);
  // The hint button's action: the how-to-play popup that lives with the popup registry.
  hud->BtnHint->onClick.AddListener([] {
    auto* main = BaseController::MainController();
    if (!main || !main->Popup) return;
    if (auto* hint = main->Popup->gameObject()->GetComponentInChildren<PopupHint>(true))
      hint->Show();
  });
  hud->BtnDebug = ui::BigButton("UIGame_BtnDebug", root, "DBG", ui::kNeutral, {1.f, 1.f},
                                {-100.f, -355.f}, {130.f, 110.f});

  GameObject* gemObj = ui::Rect("GemBox", root, {1.f, 1.f}, {-165.f, -95.f}, {280.f, 110.f});
  ui::Panel(gemObj, ui::kPanel);
  auto* gemBox = gemObj->AddComponent<GemBox>();
  gemBox->gemValue =
      ui::Label("GemValue", gemObj, "0", 60, {0.5f, 0.5f}, {25.f, 0.f}, {210.f, 100.f});
  auto* gemIcon = ui::Rect("GemIcon", gemObj, {0.f, 0.5f}, {40.f, 0.f}, {60.f, 60.f})
                      ->AddComponent<fc::Image>();
  gemIcon->sprite = art::kGemIcon;
  gemIcon->preserveAspect = true;
  gemBox->coinTemplate = CoinPrefab();
  hud->GemBox = gemBox;

  // Between the settings button and the gem counter; "LEVEL BOSS" shrinks to fit.
  hud->LevelTitle =
      ui::Label("LevelTitle", root, "Level 1", 84, {0.5f, 1.f}, {-20.f, -95.f}, {460.f, 120.f});
  hud->LevelTitle->bestFit = true;
  hud->LevelTitle->minFontSize = 48;

  GameObject* strip = ui::Rect("LevelProgress", root, {0.5f, 1.f}, {0.f, -215.f}, {700.f, 80.f});
  auto* progress = strip->AddComponent<LevelProgress>();
  progress->leftTheme = ui::Rect("LeftTheme", strip, {0.f, 0.5f}, {40.f, 0.f}, {72.f, 72.f})
                            ->AddComponent<fc::Image>();
  progress->rightTheme = ui::Rect("RightTheme", strip, {1.f, 0.5f}, {-40.f, 0.f}, {72.f, 72.f})
                             ->AddComponent<fc::Image>();
  progress->levels = ui::Rect("Levels", strip, {0.5f, 0.5f}, {0.f, 0.f}, {500.f, 60.f});
  progress->levelStatusTemplate = LevelStatusPrefab();
  hud->levelProgress = progress;
  root->AddComponent<StepLayout>()->progress = progress;

  GameObject* banner = ui::Rect("PanelBannerAd", root, {0.5f, 0.f}, {0.f, 0.f}, {1080.f, 120.f});
  fc::RectTransform::Of(banner)->pivot = {0.5f, 0.f};  // grows up from the screen's bottom edge
  ui::Picture(banner, {0.f, 0.f, 0.f, 0.25f});
  hud->PanelBannerAd = banner;
  // The strip reserves the banner's full height over the bottom inset; the level's buttons stand
  // on it. Everything else keeps to the safe area.
  hud->SetSizeBannerAd(HudLayout::kBannerHeight * root->GetComponent<fc::Canvas>()->scaleFactor());
  GameObject* safe = GameObject::Create("SafeArea", root);
  safe->AddComponent<fc::SafeArea>();
  std::vector<GameObject*> placed;
  for (size_t i = 0; i < root->childCount(); ++i)
    if (GameObject* child = root->GetChild(i); child != banner && child != safe)
      placed.push_back(child);
  for (GameObject* child : placed) child->SetParent(safe, false);

  BuildGachaButtonTutorial(*hud);
  root->SetActive(true);
}

// The dial's segments by multiplier, from the plain ×2 at the ends to the bright ×5 centre.
fc::Vec4 SegmentColor(int multiply) {
  switch (multiply) {
    case 2: return {0.33f, 0.56f, 0.95f, 1.f};
    case 3: return {0.30f, 0.78f, 0.45f, 1.f};
    case 4: return {0.98f, 0.62f, 0.18f, 1.f};
    default: return {0.95f, 0.26f, 0.42f, 1.f};
  }
}

// The segment under the needle is drawn at full strength, the others a little darker, so the
// multiplier the spin would take reads at a glance.
class WheelDialView : public fc::Component {
 public:
  fc::Ref<FortuneWheel> wheel;
  std::vector<fc::Ref<fc::Image>> segments;  // in the order of wheel->rewards

 protected:
  void LateUpdate() override {
    if (!wheel) return;
    const auto current = wheel->GetResult(wheel->ArrowAngle());
    for (size_t i = 0; i < segments.size() && i < wheel->rewards.size(); ++i) {
      if (!segments[i]) continue;
      const fc::Vec4 base = SegmentColor(wheel->rewards[i].multiply);
      const bool lit = current && *current == wheel->rewards[i];
      segments[i]->color = lit ? base : fc::Vec4(fc::Vec3(base) * 0.62f, 1.f);
    }
  }
};

// An arc of the dial centred on the wheel's pivot (its lower edge's middle).
fc::Image* DialArc(const std::string& name, GameObject* wheel, float radius, float inner,
                   float start, float sweep, fc::Vec4 color) {
  GameObject* g = ui::Rect(name, wheel, {0.5f, 0.f}, {0.f, 0.f}, {2.f * radius, 2.f * radius});
  auto* image = g->AddComponent<fc::Image>();
  image->type = fc::Image::Type::Filled;
  image->fillMethod = fc::Image::FillMethod::Arc;
  image->arcStart = start;
  image->arcSweep = sweep;
  image->arcInner = inner;
  image->color = color;
  image->raycastTarget = false;
  return image;
}

// The wheel: a half dial of coloured segments (×2 at the ends, ×5 at the top) and a needle that
// turns with the wheel's arrow angle about the dial's centre. The arrow angle a (counter-
// clockwise from straight up) points at 90 + a degrees from the right; the segment table is
// written against -a, so a segment [from, to) covers 90 - to … 90 - from.
FortuneWheel* BuildWheel(GameObject* panel) {
  constexpr float kOuter = 370.f, kInner = 0.52f, kLabelRadius = 290.f;
  GameObject* wheelObj =
      ui::Rect("FortuneWheel", panel, {0.5f, 0.5f}, {0.f, 100.f}, {780.f, 400.f});
  auto* wheel = wheelObj->AddComponent<FortuneWheel>();
  DialArc("DialRim", wheelObj, kOuter + 16.f, kInner - 0.06f, -2.f, 184.f,
          {0.98f, 0.85f, 0.30f, 1.f});
  auto* view = wheelObj->AddComponent<WheelDialView>();
  view->wheel = wheel;
  int i = 0;
  for (const auto& segment : wheel->rewards) {
    const float from = 90.f - std::min(segment.toAngle, 90.f);
    const float to = 90.f - std::max(segment.fromAngle, -90.f);
    const std::string label = "x" + std::to_string(segment.multiply);
    const std::string id = label + "_" + std::to_string(i++);
    // A hair narrower than the segment: the rim shows through as a divider.
    view->segments.emplace_back(DialArc("Segment_" + id, wheelObj, kOuter, kInner, from + 0.6f,
                                        to - from - 1.2f, SegmentColor(segment.multiply)));
    const float mid = (from + to) * 0.5f * 3.14159265f / 180.f;
    ui::Label(id, wheelObj, label, segment.multiply == 5 ? 62 : 52, {0.5f, 0.f},
              {kLabelRadius * std::cos(mid), kLabelRadius * std::sin(mid)}, {130.f, 80.f});
  }
  DialArc("DialHole", wheelObj, kOuter * kInner, 0.f, 0.f, 180.f, ui::kPanelInner);

  // The needle: a rounded bar from the pivot towards the ring with a diamond tip, turned by the
  // wheel (its arrow), and a hub over its foot.
  constexpr float kNeedle = kOuter * kInner + 10.f;
  GameObject* needle = ui::Rect("Needle", wheelObj, {0.5f, 0.f}, {0.f, 0.f}, {26.f, kNeedle});
  fc::RectTransform::Of(needle)->pivot = {0.5f, 0.f};
  auto* bar = needle->AddComponent<fc::Image>();
  bar->type = fc::Image::Type::Sliced;
  bar->color = {1.f, 0.97f, 0.9f, 1.f};
  bar->raycastTarget = false;
  GameObject* tip = ui::Rect("NeedleTip", needle, {0.5f, 1.f}, {0.f, -12.f}, {46.f, 46.f});
  fc::RectTransform::Of(tip)->SetLocalRotation(45.f);
  auto* tipImage = tip->AddComponent<fc::Image>();
  tipImage->color = {1.f, 0.97f, 0.9f, 1.f};
  tipImage->raycastTarget = false;
  wheel->arrow = needle;
  DialArc("Hub", wheelObj, 46.f, 0.f, 0.f, 360.f, {0.98f, 0.85f, 0.30f, 1.f});
  DialArc("HubCap", wheelObj, 26.f, 0.f, 0.f, 360.f, {0.55f, 0.36f, 0.10f, 1.f});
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
  popup.gemEarnInLevelText =
      ui::Label("GemEarnInLevel", panel, "+0", 96, {0.5f, 1.f}, {0.f, -260.f}, {700.f, 140.f});
  popup.fortuneWheel = BuildWheel(panel);
  fc::Button* more = ui::BigButton(name + "_moreGemButton", panel, "", ui::kWatchAd, {0.5f, 0.f},
                                   {0.f, 420.f}, {560.f, 170.f});
  auto* ad = more->gameObject()->AddComponent<ButtonAd>();
  ad->button = more;
  popup.moreGemButton = more;
  // "SPIN" over the amount the spin would pay, the ad marker at the left when an ad is needed.
  ui::Label("SpinLabel", more->gameObject(), "SPIN", 64, {0.5f, 0.5f}, {40.f, 30.f}, {360.f, 80.f});
  popup.watchAdsGemText = ui::Label("WatchAdsGem", more->gameObject(), "0", 50, {0.5f, 0.5f},
                                    {60.f, -38.f}, {300.f, 64.f});
  auto* gem = ui::Rect("SpinGem", more->gameObject(), {0.5f, 0.5f}, {-50.f, -36.f}, {50.f, 50.f})
                  ->AddComponent<fc::Image>();
  gem->sprite = art::kGemIcon;
  gem->preserveAspect = true;
  gem->raycastTarget = false;
  popup.adIcon = AdMarker(more->gameObject(), {80.f, 0.f});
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
  // Under the spin button, where the collect button is when the spin is not free.
  GameObject* tutorial = ui::Rect("Tutorial", panel, {0.5f, 0.f}, {0.f, 280.f}, {600.f, 90.f});
  ui::Label(tutorial, "Tap to spin for free!", 44);
  BuildWheelTutorial(tutorial, popup.fortuneWheel.Get(), more);
  tutorial->SetActive(false);
  popup.tutorial = tutorial;
  GameObject* cross = ui::Rect("CrossPromo", panel, {0.5f, 0.f}, {0.f, 60.f}, {900.f, 100.f});
  cross->SetActive(false);
  // Three square slots side by side; each shows the app's image, or its cover while the
  // media is not there.
  for (int i = 0; i < 3; ++i) {
    const std::string slotName = name + "_crossPromoSlot" + std::to_string(i);
    GameObject* slot =
        ui::Rect(slotName, cross, {0.5f, 0.5f}, {(i - 1) * 140.f, 0.f}, {100.f, 100.f});
    ui::Picture(slot, ui::kPanelInner, true);
    slot->AddComponent<fc::Button>();
    GameObject* image = ui::Fill(slotName + "_image", slot);
    fc::Image* picture = ui::Picture(image, {1.f, 1.f, 1.f, 1.f});
    picture->preserveAspect = true;
    image->SetActive(false);
    GameObject* video = ui::Fill(slotName + "_video", slot);
    video->SetActive(false);
    GameObject* cover = ui::Fill(slotName + "_cover", slot);
    ui::Picture(cover, ui::kTrack);
    auto* item = slot->AddComponent<CrossPromoItem>();
    item->ImageObj = picture;
    item->VideoObj = video;
    item->CoverObj = cover;
  }
  popup.crossPromo = cross->AddComponent<CrossPromoContainer>();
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

// The watch-an-ad marker: a white badge with a dark play triangle (a square turned 45° whose left
// half a mask cuts away).
fc::GameObject* AdMarker(fc::GameObject* parent, fc::Vec2 position) {
  GameObject* badge = ui::Rect("AdIcon", parent, {0.f, 0.5f}, position, {96.f, 80.f});
  auto* image = badge->AddComponent<fc::Image>();
  image->type = fc::Image::Type::Sliced;
  image->color = {1.f, 1.f, 1.f, 1.f};
  image->raycastTarget = false;
  GameObject* window = ui::Rect("PlayMask", badge, {0.5f, 0.5f}, {14.f, 0.f}, {40.f, 60.f});
  window->AddComponent<fc::RectMask>();
  GameObject* square = ui::Rect("Play", window, {0.f, 0.5f}, {0.f, 0.f}, {40.f, 40.f});
  fc::RectTransform::Of(square)->SetLocalRotation(45.f);
  auto* play = square->AddComponent<fc::Image>();
  play->color = {0.85f, 0.40f, 0.08f, 1.f};
  play->raycastTarget = false;
  return badge;
}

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
  BuildOfferManager();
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
  ui::Label("ComingSoon", root, "More levels\ncoming soon!", 110, {0.5f, 0.55f}, {0.f, 0.f},
            {960.f, 400.f});
}

void InstallLevelLoop(fc::SceneManager& scenes) {
  scenes.Register(kLevelComingSoonScene, BuildLevelComingSoonScene);
  Context().OwnBattleServices(std::make_unique<GameBattleServices>());
  // The part builds nothing twice (the HUD and flow, the popups' content and the template are
  // each made once), so an install repeated over the same list of parts is harmless.
  GameSceneParts::Add(BuildLevelLoop);
  InstallRewardScenes();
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
    AddRewardState(out);
    out["tutorial"] = TutorialState();
    PopupGacha* gacha = main && main->Popup ? main->Popup->PopupGacha.Get() : nullptr;
    out["gacha"] = gacha
                       ? gacha->StateJson()
                       : nlohmann::json{{"receiveFreeGacha", data.SaveGameData->receiveFreeGacha}};
    out["offers"] = OffersState();
    out["collection"] = CollectionState();
    AddSettingsState(out);
    return out;
  });
}

}  // namespace game
