/*
 * Builds popups as hidden object trees and hands their controls to the popup classes through
 * public fields. MakePopup gives each popup built here the same frame, a backdrop and a panel, and
 * the Build functions then put texts, buttons and switches on that panel before the popup is first
 * shown. BuildPopupRegistry gathers them under one canvas and stores them in the PopupController,
 * apart from the hint, while BuildPopupGDPR makes a single popup for another canvas. No reaction
 * to a tap is set up here: the code creates, names and links the controls, and the popup classes
 * do the rest.
 */
#include "src/scenes/LoadingPopups.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/BuiltinTextures.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "src/ads/ButtonAd.h"
#include "src/audio/PopupDebug.h"
#include "src/audio/PopupGDPR.h"
#include "src/audio/PopupNoInternet.h"
#include "src/audio/PopupRate.h"
#include "src/audio/PopupSetting.h"
#include "src/audio/PopupUpdateNewVersion.h"
#include "src/audio/ToggleSetting.h"
#include "src/rewards/PopupCollection.h"
#include "src/rewards/PopupDefeat.h"
#include "src/rewards/PopupFreeUnit.h"
#include "src/rewards/PopupGacha.h"
#include "src/rewards/PopupLuckyReward.h"
#include "src/rewards/PopupOffer.h"
#include "src/rewards/PopupOfflineEarning.h"
#include "src/rewards/PopupUnlockUnit.h"
#include "src/rewards/PopupVictory.h"
#include "src/scenes/GachaPopup.h"
#include "src/scenes/UnitPopups.h"
#include "src/shell/PopupAlert.h"
#include "src/shell/PopupAppear.h"
#include "src/shell/PopupBoss.h"
#include "src/shell/PopupController.h"
#include "src/shell/PopupHint.h"
#include "src/shell/PopupLoading.h"
#include "src/ui/UiKit.h"

