// The battle's services in the full game: popups from the registry, the HUD, rewarded ads,
// analytics and the integration settings (gems go through the main controller, as in the base).
// Installed in the run's context by the level loop; each call does nothing while the controller
// it needs is absent.
#pragma once

#include "src/battle/BattleServices.h"

namespace game {

class GameBattleServices : public BattleServices {
 public:
  void ShowUnlockUnit(const UnitTemplate& unit, const UnitStat& stat) override;
  void ShowAlert(const std::string& message) override;
  void ShowBoss() override;
  void ShowVictory(bool isBossMode) override;
  void ShowDefeat(bool isBossMode) override;
  void ShowOffer(const BattleOffer& offer) override;
  BattleOffer GetOffer(int32_t level, Race race) override;
  void ClearOfferAdsCount() override;
  void SetUIOnFight() override;
  void SetUIOnWin() override;
  void SetButtonAdsTrigger(fc::GameObject* button) override;
  void ShowFloatingNumber(fc::Vec3 position, int64_t value) override;
  // Through the scene's DamageNumbers when it has one.
  void ShowHitNumber(Unit* target, Unit* from, fc::Vec3 position, int64_t value) override;
  void CheckAndShowReward() override;
  void StopReward() override;
  void ShowRewardAds(std::function<void()> onReward) override;
  void SetAdVideoPositionName(const std::string& name) override;
  void LogEconomySpend(const std::string& posName, const std::string& type, int64_t val) override;
  void LogWatchVideoAd(const std::string& rewardType, const std::string& positionName) override;
  void LogShowOffer(const std::string& offerName, int32_t level,
                    const std::string& offerType) override;
  void LogLevelEnd(int32_t level, int32_t defeatTimes) override;
  void LogLevelWin(int32_t level, int64_t seconds) override;
  void LogLevelLose(int32_t level, int64_t seconds) override;
  bool HasTutorialManager() const override;
  void CheckTutorial(int32_t levelIndex) override;
  int32_t LevelForTutorial() const override;
};

}  // namespace game
