// The HUD's gem counter: a number that tweens to the balance, and coins that fly to it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/math/Math.h"
#include "engine/tween/Sequence.h"

namespace fc {
class GameObject;
class Text;
}  // namespace fc

namespace game {

class GemBox : public fc::Component {
 public:
  static constexpr float kFadeIn = 0.4f;
  static constexpr float kFlight = 0.8f;

  fc::Ref<fc::Text> gemValue;
  fc::Prefab coinTemplate;  // one flying coin (an interface image)

  // Tweens from the amount last shown to UserData.Gem; `val` is not used.
  void UpdateGem(int64_t val, float duration);
  void UpdateGemImmediately(int64_t val);
  // Shows UserData.Gem at once and stops the running tween.
  void UpdateGemText();
  // Coins fly from `startPosition` (a canvas point) to the counter.
  void EffCoinFlying(int val, fc::Vec2 startPosition, bool isAddGemSilent);

  // The value of one flying coin for an amount, and how many coins fly.
  static int CoinValue(int val);
  static int CoinCount(int val);

  int64_t currentGem() const { return _currentGem; }
  size_t pooledCoins() const { return _listCoinFly.size(); }

 private:
  void CoinFly(fc::Vec2 startPosition);

  fc::SequencePtr _sq;
  int64_t _currentGem = 0;
  int32_t _amountCoinPool = 20;
  std::vector<fc::Ref<fc::GameObject>> _listCoinFly;
};

}  // namespace game
