/*
 * Connects the controls of a debug popup to direct changes of the running game: level, gems,
 * units, saved data, camera and speed. Start attaches a listener to each control that is present,
 * and the game's objects are looked up through MainController at the moment of the click rather
 * than kept. Typed numbers pass through WholeNumber; StepLevel and AddUnit then clamp them to the
 * same range of unit levels.
 */
#include "src/audio/PopupDebug.h"

#include <algorithm>
#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "src/battle/BattleCamera.h"
#include "src/battle/BattleServices.h"
#include "src/battle/Field.h"
#include "src/battle/GameController.h"
#include "src/battle/LevelSceneManager.h"
#include "src/battle/PlaceBox.h"
#include "src/battle/UIGameController.h"
#include "src/data/GameInfo.h"
#include "src/player/DataManager.h"
#include "src/shell/MainController.h"

namespace game {

namespace {
// Attaches an action to a button, skipping one that is not set. The listener holds a reference
// instead of a plain pointer and tests it at each click, so a click that comes after the popup is
// gone does nothing.
template <class F>
void OnClick(const fc::Ref<fc::Button>& button, fc::Ref<PopupDebug> self, F action) {
  if (!button) return;
  button->onClick.AddListener([self, action] {
    if (self) action(*self);
  });
}
}  // namespace

// Accepts a text only if all of it is one number that fits 64 bits: "+7" gives 7, while "7a", "7 "
// and an empty text give nothing.
std::optional<int64_t> PopupDebug::WholeNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars takes a minus sign but not a plus, so the plus is stepped over here.
  if (*first == '+') ++first;
  int64_t value = 0;
  auto [end, ec] = std::from_chars(first, last, value);
  // Parsing stops quietly at the first character that is not a digit, so reaching the end of the
  // text has to be checked separately.
  if (ec != std::errc() || end != last || first == last) return std::nullopt;
  return value;
}

void PopupDebug::Start() {
  PopupBase::Start();
  fc::Ref<PopupDebug> self(this);
  OnClick(BtnGoto, self, [](PopupDebug& p) { p.GotoLevel(); });
  OnClick(BtnAddGem, self, [](PopupDebug&) {
    if (auto* main = MainController()) main->AddGem(kGemStep);
  });
  OnClick(BtnDiffGem, self, [](PopupDebug&) {
    if (auto* main = MainController()) main->DiffGem(kGemStep);  // never below 0
  });
  OnClick(BtnIncMeleeLevel, self, [](PopupDebug& p) { StepLevel(p.MeleeLevel.Get(), 1); });
  OnClick(BtnDescMeleeLevel, self, [](PopupDebug& p) { StepLevel(p.MeleeLevel.Get(), -1); });
  OnClick(BtnIncRangerLevel, self, [](PopupDebug& p) { StepLevel(p.RangerLevel.Get(), 1); });
  OnClick(BtnDescRangerLevel, self, [](PopupDebug& p) { StepLevel(p.RangerLevel.Get(), -1); });
  OnClick(BtnAddMelee, self, [](PopupDebug& p) { p.AddUnit(Race::Melee, p.MeleeLevel.Get()); });
  OnClick(BtnAddRanger, self, [](PopupDebug& p) { p.AddUnit(Race::Ranger, p.RangerLevel.Get()); });
  OnClick(BtnClearData, self, [](PopupDebug& p) { p.ClearData(); });
  if (BtnOnOffLuckyReward)
    BtnOnOffLuckyReward->onValueChanged.AddListener([self](bool on) {
      if (self) self->SetLuckyReward(on);
    });
  OnClick(BtnHideUI, self, [](PopupDebug& p) { p.HideUI(); });
  OnClick(x1SpeedBtn, self, [](PopupDebug&) { SetSpeed(1); });
  OnClick(x3SpeedBtn, self, [](PopupDebug&) { SetSpeed(3); });
  OnClick(x5SpeedBtn, self, [](PopupDebug&) { SetSpeed(5); });
  OnClick(BtnCameraView1, self, [](PopupDebug& p) { p.MoveCamera(p.CameraView1Transform.Get()); });
  OnClick(BtnCameraView2, self, [](PopupDebug& p) { p.MoveCamera(p.CameraView2Transform.Get()); });
}

