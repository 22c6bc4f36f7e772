// The gacha's track: prize cells laid in a ring (WheelItem) and a light that runs around them and
// stops on a prize drawn by weight (SquareWheel).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "src/player/Race.h"
#include "src/util/WeightedRandomList.h"

namespace fc {
class GameObject;
class Image;
class Text;
}  // namespace fc

namespace game {

enum class ItemWheelType : int { Coin = 0, Unit = 1 };

// One prize, built when the popup shows.
struct WheelItemConfig {
  ItemWheelType type = ItemWheelType::Coin;
  Race race = Race::Melee;
  int64_t value = 0;  // gem amount, or the unit's 0-based level
  bool isLargeCoin = false;

  WheelItemConfig() = default;
  WheelItemConfig(ItemWheelType t, int64_t v, Race r) : type(t), race(r), value(v) {}
  WheelItemConfig(ItemWheelType t, int64_t v, bool large) : type(t), value(v), isLargeCoin(large) {}
  friend bool operator==(const WheelItemConfig&, const WheelItemConfig&) = default;
};

using WheelPrizes = WeightedRandomList<WheelItemConfig>;

// One prize cell of the track.
class WheelItem : public fc::Component {
 public:
  static constexpr float kBlinkAlpha = 0.5f;
  static constexpr float kBlinkTime = 0.15f;
  static constexpr float kShineTime = 0.6f;

  int id = 0;
  WheelItemConfig data;
  fc::Ref<fc::Image> background;
  fc::Ref<fc::GameObject> backgroundSpotLight;
  // The background's two looks: the cell's colour at rest and once it has won.
  fc::Vec4 backgroundNormal{0.20f, 0.26f, 0.44f, 1.f};
  fc::Vec4 backgroundSpecial{0.98f, 0.72f, 0.20f, 1.f};
  fc::Ref<fc::GameObject> highlightFrame;
  fc::Ref<fc::Image> highlightFrameSpecial;
  fc::Ref<fc::GameObject> starFx;
  fc::Ref<fc::GameObject> coinGroup;
  fc::Ref<fc::GameObject> coinSmallImage;
  fc::Ref<fc::GameObject> coinLargeImage;
  fc::Ref<fc::Text> coinAmount;
  fc::Ref<fc::GameObject> unitGroup;
  fc::Ref<fc::Image> characterIcon;
  fc::Ref<fc::Image> shine;  // the sweep of light played when the cell comes into view

  void Init(int itemId, const WheelItemConfig& config);
  void Highlight();
  void UnHighlight();
  bool highlighted() const;
  void Blink(std::function<void()> callback);

 protected:
  void OnEnable() override;
};

class SquareWheel : public fc::Component {
 public:
  // The two runs of a spin: five extra rounds in 3 s, then the last three cells in 1 s.
  static constexpr int kRounds = 5;
  static constexpr float kFirstRunTime = 3.f;
  static constexpr float kSecondRunTime = 1.f;
  static constexpr int kMidPointBack = 3;

  std::function<void(const WheelItemConfig&)> OnComplete;
  std::vector<fc::Ref<WheelItem>> items;  // the cells in track order

  void Init(const WheelPrizes& data);
  void Spin();
  void Spin(int from, int to, int round, float duration, std::function<void()> complete,
            fc::Ease easing);
  void ClearHighlight();

  // The cell three before `target` on a track of `cells`.
  static int MidPoint(int target, int cells);
  // How many cells one run passes from `from` to `to` with `round` extra rounds.
  static int Steps(int from, int to, int round, int cells);

  int currentId() const { return _currentId; }
  // The lit cell, or -1.
  int litCell() const;
  bool spinning() const { return _spinning; }
  const WheelItemConfig& target() const { return _target; }
  const WheelPrizes& data() const { return _data; }

 private:
  void Light(int cell);
  int CellCount() const { return static_cast<int>(items.size()); }

  WheelPrizes _data;
  WheelItemConfig _target;
  int _currentId = 0;
  bool _spinning = false;
  fc::TweenPtr _run;
};

}  // namespace game
