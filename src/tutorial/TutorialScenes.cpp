/*
 * Builds tutorials as object trees: a Tutorial component on one object and a child object per
 * step, created in the order the player meets them. The builders wire the steps to the buttons,
 * board or wheel they guide, and hand the tutorial to whoever starts it: the manager's list, the
 * popup or the HUD. Hands, hints and the arrow are made inactive so that nothing shows before its
 * step. TutorialState reads the same structure back, reporting the first running tutorial it meets
 * in the loaded scenes, with its current step described by HandJson.
 */
#include "src/tutorial/TutorialScenes.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "src/art/models/TutorialArrow.h"
#include "src/art/textures/HandIcon.h"
#include "src/battle/FieldBase.h"
#include "src/battle/PlaceBox.h"
#include "src/battle/UIGameController.h"
#include "src/rewards/FortuneWheel.h"
#include "src/rewards/PopupGacha.h"
#include "src/tutorial/Tutorial.h"
#include "src/tutorial/TutorialHand.h"
#include "src/ui/UiKit.h"

namespace game {

using fc::GameObject;
using Json = nlohmann::json;

namespace {

// Puts the task on a child object of its own under the tutorial and returns it, so the caller can
// fill in its fields. Callers create steps in playing order.
template <class T>
T* Step(Tutorial* tutorial, const std::string& name) {
  return GameObject::Create(name, tutorial->gameObject())->AddComponent<T>();
}

TutorialClickTask* Tap(Tutorial* tutorial, const std::string& name, fc::Button* button) {
  auto* step = Step<TutorialClickTask>(tutorial, name);
  step->button = button;
  return step;
}

// Created without a parent, so the 3D arrow is not part of the tutorial's canvas tree. It starts
// inactive and is handed to the merge step through its `arrow` field.
GameObject* MakeArrow() {
  GameObject* g = GameObject::Create("TutorialArrow");
  auto* renderer = g->AddComponent<fc::MeshRenderer>();
  renderer->mesh = std::make_shared<fc::Mesh>(art::MakeTutorialArrow());
  g->SetActive(false);
  return g;
}

}  // namespace

TutorialHand* MakeTutorialHand(GameObject* parent) {
  GameObject* g =
      ui::Rect("TutorialHand", parent, {0.5f, 0.5f}, {0.f, 0.f},
               {static_cast<float>(art::kHandSize), static_cast<float>(art::kHandSize)});
  // With the pivot on the picture's fingertip, positioning the element places the fingertip
  // itself, not the middle of the picture, on the target.
  fc::RectTransform::Of(g)->pivot = art::kHandTip;
  auto* image = g->AddComponent<fc::Image>();
  image->sprite = art::kHandIcon;
  image->preserveAspect = true;
  image->raycastTarget = false;  // the hand shows the way; it never takes the tap
  auto* hand = g->AddComponent<TutorialHand>();
  g->SetActive(false);
  return hand;
}

Tutorial* MakeTutorial(const std::string& name, GameObject* parent, int32_t id, bool withHand) {
  // Under an interface element it fills it, so its hand is laid out in the same canvas.
  GameObject* g = parent && fc::RectTransform::Of(parent) ? ui::Fill(name, parent)
                                                          : GameObject::Create(name, parent);
  auto* tutorial = g->AddComponent<Tutorial>();
  tutorial->tutorialId = id;
  // Without a hand the field stays empty, and HandJson then reports the step with "shown" false
  // and no coordinates.
  if (withHand) tutorial->hand = MakeTutorialHand(g);
  return tutorial;
}

void BuildLevelTutorials(FieldBase* field, fc::Button* buyRanger, fc::Button* fight) {
  GameObject* root = GameObject::Create("TutorialManager");
  // The root stays inactive until the steps, their references and the manager's list are complete,
  // so nothing beneath it becomes active half built.
  root->SetActive(false);
  root->AddComponent<fc::RectTransform>();
  root->AddComponent<fc::Canvas>()->sortingOrder = kTutorialSortingOrder;
  auto* manager = root->AddComponent<TutorialManager>();

  // The first merge: buy a unit, drag it onto its twin, fight. The first board holds a level-0
  // Melee and a level-0 Ranger, and the first-open gems buy a Ranger (the next Melee costs more),
  // so the twins are the Rangers.
  Tutorial* merge = MakeTutorial("MergeTutorial", root, kMergeTutorialLevel, true);
  merge->gameObject()->SetActive(false);  // CheckTutorial wakes it on its level
  Tap(merge, "TapBuyRanger", buyRanger);
  auto* drag = Step<TutorialMergeUnit>(merge, "MergeTwins");
  drag->race = Race::Ranger;
  drag->field = field;
  drag->arrow = MakeArrow();
  Tap(merge, "TapFight", fight);
  manager->tutorials.emplace_back(merge);
  root->SetActive(true);
}

void BuildWheelTutorial(GameObject* tutorialObject, FortuneWheel* wheel, fc::Button* spin) {
  // Popup objects that already carry a Tutorial are left alone, so a repeated call adds no second
  // set of steps or second hand.
  if (!tutorialObject || tutorialObject->GetComponent<Tutorial>()) return;
  auto* tutorial = tutorialObject->AddComponent<Tutorial>();
  tutorial->tutorialId = kWheelTutorialId;
  // The hand lies over the whole popup, not just the note's strip.
  GameObject* area = ui::Rect("HandArea", tutorialObject, {0.5f, 0.5f}, {0.f, 0.f}, {10.f, 10.f});
  tutorial->hand = MakeTutorialHand(area);
  // This wait comes before the tap step, so the player is sent to the spin button only after the
  // arrow step is done.
  auto* centre = Step<TutorialWaitFortuneWheelX5>(tutorial, "WaitArrowAtCentre");
  centre->fortuneWheel = wheel;
  Tap(tutorial, "TapSpin", spin);
}

void BuildGachaTutorial(PopupGacha& popup, GameObject* parent) {
  Tutorial* tutorial = MakeTutorial("GachaTutorial", parent, kGachaTutorialId, true);
  // Left inactive here; the popup gets the tutorial through its `tutorial` field below. Both popup
  // buttons must be set before this call, as the steps take them now.
  tutorial->gameObject()->SetActive(false);
  Tap(tutorial, "TapFreeSpin", popup.btnSpin.Get());
  Tap(tutorial, "TapClaim", popup.btnClaim.Get());
  popup.tutorial = tutorial;
}

void BuildGachaButtonTutorial(UIGameController& hud) {
  // A HUD without the button gets no tutorial, and one that already has its tutorial keeps it
  // instead of gaining a second hint.
  if (!hud.BtnGacha || hud.gachaTutorial) return;
  // The hint sits under the button, its finger pointing up at it.
  GameObject* hintObj = ui::Rect("UIGame_GachaHint", hud.BtnGacha->gameObject(), {0.5f, 0.f},
                                 {0.f, 20.f}, {120.f, 120.f});
  // The hint hangs by its top edge from a point 20 pixels above the button's bottom edge. Being
  // 120 high, it reaches from 20 above that edge to 100 below it.
  fc::RectTransform::Of(hintObj)->pivot = {0.5f, 1.f};
  TutorialHand* picture = MakeTutorialHand(hintObj);
  GameObject* handObj = picture->gameObject();
  auto* handRect = fc::RectTransform::Of(handObj);
  // The hand's pivot is its fingertip and its offset is zero, so anchoring it to the hint's top
  // centre puts the fingertip on the button, 20 pixels above its bottom edge.
  handRect->anchorMin = handRect->anchorMax = {0.5f, 1.f};
  // MakeTutorialHand returns a hidden hand. It is switched on here because from now on the hint
  // object around it decides whether it is seen.
  handObj->SetActive(true);
  auto* hint = hintObj->AddComponent<HandPointHint>();
  hintObj->SetActive(false);

  // No hand of its own is needed, since the hint carries the picture. TutorialState therefore
  // reports the tap step with "shown" false even while the hint bounces.
  Tutorial* tutorial =
      MakeTutorial("GachaButtonTutorial", hud.gameObject(), kGachaButtonTutorialId, false);
  tutorial->gameObject()->SetActive(false);
  // The actions hold a Ref, not a raw pointer: if the hint is destroyed before a step runs, the
  // Ref reads empty and the action does nothing.
  fc::Ref<HandPointHint> ref(hint);
  Step<TutorialRunSceneAction>(tutorial, "ShowHint")->action = [ref] {
    if (ref) ref->Show();
  };
  Tap(tutorial, "TapGacha", hud.BtnGacha.Get());
  Step<TutorialRunSceneAction>(tutorial, "HideHint")->action = [ref] {
    if (ref) ref->Hide();
  };
  hud.gachaTutorial = tutorial;
}

// ---- automation ----

namespace {

// Chooses the description by the current task's type. With no current task each cast gives null,
// so the result is null, as it is for steps that point at nothing or whose button, units or places
// are not there.
Json HandJson(const Tutorial& tutorial) {
  TutorialTask* task = tutorial.current();
  TutorialHand* hand = tutorial.hand.Get();
  Json out;
  if (auto* click = dynamic_cast<TutorialClickTask*>(task)) {
    if (!click->button) return nullptr;
    out["gesture"] = "tap";
    out["button"] = click->button->gameObject()->name();
  } else if (auto* board = dynamic_cast<TutorialMergeUnit*>(task);
             board && board->_merge.size() >= 2) {
    out["gesture"] = "drag";
    out["fromCell"] = board->_merge[0];
    out["toCell"] = board->_merge[1];
  } else if (auto* drag = dynamic_cast<TutorialDragToPlaceBox*>(task);
             drag && drag->from && drag->target) {
    out["gesture"] = "drag";
    out["fromCell"] = drag->from->index;
    out["toCell"] = drag->target->index;
  } else {
    return nullptr;
  }
  // The gesture is described even while the hand is hidden; this flag tells the two apart. The
  // coordinates are also given for a hidden hand, so read "shown" before relying on them.
  out["shown"] = hand && hand->gesture() != TutorialHand::Gesture::None;
  if (hand) {
    const fc::Vec2 tip = hand->tip();
    out["x"] = tip.x;
    out["y"] = tip.y;
  }
  return out;
}

}  // namespace

// Stops at the first running tutorial, in scene order and then root order. Without an engine or a
// running tutorial the answer is JSON null.
Json TutorialState() {
  fc::Engine* engine = fc::Engine::Current();
  if (!engine) return nullptr;
  for (fc::Scene* scene : engine->scenes().loadedScenes())
    for (const auto& root : scene->roots())
      for (Tutorial* t : root->GetComponentsInChildren<Tutorial>(false)) {
        if (!t->running()) continue;
        return Json{{"id", t->tutorialId},
                    {"name", t->gameObject()->name()},
                    {"step", t->currentTask()},
                    {"steps", t->numberTask()},
                    {"hand", HandJson(*t)}};
      }
  return nullptr;
}

}  // namespace game
