// What a level battle asks of the systems around the level scene: popups, the HUD, analytics,
// ads, the lucky reward, unit offers, tutorials and the integration settings. They live outside
// the scene and arrive later in the game's life, so the battle reaches them through this one
// interface, a part of the run's GameContext (`Context().Battle()`). When the scene runs on its
// own the context answers with this base, whose operations do nothing: no call site checks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Prefab.h"
#include "engine/math/Math.h"
#include "src/player/Race.h"
#include "src/util/GameContext.h"

namespace fc {
class GameObject;
}

namespace game {

class Unit;

struct UnitStat;
struct UnitTemplate;

// A unit offer for a race: the button placed under the race's offer anchor, and the level of
// the unit it offers. Empty when the race has no offer.
struct BattleOffer {
  fc::Prefab button;
  Race race = Race::Melee;
  int32_t level = 0;
  explicit operator bool() const { return static_cast<bool>(button); }
};

class BattleServices {
 public:
  virtual ~BattleServices() = default;

  // --- popups ---
  virtual void ShowUnlockUnit(const UnitTemplate& /*unit*/, const UnitStat& /*stat*/) {}
  virtual void ShowAlert(const std::string& /*message*/) {}
  virtual void ShowBoss() {}
  virtual void ShowVictory(bool /*isBossMode*/) {}
  virtual void ShowDefeat(bool /*isBossMode*/) {}
  virtual void ShowOffer(const BattleOffer& /*offer*/) {}

  // --- gems: false (and nothing spent) when the balance is short; through the main controller
  // when there is one, else from the balance ---
  virtual bool SpendGem(int64_t price);

  // --- HUD ---
  virtual void SetUIOnFight() {}
  virtual void SetUIOnWin() {}
  // A fight began: the HUD turns to its fight state and the lucky reward stops.
  void OnFightStarted() {
    SetUIOnFight();
    StopReward();
  }
  virtual void SetButtonAdsTrigger(fc::GameObject* /*button*/) {}
  // A floating number over the 3D scene (the pooled "FloatGem").
  virtual void ShowFloatingNumber(fc::Vec3 /*position*/, int64_t /*value*/) {}
  // The damage number of a hit on `target` by `from` (neither null) at `position`: a floating
  // number unless the services gather hits (see DamageNumbers).
  virtual void ShowHitNumber(Unit* target, Unit* from, fc::Vec3 position, int64_t value) {
    (void)target;
    (void)from;
    ShowFloatingNumber(position, value);
  }

  // --- lucky reward ---
  virtual void CheckAndShowReward() {}
  virtual void StopReward() {}

  // --- unit offers ---
  virtual BattleOffer GetOffer(int32_t /*level*/, Race /*race*/) { return {}; }
  virtual void ClearOfferAdsCount() {}

  // --- rewarded ads: calls `onReward` once the reward is earned ---
  virtual void ShowRewardAds(std::function<void()> /*onReward*/) {}

  // --- tutorial ---
  virtual bool HasTutorialManager() const { return false; }
  virtual void CheckTutorial(int32_t /*levelIndex*/) {}

  // --- analytics ---
  virtual void SetAdVideoPositionName(const std::string& /*name*/) {}
  virtual void LogEconomySpend(const std::string& /*posName*/, const std::string& /*type*/,
                               int64_t /*val*/) {}
  virtual void LogWatchVideoAd(const std::string& /*rewardType*/,
                               const std::string& /*positionName*/) {}
  virtual void LogShowOffer(const std::string& /*offerName*/, int32_t /*level*/,
                            const std::string& /*offerType*/) {}
  virtual void LogLevelEnd(int32_t /*level*/, int32_t /*defeatTimes*/) {}
  virtual void LogLevelWin(int32_t /*level*/, int64_t /*seconds*/) {}
  virtual void LogLevelLose(int32_t /*level*/, int64_t /*seconds*/) {}

  // --- integration settings ---
  // The lowest level index past the tutorial levels (their buy buttons behave differently).
  virtual int32_t LevelForTutorial() const { return 0; }
};

// Spends from UserData.Gem directly, for services that have no main controller to ask. False,
// with nothing spent, when the balance is short.
bool SpendGemFromBalance(int64_t price);

}  // namespace game