void PopupDebug::GotoLevel() {
  if (!InputLevel) return;
  std::optional<int64_t> level = WholeNumber(InputLevel->text());
  // The range test must come before the cast to 32 bits, which would turn 4294967297 into level 1.
  if (!level || *level < INT32_MIN || *level > INT32_MAX) return;  // not a whole number: nothing
  auto* main = MainController();
  if (!main || !main->LevelSceneManager) return;
  // The flow ignores a number that is not a level of its table.
  main->LevelSceneManager->GotoLevel(static_cast<int32_t>(*level));
  // Reached only once the jump was requested; after a refused number the popup stays open with the
  // text in place.
  Hide();
}

// A text that is no whole number, or is too long for 64 bits, counts as the lowest level just like
// an empty field: "abc" stepped up becomes 2.
void PopupDebug::StepLevel(fc::InputField* field, int delta) {
  if (!field) return;
  // An empty field counts as level 1. The number is first brought near the range so the step
  // cannot overflow, then stepped and clamped: 40 - 1 is 11.
  const int64_t now =
      std::clamp<int64_t>(WholeNumber(field->text()).value_or(kMinUnitLevel), -1000, 1000);
  const int64_t next = std::clamp<int64_t>(now + delta, kMinUnitLevel, kMaxUnitLevel);
  field->SetText(std::to_string(next));
}

// Puts a new player unit of the typed level on a free cell and stores the board. The level is
// clamped as in StepLevel, but the field keeps its text: a typed 40 makes a unit of level 12.
// Without a board, a free cell or a created unit it returns before anything is saved.
void PopupDebug::AddUnit(Race race, fc::InputField* field) {
  auto* main = MainController();
  GameController* game = main ? main->Game.Get() : nullptr;
  Field* board = game ? game->field.Get() : nullptr;
  if (!board) return;
  PlaceBox* cell = board->GetPlaceableBox(-1);
  if (!cell) return;  // the board is full
  const int64_t number = std::clamp<int64_t>(
      field ? WholeNumber(field->text()).value_or(kMinUnitLevel) : 1, kMinUnitLevel, kMaxUnitLevel);
  // Levels are typed from 1 but passed on counted from 0, hence the minus 1.
  Unit* unit =
      game->CreateUnit(static_cast<int>(number - 1), race, cell->position(), Team::Player, false);
  if (!unit) return;
  // The unit has to be in its cell before the save below, which takes the board as it then stands.
  cell->PlaceUnit(unit);
  game->Save();  // the board into the progress record, then the record into the store
  DataManager::Instance().SaveGame();
}

// Empties only the list of saved units; the rest of the record is left alone here. The record is
// stored before the level restarts, and also when there is no level to restart.
void PopupDebug::ClearData() {
  DataManager& data = DataManager::Instance();
  data.SaveGameData->Units.clear();
  data.SaveGame();
  auto* main = MainController();
  if (main && main->LevelSceneManager) main->LevelSceneManager->RestartLevel();
  Hide();
}

void PopupDebug::SetLuckyReward(bool on) {
  BattleServices& battle = Context().Battle();
  if (on)
    battle.CheckAndShowReward();
  else
    battle.StopReward();
}

// The two halves are independent: the safe area is hidden even when no game is running, and a
// missing safe area does not stop the switch to the fight's interface. Nothing in this class shows
// the area again.
void PopupDebug::HideUI() {
  auto* main = MainController();
  if (main && main->UIGame)
    if (fc::GameObject* safeArea = main->UIGame->gameObject()->FindChild("SafeArea"))
      safeArea->SetActive(false);
  GameController* game = main ? main->Game.Get() : nullptr;
  if (!game) return;
  fc::Log::Info("=== Game Controller Is Playing? " +
                std::string(game->IsPlaying() ? "True" : "False"));
  game->SetUIFight();
}

void PopupDebug::MoveCamera(fc::GameObject* placement) {
  fc::Camera* camera = fc::Camera::main();
  // Both are checked before the rig is switched off, so a view that is not set leaves the level
  // camera working.
  if (!placement || !camera) return;
  // The level camera frames the board every frame; a chosen view holds until the next level.
  if (auto* rig = camera->gameObject()->GetComponent<BattleCameraRig>()) rig->SetEnabled(false);
  // Local values are copied, so the view matches the placement only if it and the camera have
  // parents with the same transform.
  camera->transform().SetLocalPosition(placement->transform().localPosition());
  camera->transform().SetLocalRotation(placement->transform().localRotation());
}

void PopupDebug::SetSpeed(int32_t speed) { GameInfo::Get().speed = speed; }

}  // namespace game