namespace game {

using fc::GameObject;
using fc::Vec2;

namespace {

// Canvases with a lower order are drawn beneath the popups; one that has to appear over an open
// popup needs more than 100.
constexpr int kPopupSortingOrder = 100;

// The callers fill this by position, as in {"DEFEAT", {980.f, 1400.f}, true}, so the order of the
// fields must not change. Fields left out keep the defaults below: {"FREE UNIT"} alone gives a 900
// by 900 panel with a close button and no appear animation.
struct PopupLook {
  std::string title;
  Vec2 size{900.f, 900.f};
  bool fullScreen = false;  // rises and fades in through the "PopupAppear" animator state
  bool closeButton = true;
};

// A hidden popup of class T named `name` under `canvas`: a dimmed backdrop that catches every
// tap, and its panel (MainObj) in the middle with the title and the close button
// "<name>_BtnClose". The popup's content goes onto `*panelOut`.
template <class T>
T* MakePopup(GameObject* canvas, const std::string& name, const PopupLook& look,
             GameObject** panelOut) {
  GameObject* root = ui::Fill(name, canvas);
  root->SetActive(false);  // popups wake at their first Show
  // Made before the panel so that it lies behind it. It fills the whole root, so a tap beside the
  // panel ends here and does not reach the screen below.
  ui::Picture(ui::Fill("Dim", root), ui::kDim, true);
  GameObject* panel = ui::Rect("Panel", root, {0.5f, 0.5f}, {0.f, 0.f}, look.size);
  ui::Panel(panel, ui::kPanel);
  // The group lets the panel fade as one, with everything on it. These parts sit on the panel and
  // not on the root, so the backdrop does not move with the animation.
  if (look.fullScreen) {
    panel->AddComponent<fc::CanvasGroup>();
    panel->AddComponent<fc::Animator>()->SetController(PopupAppearController());
    panel->AddComponent<PopupAppearMotion>();
  }
  // An empty title makes no label at all. The label is 220 narrower than the panel, so a 900 wide
  // panel leaves it 680.
  if (!look.title.empty())
    ui::Label("Title", panel, look.title, 76, {0.5f, 1.f}, {0.f, -95.f},
              {look.size.x - 220.f, 120.f});
  // Added while the root is inactive, so MainObj, BtnClose and whatever the caller adds afterwards
  // are in place when the popup wakes.
  T* popup = root->AddComponent<T>();
  popup->MainObj = panel;
  // Without this button BtnClose stays unset, and the popup needs some other way to be closed.
  if (look.closeButton)
    popup->BtnClose = ui::BigButton(name + "_BtnClose", panel, "X", ui::kNeutral, {1.f, 1.f},
                                    {-75.f, -75.f}, {110.f, 110.f});
  // Null is allowed, for callers that add nothing to the panel.
  if (panelOut) *panelOut = panel;
  return popup;
}

// A popup with no content beyond what MakePopup gives every popup.
template <class T>
T* Plain(GameObject* canvas, const std::string& name, PopupLook look) {
  return MakePopup<T>(canvas, name, look, nullptr);
}

// The only text in the popup besides its title and buttons is left empty here and is reached later
// through DescText, so one alert can serve different messages.
PopupAlert* BuildAlert(GameObject* canvas) {
  GameObject* panel = nullptr;
  auto* alert = MakePopup<PopupAlert>(canvas, "PopupAlert", {"NOTICE", {860.f, 600.f}}, &panel);
  alert->DescText = ui::Label("DescText", panel, "", 58, {0.5f, 0.5f}, {0.f, 20.f}, {740.f, 230.f});
  alert->BtnOk = ui::BigButton("PopupAlert_BtnOk", panel, "OK", ui::kGo, {0.5f, 0.f}, {0.f, 115.f},
                               {360.f, 140.f});
  return alert;
}

// Shared by the settings rows and the debug popup, so an off switch looks the same in both.
const fc::Vec4 kSwitchOff{0.42f, 0.45f, 0.55f, 1.f};

// One look of an on/off switch filling `sw`: a pill of `color` with its knob at `knobX` and
// its word on the other side.
fc::Image* SwitchLook(GameObject* sw, const char* child, fc::Vec4 color, const char* text,
                      float knobX) {
  // The pill stretches over the switch, and the sign of `knobX` decides the side. In a 220 wide
  // switch a knob of 84 at 58 ends at 58 + 42 = 100, which leaves 10 to the edge; the word then
  // goes to -52.2, on the free side.
  GameObject* g = ui::Fill(child, sw);
  auto* pill = g->AddComponent<fc::Image>();
  pill->color = color;
  pill->type = fc::Image::Type::Sliced;
  // The pill and the knob let taps through, so that they land on the switch's own transparent
  // image.
  pill->raycastTarget = false;
  auto* knob =
      ui::Rect("Knob", g, {0.5f, 0.5f}, {knobX, 0.f}, {84.f, 84.f})->AddComponent<fc::Image>();
  knob->sprite = fc::kCircleSprite;
  knob->raycastTarget = false;
  ui::Label("Text", g, text, 40, {0.5f, 0.5f}, {-knobX * 0.9f, 0.f}, {110.f, 70.f});
  return pill;
}

// A switch object named `name`: a transparent tap catcher with the toggle.
fc::Toggle* SwitchBase(GameObject* parent, const std::string& name, fc::Vec2 anchor,
                       fc::Vec2 position) {
  // The toggle comes back without a graphic. The caller adds the looks and chooses which of them
  // the toggle shows while it is on.
  GameObject* sw = ui::Rect(name, parent, anchor, position, {220.f, 100.f});
  auto* hit = sw->AddComponent<fc::Image>();
  hit->color = {0.f, 0.f, 0.f, 0.f};  // catches the tap over the whole switch
  return sw->AddComponent<fc::Toggle>();
}

// A one-line text field named `name` with its text child and a placeholder.
fc::InputField* TextField(GameObject* parent, const std::string& name, fc::Vec2 anchor,
                          fc::Vec2 position, fc::Vec2 size, const std::string& placeholder,
                          int limit) {
  GameObject* g = ui::Rect(name, parent, anchor, position, size);
  auto* box = g->AddComponent<fc::Image>();
  box->color = {0.93f, 0.95f, 1.f, 1.f};
  box->type = fc::Image::Type::Sliced;
  auto* field = g->AddComponent<fc::InputField>();
  // Whole numbers only, and `limit` counts characters, not the value: a limit of 2 allows entries
  // up to 99.
  field->contentType = fc::InputField::ContentType::IntegerNumber;
  field->characterLimit = limit;
  // The hint and the typed text get the same inset rect, 15 in from each side and 10 from top and
  // bottom, so the text starts where the hint stood.
  auto* hint = ui::Label("Placeholder", g, placeholder, 48, {0.5f, 0.5f}, {0.f, 0.f},
                         {size.x - 30.f, size.y - 20.f});
  hint->outline = false;
  hint->color = {0.45f, 0.48f, 0.58f, 1.f};
  field->placeholder = hint;
  auto* text =
      ui::Label("Text", g, "", 52, {0.5f, 0.5f}, {0.f, 0.f}, {size.x - 30.f, size.y - 20.f});
  text->outline = false;
  // Keeps the typed text at its set size instead of scaling it to the box as it grows.
  text->bestFit = false;
  text->color = {0.10f, 0.12f, 0.22f, 1.f};
  field->textComponent = text;
  return field;
}

// A settings row: the label on the left and an on/off switch on the right, the switch named
// `name`. The toggle's own graphic is the "off" look (the toggle is on while the setting is
// off); the child "Background" is the lit "on" look, drawn over it with its alpha.
// The built-in sprites are white masks, so the looks carry their colour in the image's tint.
void BuildSwitchRow(GameObject* panel, const std::string& name, const std::string& label, float y,
                    ToggleSetting::SettingEnum type) {
  GameObject* row = ui::Rect(name + "Row", panel, {0.5f, 1.f}, {0.f, y}, {760.f, 150.f});
  ui::Panel(row, ui::kPanelInner, false);
  // The label covers 30 to 390 from the row's left edge. The switch, centred 140 from the right of
  // a 760 wide row, covers 510 to 730, so both keep a margin of 30.
  ui::Label("Label", row, label, 60, {0.f, 0.5f}, {210.f, 0.f}, {360.f, 110.f})->alignment =
      fc::TextAnchor::MiddleLeft;
  fc::Toggle* toggle = SwitchBase(row, name, {1.f, 0.5f}, {-140.f, 0.f});
  GameObject* sw = toggle->gameObject();
  // The off look has to be made first, because the lit look made next must lie over it. Since the
  // toggle is on while the setting is off, it is the off look that the toggle shows and hides.
  toggle->graphic = SwitchLook(sw, "Off", kSwitchOff, "OFF", -58.f);
  // The lit look: its pill's alpha says the state; the group carries it to the knob and text.
  fc::Image* onPill = SwitchLook(sw, "Background", ui::kGo, "ON", 58.f);
  // The group must be on the pill's own object to reach the knob and the word, which are its
  // children.
  onPill->gameObject()->AddComponent<fc::CanvasGroup>();
  // SettingType is what ties the row to its setting; the three rows are otherwise built alike.
  sw->AddComponent<ToggleSetting>()->SettingType = type;
}

PopupSetting* BuildSetting(GameObject* canvas) {
  GameObject* panel = nullptr;
  auto* popup =
      MakePopup<PopupSetting>(canvas, "PopupSetting", {"SETTINGS", {900.f, 1000.f}}, &panel);
  // The rows are 170 apart and 150 high, so 20 stays free between them.
  BuildSwitchRow(panel, "PopupSetting_Music", "Music", -270.f, ToggleSetting::SettingEnum::MUSIC);
  BuildSwitchRow(panel, "PopupSetting_Sound", "Sound", -440.f, ToggleSetting::SettingEnum::SOUND);
  BuildSwitchRow(panel, "PopupSetting_Vibration", "Vibration", -610.f,
                 ToggleSetting::SettingEnum::VIBRATION);
  // The field is called BtnRate, but the button in it is the one labelled Privacy Policy. The
  // object name follows the field, not the label.
  popup->BtnRate = ui::BigButton("PopupSetting_BtnRate", panel, "Privacy Policy", ui::kNeutral,
                                 {0.5f, 0.f}, {0.f, 130.f}, {480.f, 120.f});
  return popup;
}

// A star of the rating row: a dark star button whose first child is the lit star.
StarRate* BuildStar(GameObject* row, const std::string& name, float x) {
  // The dark star is always visible and takes the tap; the lit star covers it when shown.
  GameObject* g = ui::Rect(name, row, {0.5f, 0.5f}, {x, 0.f}, {150.f, 150.f});
  auto* dark = g->AddComponent<fc::Image>();
  dark->sprite = fc::kStarSprite;
  dark->color = {0.30f, 0.34f, 0.48f, 1.f};
  g->AddComponent<fc::Button>();
  // This must remain the first child of the star, so anything added to a star later has to come
  // after it.
  auto* lit = ui::Fill("Light", g)->AddComponent<fc::Image>();
  lit->sprite = fc::kStarSprite;
  lit->color = {1.f, 0.82f, 0.20f, 1.f};
  // The lit star lies on top of the button and would otherwise be hit first.
  lit->raycastTarget = false;
  return g->AddComponent<StarRate>();
}

PopupRate* BuildRate(GameObject* canvas) {
  GameObject* panel = nullptr;
  auto* popup = MakePopup<PopupRate>(canvas, "PopupRate", {"RATE US", {940.f, 940.f}}, &panel);
  ui::Label("Desc", panel, "Enjoying Fusecraft?\nTap a star to tell us how we're doing!", 50,
            {0.5f, 1.f}, {0.f, -290.f}, {800.f, 200.f});
  GameObject* row =
      ui::Rect("PopupRate_Box5Star", panel, {0.5f, 0.5f}, {0.f, -20.f}, {820.f, 170.f});
  auto* box = row->AddComponent<Box5Star>();
  // The stars stand at x = -320, -160, 0, 160 and 320 and are appended from left to right. Entry i
  // of ArrStar is therefore star i + 1, named PopupRate_Star1 to PopupRate_Star5, and that order
  // has to be kept for the position to match the rating.
  for (int i = 0; i < 5; ++i)
    box->ArrStar.emplace_back(
        BuildStar(row, "PopupRate_Star" + std::to_string(i + 1), -320.f + 160.f * float(i)));
  popup->Box5Star = box;
  popup->BtnRate = ui::BigButton("PopupRate_BtnRate", panel, "RATE", ui::kGo, {0.5f, 0.f},
                                 {0.f, 150.f}, {420.f, 150.f});
  return popup;
}

// The text is fixed when the popup is built; it names no version and has no field through which it
// could be changed.
PopupUpdateNewVersion* BuildUpdate(GameObject* canvas) {
  GameObject* panel = nullptr;
  auto* popup = MakePopup<PopupUpdateNewVersion>(canvas, "PopupUpdateNewVersion",
                                                 {"NEW VERSION", {900.f, 860.f}}, &panel);
  ui::Label("Desc", panel,
            "A new version of Fusecraft is here!\nUpdate now for new units and fixes.", 50,
            {0.5f, 0.5f}, {0.f, 50.f}, {780.f, 330.f});
  popup->BtnUpdate = ui::BigButton("PopupUpdateNewVersion_BtnUpdate", panel, "UPDATE", ui::kGo,
                                   {0.5f, 0.f}, {0.f, 140.f}, {440.f, 150.f});
  return popup;
}

// The OK button and the close button go into separate fields, BtnOk and BtnClose, so the popup
// class can treat them differently.
PopupNoInternet* BuildNoInternet(GameObject* canvas) {
  GameObject* panel = nullptr;
  auto* popup = MakePopup<PopupNoInternet>(canvas, "PopupNoInternet",
                                           {"NO INTERNET", {860.f, 700.f}}, &panel);
  ui::Label("Desc", panel, "Oops! You seem to be offline.\nCheck your connection and try again.",
            48, {0.5f, 0.5f}, {0.f, 40.f}, {760.f, 250.f});
  popup->BtnOk = ui::BigButton("PopupNoInternet_BtnOk", panel, "OK", ui::kGo, {0.5f, 0.f},
                               {0.f, 120.f}, {360.f, 140.f});
  return popup;
}

// A row of the debug popup: a unit level field between its − and + buttons, and the add button.
void BuildUnitRow(GameObject* panel, const char* race, float y, fc::Ref<fc::InputField>& field,
                  fc::Ref<fc::Button>& dec, fc::Ref<fc::Button>& inc, fc::Ref<fc::Button>& add) {
  // The controls go back through the reference parameters, so the same code fills the Melee and
  // the Ranger fields of the popup. `race` is both the visible label and part of the object names:
  // "Melee" gives PopupDebug_BtnIncMeleeLevel.
  const std::string r = race;
  ui::Label(r + "Label", panel, r, 50, {0.5f, 1.f}, {-330.f, y}, {220.f, 110.f});
  dec = ui::BigButton("PopupDebug_BtnDesc" + r + "Level", panel, "-", ui::kNeutral, {0.5f, 1.f},
                      {-150.f, y}, {110.f, 110.f});
  // From left to right the minus button covers -205 to -95, the field -85 to 45 and the plus
  // button 55 to 165, so 10 stays free between them.
  field =
      TextField(panel, "PopupDebug_" + r + "Level", {0.5f, 1.f}, {-20.f, y}, {130.f, 110.f}, "", 2);
  // The field starts at level 1, set without notifying so that filling it does not count as a
  // change by the user.
  field->SetTextWithoutNotify("1");
  inc = ui::BigButton("PopupDebug_BtnInc" + r + "Level", panel, "+", ui::kNeutral, {0.5f, 1.f},
                      {110.f, y}, {110.f, 110.f});
  add = ui::BigButton("PopupDebug_BtnAdd" + r, panel, "ADD", ui::kGo, {0.5f, 1.f}, {300.f, y},
                      {220.f, 110.f});
}

PopupDebug* BuildDebug(GameObject* canvas) {
  GameObject* panel = nullptr;
  auto* p = MakePopup<PopupDebug>(canvas, "PopupDebug", {"DEBUG", {960.f, 1360.f}}, &panel);
  const fc::Vec2 top{0.5f, 1.f};
  // Holds up to six digits, while the unit level fields further down take two.
  p->InputLevel =
      TextField(panel, "PopupDebug_InputLevel", top, {-140.f, -240.f}, {400.f, 120.f}, "Level", 6);
  p->BtnGoto = ui::BigButton("PopupDebug_BtnGoto", panel, "GO TO", ui::kGo, top, {230.f, -240.f},
                             {300.f, 120.f});
  p->BtnDiffGem = ui::BigButton("PopupDebug_BtnDiffGem", panel, "-1B GEMS", ui::kNeutral, top,
                                {-200.f, -400.f}, {360.f, 120.f});
  p->BtnAddGem = ui::BigButton("PopupDebug_BtnAddGem", panel, "+1B GEMS", ui::kGo, top,
                               {200.f, -400.f}, {360.f, 120.f});
  BuildUnitRow(panel, "Melee", -560.f, p->MeleeLevel, p->BtnDescMeleeLevel, p->BtnIncMeleeLevel,
               p->BtnAddMelee);
  BuildUnitRow(panel, "Ranger", -720.f, p->RangerLevel, p->BtnDescRangerLevel, p->BtnIncRangerLevel,
               p->BtnAddRanger);
  // The label says CLEAR BOARD although the field is named BtnClearData.
  p->BtnClearData = ui::BigButton("PopupDebug_BtnClearData", panel, "CLEAR BOARD", ui::kWatchAd,
                                  top, {-200.f, -880.f}, {380.f, 120.f});
  ui::Label("LuckyLabel", panel, "Lucky", 46, top, {100.f, -880.f}, {160.f, 100.f});
  // Here the toggle is on while the feature is on, the opposite of the settings rows. Its graphic
  // is therefore the lit look, drawn over an off look that stays visible beneath it.
  fc::Toggle* lucky = SwitchBase(panel, "PopupDebug_BtnOnOffLuckyReward", top, {290.f, -880.f});
  SwitchLook(lucky->gameObject(), "Off", kSwitchOff, "OFF", -58.f);
  lucky->graphic = SwitchLook(lucky->gameObject(), "On", ui::kGo, "ON", 58.f);
  lucky->SetIsOnWithoutNotify(true);  // the lucky reward runs unless switched off here
  p->BtnOnOffLuckyReward = lucky;
  p->BtnHideUI = ui::BigButton("PopupDebug_BtnHideUI", panel, "HIDE UI", ui::kNeutral, top,
                               {-290.f, -1040.f}, {260.f, 120.f});
  p->BtnCameraView1 = ui::BigButton("PopupDebug_BtnCameraView1", panel, "CAM 1", ui::kNeutral, top,
                                    {0.f, -1040.f}, {260.f, 120.f});
  p->BtnCameraView2 = ui::BigButton("PopupDebug_BtnCameraView2", panel, "CAM 2", ui::kNeutral, top,
                                    {290.f, -1040.f}, {260.f, 120.f});
  // The two camera placements, local to the camera's holder (behind the player's board): high
  // over the middle of the field looking straight down, and low behind the board looking
  // across it at the enemy.
  GameObject* view1 = GameObject::Create("CameraView1Transform", p->gameObject());
  view1->transform().SetLocalPosition({0.f, 6.f, 14.f});
  view1->transform().SetLocalEulerAngles({89.f, 0.f, 0.f});
  GameObject* view2 = GameObject::Create("CameraView2Transform", p->gameObject());
  view2->transform().SetLocalPosition({0.f, -11.f, 4.f});
  view2->transform().SetLocalEulerAngles({25.f, 0.f, 0.f});
  p->CameraView1Transform = view1;
  p->CameraView2Transform = view2;
  const char* speeds[] = {"x1", "x3", "x5"};
  // Pointers to the popup's fields, so that the loop can assign them. The order must match
  // `speeds`, since the same index picks the label, the object name, the field and the place:
  // index 2 gives x5, PopupDebug_x5SpeedBtn and x = 290.
  fc::Ref<fc::Button>* speedButtons[] = {&p->x1SpeedBtn, &p->x3SpeedBtn, &p->x5SpeedBtn};
  for (int i = 0; i < 3; ++i)
    *speedButtons[i] =
        ui::BigButton(std::string("PopupDebug_") + speeds[i] + "SpeedBtn", panel, speeds[i],
                      ui::kGo, top, {-290.f + 290.f * float(i), -1200.f}, {260.f, 120.f});
  return p;
}

// Built without a title or any button, so the player cannot dismiss it: the backdrop keeps
// catching taps until code hides the popup.
PopupLoading* BuildLoading(GameObject* canvas) {
  GameObject* panel = nullptr;
  PopupLook look{"", {700.f, 320.f}, false, false};
  auto* loading = MakePopup<PopupLoading>(canvas, "PopupLoading", look, &panel);
  ui::Label("Message", panel, "Checking connection...", 56, {0.5f, 0.5f}, {0.f, 0.f},
            {620.f, 160.f});
  return loading;
}

PopupBoss* BuildBoss(GameObject* canvas) {
  GameObject* panel = nullptr;
  auto* boss = MakePopup<PopupBoss>(canvas, "PopupBoss", {"BOSS FIGHT", {900.f, 940.f}}, &panel);
  // The text set here is a default; the label is kept in descText so that the popup can replace
  // it.
  boss->descText =
      ui::Label("DescText", panel, "A mighty boss guards this level.\nBeat it for a big reward!",
                54, {0.5f, 0.5f}, {0.f, 60.f}, {780.f, 360.f});
  fc::Button* play = ui::BigButton("PopupBoss_btnPlay", panel, "PLAY", ui::kGo, {0.5f, 0.f},
                                   {0.f, 150.f}, {460.f, 160.f});
  // The popup's btnPlay holds this ButtonAd and not the plain button, so the ad needs its own link
  // to the button it sits on.
  auto* ad = play->gameObject()->AddComponent<ButtonAd>();
  ad->button = play;
  boss->btnPlay = ad;
  return boss;
}

// The swipe view, its content and the pages are nested, and only the content is given to the
// ScrollSnap. The two arrow buttons sit on the panel outside the view, so they stay in place while
// the pages move.
PopupHint* BuildHint(GameObject* canvas) {
  GameObject* panel = nullptr;
  PopupLook look{"HOW TO PLAY", {960.f, 1240.f}, true, true};
  auto* hint = MakePopup<PopupHint>(canvas, "PopupHint", look, &panel);
  // The view is as wide as the canvas, so the pages beside the current one lie off screen.
  GameObject* view = ui::Rect("Pages", panel, {0.5f, 0.5f}, {0.f, 20.f}, {1080.f, 780.f});
  // Fully transparent, yet it must stay: without an image that takes taps, the empty parts of a
  // page would give a swipe nothing to land on.
  ui::Picture(view, {0.f, 0.f, 0.f, 0.f}, true);  // catches the swipes
  GameObject* content = ui::Fill("Content", view);
  const char* pages[] = {
      "Buy units with gems.\nEach one costs a little more than the last.",
      "Drag a unit onto another of the same race and level\nto merge them into a stronger one.",
      "Press FIGHT.\nWin to earn gems and move on to the next level!",
  };
  // Numbers the pages Page0 to Page2. Another text in `pages` becomes another page with no further
  // change here.
  int i = 0;
  for (const char* text : pages) {
    GameObject* page = ui::Fill("Page" + std::to_string(i++), content);
    ui::Label("Text", page, text, 56, {0.5f, 0.5f}, {0.f, 0.f}, {820.f, 560.f});
  }
  // Added after the pages, so they already exist when the content is handed over.
  auto* snap = view->AddComponent<fc::ScrollSnap>();
  snap->content = fc::RectTransform::Of(content);
  hint->scrollSnap = snap;
  hint->btnPrevious = ui::BigButton("PopupHint_btnPrevious", panel, "<", ui::kNeutral, {0.f, 0.f},
                                    {150.f, 130.f}, {180.f, 140.f});
  hint->btnNext = ui::BigButton("PopupHint_btnNext", panel, ">", ui::kGo, {1.f, 0.f},
                                {-150.f, 130.f}, {180.f, 140.f});
  return hint;
}

}  // namespace

// Popups are created as siblings under one canvas, so the order of the calls below is also their
// order in the hierarchy. The canvas is a child of `mainController` and goes wherever that object
// goes.
PopupController* BuildPopupRegistry(GameObject* mainController) {
  GameObject* canvasObj = ui::Fill("PopupController", mainController);
  auto* canvas = canvasObj->AddComponent<fc::Canvas>();
  canvas->sortingOrder = kPopupSortingOrder;
  auto* registry = canvasObj->AddComponent<PopupController>();

  // In the registry's field order, so the hierarchy reads like the table.
  registry->PopupSetting = BuildSetting(canvasObj);
  registry->PopupRate = BuildRate(canvasObj);
  registry->PopupUpdateNewVersion = BuildUpdate(canvasObj);
  registry->PopupNoInternet = BuildNoInternet(canvasObj);
  registry->PopupLoading = BuildLoading(canvasObj);
  registry->PopupAlert = BuildAlert(canvasObj);
  registry->PopupDebug = BuildDebug(canvasObj);
  // The third value of the look turns on the appear animation. The fourth is left out, so these
  // popups keep their close button.
  registry->PopupVictory =
      Plain<PopupVictory>(canvasObj, "PopupVictory", {"VICTORY", {980.f, 1400.f}, true});
  registry->PopupDefeat =
      Plain<PopupDefeat>(canvasObj, "PopupDefeat", {"DEFEAT", {980.f, 1400.f}, true});
  registry->PopupUnlockUnit =
      Plain<PopupUnlockUnit>(canvasObj, "PopupUnlockUnit", {"NEW UNIT", {940.f, 1300.f}, true});
  registry->PopupCollection =
      Plain<PopupCollection>(canvasObj, "PopupCollection", {"COLLECTION", {1000.f, 1600.f}, true});
  // No third value here, so this popup gets no animator and opens without the rise and fade.
  registry->PopupLuckyReward =
      Plain<PopupLuckyReward>(canvasObj, "PopupLuckyReward", {"LUCKY REWARD", {960.f, 1000.f}});
  registry->PopupOfflineEarning = Plain<PopupOfflineEarning>(canvasObj, "PopupOfflineEarning",
                                                             {"WELCOME BACK", {960.f, 1000.f}});
  // Only a title is given, so the panel has the default size of 900 by 900.
  registry->PopupFreeUnit = Plain<PopupFreeUnit>(canvasObj, "PopupFreeUnit", {"FREE UNIT"});
  registry->PopupOffer =
      Plain<PopupOffer>(canvasObj, "PopupOffer", {"SPECIAL OFFER", {940.f, 1300.f}, true});
  registry->PopupBoss = BuildBoss(canvasObj);
  {
    // Plain cannot be used for this one, because BuildGachaContent needs the panel. It also runs
    // after the field is set, since it takes the popup from the registry.
    GameObject* panel = nullptr;
    registry->PopupGacha =
        MakePopup<PopupGacha>(canvasObj, "PopupGacha", {"LUCKY SPIN", {1000.f, 1200.f}}, &panel);
    BuildGachaContent(*registry->PopupGacha, panel);
  }
  // Receives the whole registry and not just the canvas, with the popups above already entered.
  BuildUnitPopups(*registry);
  // Opened by the HUD's hint control; not a field of the registry.
  BuildHint(canvasObj);
  return registry;
}

// Goes onto the canvas passed in and is not entered in the registry, so the caller has to keep the
// returned pointer. The look has no close button, which leaves ACCEPT and DECLINE as the answers
// to choose from.
PopupGDPR* BuildPopupGDPR(GameObject* loadingCanvas) {
  GameObject* panel = nullptr;
  PopupLook look{"YOUR PRIVACY", {940.f, 1160.f}, false, false};
  auto* gdpr = MakePopup<PopupGDPR>(loadingCanvas, "PopupGDPR", look, &panel);
  gdpr->Desc = ui::Label("Desc", panel,
                         "Fusecraft shows ads and measures how the game is played.\n"
                         "Accept to get ads that fit you, or decline to get ads that\n"
                         "are not personalised. Either way the game is free to play.",
                         46, {0.5f, 0.5f}, {0.f, 130.f}, {820.f, 460.f});
  gdpr->BtnPrivacyPolicy = ui::BigButton("PopupGDPR_BtnPrivacyPolicy", panel, "Privacy Policy",
                                         ui::kNeutral, {0.5f, 0.f}, {0.f, 420.f}, {460.f, 110.f});
  // The spelling BtnAccpet is used in both the field and the object name, so a search for the
  // object has to use it as well. ACCEPT and DECLINE mirror each other at x = 190 and -190; at 360
  // wide they leave 20 between them.
  gdpr->BtnAccpet = ui::BigButton("PopupGDPR_BtnAccpet", panel, "ACCEPT", ui::kGo, {0.5f, 0.f},
                                  {190.f, 170.f}, {360.f, 150.f});
  gdpr->BtnDecline = ui::BigButton("PopupGDPR_BtnDecline", panel, "DECLINE", ui::kNeutral,
                                   {0.5f, 0.f}, {-190.f, 170.f}, {360.f, 150.f});
  return gdpr;
}

}  // namespace game
