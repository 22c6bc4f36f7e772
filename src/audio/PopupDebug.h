// The debug popup of test builds: jump to a level, add or remove a billion gems, put a unit of
// a chosen level on the board, clear the board, switch the lucky reward, hide the interface,
// move the camera, and set the speed of the next fights. Controls left empty are skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "src/player/Race.h"
#include "src/shell/PopupBase.h"

namespace fc {
class Button;
class GameObject;
class InputField;
class Toggle;
}  // namespace fc

namespace game {

class PopupDebug : public PopupBase {
 public:
  static constexpr int64_t kGemStep = 1000000000;
  static constexpr int kMinUnitLevel = 1;
  static constexpr int kMaxUnitLevel = 11;

  fc::Ref<fc::InputField> InputLevel;
  fc::Ref<fc::Button> BtnGoto;
  fc::Ref<fc::Button> BtnDiffGem;
  fc::Ref<fc::Button> BtnAddGem;
  fc::Ref<fc::InputField> MeleeLevel;
  fc::Ref<fc::Button> BtnDescMeleeLevel;
  fc::Ref<fc::Button> BtnIncMeleeLevel;
  fc::Ref<fc::Button> BtnAddMelee;
  fc::Ref<fc::InputField> RangerLevel;
  fc::Ref<fc::Button> BtnDescRangerLevel;
  fc::Ref<fc::Button> BtnIncRangerLevel;
  fc::Ref<fc::Button> BtnAddRanger;
  fc::Ref<fc::Button> BtnClearData;
  fc::Ref<fc::Toggle> BtnOnOffLuckyReward;
  fc::Ref<fc::Button> BtnHideUI;
  fc::Ref<fc::Button> x1SpeedBtn;
  fc::Ref<fc::Button> x3SpeedBtn;
  fc::Ref<fc::Button> x5SpeedBtn;
  fc::Ref<fc::GameObject> CameraView1Transform;
  fc::Ref<fc::Button> BtnCameraView1;
  fc::Ref<fc::GameObject> CameraView2Transform;
  fc::Ref<fc::Button> BtnCameraView2;

  PopupDebug() { showInterWhenClose = true; }

  // A field's text as a whole number (an optional sign and digits only); none otherwise.
  static std::optional<int64_t> WholeNumber(const std::string& text);

  void GotoLevel();
  // The unit level field `field` moved by `delta`, clamped to 1..11 (a text that is not a
  // number counts as the nearest end: 1).
  static void StepLevel(fc::InputField* field, int delta);
  // A unit of `race` at the field's level on the first free cell, saved with the board.
  void AddUnit(Race race, fc::InputField* field);
  void ClearData();
  void SetLuckyReward(bool on);
  void HideUI();
  void MoveCamera(fc::GameObject* placement);
  static void SetSpeed(int32_t speed);

 protected:
  void Start() override;
};

}  // namespace game
