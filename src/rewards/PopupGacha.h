// The gacha: a square track of prize cells (gem amounts, or a copy of a unit like those on the
// board) with a light that runs around it and stops on a prize drawn by weight. The first spin
// of the install is free, every later one costs a rewarded ad; the prize is paid on Claim.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "src/rewards/SquareWheel.h"
#include "src/shell/PopupBase.h"

namespace fc {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace fc

namespace game {

class Tutorial;
struct GachaRewardWeight;

// The lowest and highest level of one race on the saved board; empty when the race has none.
struct RaceLevels {
  bool any = false;
  int32_t min = 0;
  int32_t max = 0;
};

class PopupGacha : public PopupBase {
 public:
  static constexpr float kResultDelay = 0.75f;
  static constexpr float kGemDelay = 1.f;
  static constexpr float kPulseScale = 1.05f;
  static constexpr float kPulseTime = 0.5f;
  static constexpr int kFlyingCoins = 50;
  static constexpr const char* kLoopSound = "Audios/FortuneWheel";
  static constexpr const char* kFullBoardAlert = "Can't create unit";

  enum class View { Hidden, Track, Spinning, Result };

  fc::Ref<fc::GameObject> bg;
  fc::Ref<fc::GameObject> wheelGroup;
  fc::Ref<SquareWheel> wheel;
  fc::Ref<fc::GameObject> claimGroup;
  fc::Ref<fc::GameObject> claimCoinGroup;
  fc::Ref<fc::GameObject> claimUnitGroup;
  fc::Ref<fc::GameObject> claimCoinSmallImage;
  fc::Ref<fc::GameObject> claimCoinLargeImage;
  fc::Ref<fc::Text> coinAmount;
  fc::Ref<fc::Text> unitName;
  fc::Ref<fc::Image> unitSprite;
  fc::Ref<fc::GameObject> fullSlotText;
  fc::Ref<fc::Button> btnSpin;
  fc::Ref<fc::Button> btnSpinAd;  // carries a ButtonAd
  fc::Ref<fc::Button> btnClaim;
  fc::Ref<Tutorial> tutorial;  // run while the free spin is unused
  WheelPrizes _weightedList;
  WheelItemConfig _result;

  void Show() override;
  void HideButtons();

  // The button actions (public so that a scene and tests reach them like a tap does).
  void OnSpin();
  void OnSpinAd();
  void OnClaim();

  View view() const;
  static const char* ViewName(View v);
  // For automation: {"receiveFreeGacha", "view" ("hidden", "track", "spinning", "result"),
  // "prizes" (in cell order: {"type": "gem" or "unit", "value", "race", "large"}), "lit" (the
  // lit cell or -1), "result" (the prize won, on the result view)}.
  nlohmann::json StateJson() const;

  // The prizes of `rewards`, in their order, for a board with these levels; a gem prize draws
  // a fresh amount each. A unit prize of a race that has no unit on the board becomes that
  // race's level-0 unit, the one the shop sells.
  static WheelPrizes BuildPrizes(const std::vector<GachaRewardWeight>& rewards,
                                 const RaceLevels& melee, const RaceLevels& ranger);
  // The levels of each race on the saved board.
  static RaceLevels SavedLevels(Race race);

 protected:
  void Start() override;

 private:
  void StartSpin();
  void OnSpinFinished(const WheelItemConfig& prize);
  void ShowResult();
  void Pulse(const fc::Ref<fc::Button>& button);

  View _view = View::Hidden;
  fc::TweenPtr _pulse;
};

}  // namespace game
