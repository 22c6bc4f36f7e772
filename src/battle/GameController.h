// Runs one level from the loading of its scene until the fight is decided: builds the enemy
// formation (level table, boss table, or hand-placed markers in test mode) and the player's army
// from the saved board, sells level-0 units, starts the fight, watches deaths and runs the end.
// Steps that need the persistent main controller are skipped when the scene runs on its own.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/DateTime.h"
#include "src/battle/BattleController.h"
#include "src/data/BossRsd.h"

namespace fc {
class Text;
}

namespace game {

class Field;

class GameController : public BattleControllerBase {
 public:
  // Delay of the tutorial check after the start, in real time.
  static constexpr float kTutorialDelay = 0.25f;
  // The level of the units the shop sells.
  static constexpr int kShopLevel = 0;

  fc::Ref<Field> field;
  fc::Ref<fc::Button> buyBeastGemButton;
  fc::Ref<fc::Text> buyBeastPriceText;
  fc::Ref<fc::Button> buyHumanGemButton;
  fc::Ref<fc::Text> buyHumanPriceText;
  bool isTestMode = false;
  bool isBossMode = false;

  void Save() override;
  void UpdateButtonStatus();
  // Hides the preparation controls (fight, buy and ad buttons, offers) and the board's cells.
  void SetUIFight() override;
  // A merge on the board refreshes the buy buttons.
  void AfterBoardMerge() override { UpdateButtonStatus(); }

  Unit* CreateUnit(int level, Race race, fc::Vec3 position, Team team, bool isMerge);
  // Places a new unit of `level` and `race` in the first free cell and records it (board and
  // owned count), committed as one action, then plays its sound. False when no cell is free or
  // the unit cannot be made; nothing changes then.
  bool TryBuyUnit(int level, Race race);
  int AvailableSlot() const;
  // A boss at the enemy slot data.position (counted from 1); null when it cannot be made.
  Unit* CreateBossUnit(const BossData& data);
  Unit* CreateBossUnit(const BossData& data, fc::Vec3 position);

  // The purchases behind the buy buttons.
  void BuyBeastByGem() { BuyByGem(Race::Melee, "BuyMelee0"); }
  void BuyHumanByGem() { BuyByGem(Race::Ranger, "BuyRanger0"); }
  void BuyBeastByAd();
  void BuyHumanByAd();

  // Whether the start of level number `levelNumber` offers its boss fight: bosses enabled, a
  // boss row for it, and its offer not closed yet.
  static bool BossOfferDue(int levelNumber);

  FieldBase* board() const override;
  // The pair the unit building returned: highest Melee and Ranger levels (offer bounds).
  std::pair<int, int> maxUnitLevels() const { return _maxLevels; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  Unit* CreateMarkedBoss(int id, int32_t health, int32_t dmg, fc::Vec3 position) override;
  void OnVictoryWithMain(int levelNumber) override;
  void OnDefeatWithMain(int levelNumber) override;
  bool isBossScene() const override { return isBossMode; }
  bool resetsTimeScale() const override { return true; }
  // The health bars show and the clock runs at the game's speed.
  void OnFightStart() override;
  bool unitsWalk() const override { return true; }
  bool unitsSound() const override { return true; }
  void OnTimeScaleReset() override { _timeScaleSet = false; }

 private:
  std::pair<int, int> BuildUnits();
  void BuildEnemyFormation(int levelNumber, int& maxMelee, int& maxRanger);
  void BuildPlayerArmy(int& maxMelee, int& maxRanger);
  // The record half of a purchase, inside the caller's action: the unit on the first free cell,
  // the board and the owned count. False, with nothing changed, when no cell is free or the unit
  // cannot be made.
  bool PlaceBoughtUnit(int level, Race race);
  // What a purchase shows once committed: its sound and the buttons' new state.
  void AfterPurchase(Race race);
  void ShowBossOffer();
  void PlaceOffers(std::pair<int, int> levels);
  Unit* MakeBoss(const BossData& data, fc::Vec3 position);
  void BuyByGem(Race race, const std::string& positionName);
  void BuyByAd(Race race, const std::string& positionName, fc::GameObject* button);
  int64_t SecondsSinceStart() const;

  fc::DateTime _startTime;
  bool _timeScaleSet = false;  // the fight changed the clock and nothing has put it back yet
  std::pair<int, int> _maxLevels{0, 0};
};

}  // namespace game
