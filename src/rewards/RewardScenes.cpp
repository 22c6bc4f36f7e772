/*
 * Builds the popup contents, the gift and the objects behind the comeback rewards, and reports
 * their state as JSON. InstallRewardScenes registers BuildRewardParts, which fills the popups and
 * creates the watcher and the offline computation where they do not exist yet, so loading the
 * scene again adds no duplicates. AddRewardState is separate from the building: it reads the same
 * objects through the main controller and the context and changes none of them.
 */
#include "src/rewards/RewardScenes.h"

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Material.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/ads/ButtonAd.h"
#include "src/art/textures/ArtTextures.h"
#include "src/battle/hud/LevelLoop.h"
#include "src/battle/hud/VisualEffects.h"
#include "src/rewards/LuckyReward.h"
#include "src/rewards/OfflineProgress.h"
#include "src/rewards/PopupLuckyReward.h"
#include "src/rewards/PopupOfflineEarning.h"
#include "src/rewards/RewardController.h"
#include "src/shell/GameSceneParts.h"
#include "src/shell/MainController.h"
#include "src/shell/PopupController.h"
#include "src/ui/UiKit.h"

namespace game {

using fc::GameObject;
using fc::Vec3;

namespace {

// The gift crosses the battle view from edge to edge, left to right, in the gap between the
// enemy army and the board, where it covers neither.
constexpr Vec3 kGiftFrom{-3.6f, 5.2f, -3.5f};
constexpr Vec3 kGiftTo{3.6f, 5.2f, -3.5f};
// The gift covers 7.2 units along x in this time, about 0.72 units a second on average. Height and
// depth are equal at both ends, so the path is level.
constexpr float kGiftFlightDuration = 10.f;

// Adds a row with a gem icon and an amount. The label is handed back through `text`, because the
// popup rewrites the amount when it knows the real one.
void GemRow(GameObject* panel, const std::string& amount, float y, fc::Text** text) {
  GameObject* row = ui::Rect("GemRow", panel, {0.5f, 0.5f}, {0.f, y}, {700.f, 170.f});
  auto* back = ui::Panel(row, ui::kPanelInner, false);
  // Neither the panel nor the icon should catch taps; they are decoration.
  back->raycastTarget = false;
  GameObject* icon = ui::Rect("GemIcon", row, {0.f, 0.5f}, {110.f, 0.f}, {130.f, 130.f});
  auto* image = icon->AddComponent<fc::Image>();
  image->sprite = art::kGemIcon;
  image->preserveAspect = true;
  image->raycastTarget = false;
  *text = ui::Label("Amount", row, amount, 100, {0.5f, 0.5f}, {60.f, 0.f}, {520.f, 150.f});
  (*text)->color = ui::kGem;
}

// Makes a button that carries a ButtonAd. Its label starts empty and is returned through `label`
// for the caller to fill.
fc::Button* AdButton(const std::string& name, GameObject* panel, fc::Vec2 position,
                     fc::Text** label) {
  fc::Button* button =
      ui::BigButton(name, panel, "", ui::kWatchAd, {0.5f, 0.f}, position, {640.f, 160.f});
  auto* ad = button->gameObject()->AddComponent<ButtonAd>();
  // The popup's action later finds this component with GetComponent on the button's object and
  // passes it on as the ad trigger.
  ad->button = button;
  AdMarker(button->gameObject(), {80.f, 0.f});
  *label =
      ui::Label("Text", button->gameObject(), "", 58, {0.5f, 0.5f}, {50.f, 0.f}, {460.f, 120.f});
  return button;
}

void BuildOfflineEarningContent(PopupOfflineEarning& popup) {
  GameObject* panel = popup.MainObj.Get();
  // A set collectButton marks the content as built, so a second call returns here instead of
  // stacking another set of widgets on the panel.
  if (!panel || popup.collectButton) return;
  ui::Label("Desc", panel, "While you were away\nyour army gathered", 54, {0.5f, 0.5f},
            {0.f, 230.f}, {780.f, 170.f});
  fc::Text* amount = nullptr;
  GemRow(panel, "0", 50.f, &amount);
  popup.gemOfflineText = amount;
  // Left empty here: PopupOfflineEarning::Start writes the text, which includes the configured
  // multiplier.
  fc::Text* more = nullptr;
  popup.collectMoreButton =
      AdButton("PopupOfflineEarning_collectMoreButton", panel, {0.f, 320.f}, &more);
  popup.collectMoreText = more;
  popup.collectButton = ui::BigButton("PopupOfflineEarning_collectButton", panel, "COLLECT",
                                      ui::kGo, {0.5f, 0.f}, {0.f, 130.f}, {420.f, 130.f});
}

void BuildLuckyRewardContent(PopupLuckyReward& popup) {
  GameObject* panel = popup.MainObj.Get();
  // The same built-once test as for the offline popup.
  if (!panel || popup.collectButton) return;
  ui::Label("Desc", panel, "A lucky gift!\nWatch an ad to open it", 54, {0.5f, 0.5f}, {0.f, 200.f},
            {780.f, 170.f});
  // Made before the amount, so it glows under it.
  GameObject* effect = ui::Rect("Effect", panel, {0.5f, 0.5f}, {0.f, 50.f}, {780.f, 240.f});
  ui::Picture(effect, ui::kGlow);
  effect->AddComponent<PulseEffect>();
  effect->SetActive(false);
  popup.effect = effect;
  fc::Text* amount = nullptr;
  GemRow(panel, "0", 50.f, &amount);
  popup.gemValue = amount;
  fc::Text* label = nullptr;
  popup.collectButton = AdButton("PopupLuckyReward_collectButton", panel, {0.f, 170.f}, &label);
  // This text has no variable part, so it is set right away.
  label->text = "COLLECT";
}

// A wrapped present: a red box, a golden ribbon both ways and a bow, its amount above it.
GameObject* BuildGift(GameObject* parent) {
  GameObject* gift = GameObject::Create("LuckyReward", parent);
  // The gift stays hidden after it is built; RewardController::Update activates it when the reward
  // becomes available.
  gift->SetActive(false);
  const fc::Vec4 red{0.86f, 0.18f, 0.22f, 1.f};
  const fc::Vec4 gold{1.f, 0.82f, 0.2f, 1.f};
  auto part = [gift](const char* name, fc::Mesh mesh, Vec3 at) {
    GameObject* g = GameObject::Create(name, gift);
    g->transform().SetLocalPosition(at);
    // Each part owns its mesh, moved in from the argument rather than copied.
    g->AddComponent<fc::MeshRenderer>()->mesh = std::make_shared<fc::Mesh>(std::move(mesh));
  };
  part("Box", fc::meshgen::Box({1.1f, 1.f, 1.1f}, red), {0.f, 0.f, 0.f});
  // The ribbons are slightly larger than the box, 1.16 against 1.1 across and 1.04 against 1 in
  // height, so they stand out by 0.03 and 0.02 on each side. Equal sizes would put both colours in
  // the same plane and make them flicker.
  part("RibbonX", fc::meshgen::Box({1.16f, 1.04f, 0.22f}, gold), {0.f, 0.f, 0.f});
  part("RibbonZ", fc::meshgen::Box({0.22f, 1.04f, 1.16f}, gold), {0.f, 0.f, 0.f});
  part("BowLeft", fc::meshgen::Sphere(0.24f, 12, 8, gold), {-0.22f, 0.62f, 0.f});
  part("BowRight", fc::meshgen::Sphere(0.24f, 12, 8, gold), {0.22f, 0.62f, 0.f});
  GameObject* label = GameObject::Create("Amount", gift);
  label->transform().SetLocalPosition({0.f, 1.35f, 0.f});
  auto* text = label->AddComponent<fc::TextMesh>();
  text->characterSize = 0.75f;
  text->color = {1.f, 0.95f, 0.45f, 1.f};
  auto* reward = gift->AddComponent<LuckyReward>();
  reward->reward = text;
  reward->from = kGiftFrom;
  reward->to = kGiftTo;
  reward->flightDuration = kGiftFlightDuration;
  return gift;
}

void BuildRewardParts(fc::Scene&) {
  auto* main = BaseController::MainController();
  if (!main) return;
  if (main->Popup) BuildRewardPopupContent(*main->Popup);
  // The watcher lives under the main controller's object and registers itself there in Awake, so a
  // set pointer means that it and its gift already exist.
  if (!main->RewardController) BuildRewardController(main->gameObject());
  // Once per app start: "Game" loaded again in the same run computes nothing again.
  if (!Context().OfflineProgress)
    GameObject::Create("OfflineProgress")->AddComponent<OfflineProgress>();
}

// Converts through the first root canvas in draw order. If there is none, it computes the same
// kind of mapping for a centred 1080 by 1920 layout.
fc::Vec2 ScreenToCanvas(fc::Vec2 screen) {
  for (fc::Canvas* c : fc::Canvas::DrawOrder())
    if (c->isRootCanvas()) return c->ScreenToCanvas(screen);
  const float sw = static_cast<float>(fc::Screen::width());
  const float sh = static_cast<float>(fc::Screen::height());
  // The smaller ratio makes the whole layout fit, and the offset centres it. A 1080 by 2400 screen
  // gives ratios 1 and 1.25, so scale 1 and offset (0, 240); the screen point (540, 1200) becomes
  // (540, 960).
  const float scale = std::min(sw / 1080.f, sh / 1920.f);
  const fc::Vec2 offset{(sw - 1080.f * scale) * 0.5f, (sh - 1920.f * scale) * 0.5f};
  return (screen - offset) / scale;
}

}  // namespace

void InstallRewardScenes() { GameSceneParts::Add(BuildRewardParts); }

void BuildRewardPopupContent(PopupController& registry) {
  if (registry.PopupOfflineEarning) BuildOfflineEarningContent(*registry.PopupOfflineEarning);
  if (registry.PopupLuckyReward) BuildLuckyRewardContent(*registry.PopupLuckyReward);
}

RewardController* BuildRewardController(GameObject* main) {
  GameObject* g = GameObject::Create("RewardController", main);
  // Inactive while it is being put together, so that the controller comes to life with its gift
  // already set.
  g->SetActive(false);
  auto* controller = g->AddComponent<RewardController>();
  controller->reward = BuildGift(g)->GetComponent<LuckyReward>();
  g->SetActive(true);
  return controller;
}

void AddRewardState(nlohmann::json& out) {
  const OfflineProgress* offline = Context().OfflineProgress.Get();
  // Until the offline computation has a result, the answer is null rather than zeros, which lets a
  // reader tell "not computed" from "nothing earned".
  if (offline && offline->lastResult())
    out["offline"] = {{"minutes", offline->lastResult()->minutes},
                      {"amount", offline->lastResult()->amount}};
  else
    out["offline"] = nullptr;
  auto* main = BaseController::MainController();
  const LuckyReward* gift =
      main && main->RewardController ? main->RewardController->reward.Get() : nullptr;
  // These three keys are present even when there is no gift.
  nlohmann::json lucky{{"shown", false}, {"inFlight", false}, {"amount", 0}};
  if (gift) {
    lucky["shown"] = gift->gameObject()->activeInHierarchy();
    lucky["inFlight"] = gift->IsFlying();
    lucky["amount"] = gift->gemReceive();
    fc::Vec3 s;
    // The position is added only for a visible gift whose screen position can be found, so a
    // reader must expect x and y to be absent.
    if (lucky["shown"].get<bool>() && gift->ScreenPosition(&s)) {
      const fc::Vec2 c = ScreenToCanvas({s.x, s.y});
      lucky["x"] = c.x;
      lucky["y"] = c.y;
    }
  }
  out["luckyReward"] = lucky;
}

}  // namespace game
