// What the level battle controller and its reduced sandbox twin share: the scene's units and
// team lists, unit creation from the roster, the fight's start, the hit and death handling, the
// end of the fight (victory or defeat) and its timed steps. The two differ in hooks: sounds on
// creation, analytics, the time scale, and what their boards save.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "engine/ui/Button.h"
#include "src/battle/BattleOutcome.h"
#include "src/combat/Team.h"
#include "src/combat/Unit.h"
#include "src/player/Race.h"
#include "src/util/BaseController.h"

namespace fc {
class GameObject;
}  // namespace fc

namespace game {

class FieldBase;
class FieldEnemy;
class HealthBarManager;
class LevelBase;
class MainController;

class BattleControllerBase : public BaseController {
 public:
  // Delays of the end of a fight, in game time.
  static constexpr float kFadeOutDelay = 2.f;
  static constexpr float kPopupDelay = 2.5f;
  static constexpr float kPoolClearDelay = 0.25f;

  fc::Ref<game::MainController> MainController;  // empty when the scene runs alone
  fc::Ref<fc::GameObject> unitsRoot;
  fc::Ref<FieldEnemy> fieldEnemy;
  fc::Ref<HealthBarManager> PlayerHealthBarManager;
  fc::Ref<HealthBarManager> EnemyHealthBarManager;
  fc::Ref<fc::Button> fightButton;

  bool IsPlaying() const { return _isPlaying; }
  // A fight was started in this scene (it may have ended since).
  bool IsFightStarted() const { return _fightStarted; }
  // Starts the fight: the preparation controls go (SetUIFight), the board stops taking drags,
  // both teams get their enemies, AI and callbacks, and a formation with no enemy is won at once.
  // Refused (logged) while one runs, after one has ended, and when the board holds no player
  // unit: such a fight could never end.
  void Fight();
  // Hides the preparation controls (the fight button and what each scene adds) and the cells.
  virtual void SetUIFight();
  // Reloads the active scene by its name.
  void Restart();
  // Rewrites the saved board from this scene's cells (or, for a scene that must not touch the
  // player's army, does nothing).
  virtual void Save() = 0;

  // The unit a merge on the board makes: a player unit of `level` at `position`, sounding as
  // this scene's units sound; null when it cannot be made.
  Unit* CreateMergedUnit(int level, Race race, fc::Vec3 position);
  // What the scene does around a merge on its board: before the merged unit is made, and after.
  virtual void BeforeBoardMerge() {}
  virtual void AfterBoardMerge() {}

  Unit* GetUnit(int placeBoxId) const;
  // The first unit of the race in the running fight's player list; null before the first fight.
  Unit* GetFirstUnit(Race race) const;

  void OnUnitHitHandle(Unit* unit, Unit* fromUnit);
  void OnUnitDieHandle(Unit* unit);

  virtual FieldBase* board() const = 0;
  LevelBase* levelBase() const { return _levelBase.Get(); }
  const UnitListPtr& playerTeam() const { return _playerTeam; }
  const UnitListPtr& enemyTeam() const { return _enemyTeam; }
  BattleOutcome outcome() const { return _outcome; }
  bool hasMainController() const { return _isHasMainController; }
  // Every unit under unitsRoot that is active, in hierarchy order.
  std::vector<Unit*> GatherUnits() const;

 protected:
  BattleControllerBase();

  // Creation: finds the main controller and LevelBase, logs, gives the board its controller.
  void Awake() override;

  // Runs `handler` on this controller at each click of `button`, for as long as it lives.
  template <class Controller>
  void Bind(fc::Button* button, void (Controller::*handler)()) {
    if (!button) return;
    fc::Ref<Controller> self(static_cast<Controller*>(this));
    button->onClick.AddListener([self, handler] {
      if (self) (self.Get()->*handler)();
    });
  }

  // Copy of the roster template under unitsRoot, tagged, placed, sized by level, with its
  // team's health bar; an enemy faces the player and joins _enemyTeam. A new player level is
  // unlocked (with the main controller); `withSounds` plays the unlock or merge sound.
  // Null (logged) when the roster has no such unit: the caller leaves that place empty.
  Unit* SpawnUnit(int level, Race race, fc::Vec3 position, Team team, bool isMerge,
                  bool withSounds);
  // Builds the armies from the markers among unitsRoot's active descendants.
  void BuildFromMarkers(bool bosses);
  virtual Unit* CreateMarkedBoss(int id, int32_t health, int32_t dmg, fc::Vec3 position);

  // Gathers the units of a fight about to start; false (logged) when it must be refused: a
  // second start in this scene, or no player unit on the board.
  bool CanFight(std::vector<Unit*>& units) const;
  // The common fight start: team lists, board input off, enemies, AI and callbacks.
  void StartUnits(const std::vector<Unit*>& units, bool enableAgents);
  // What a scene adds to the fight's start, after SetUIFight and before the units start.
  virtual void OnFightStart() {}
  // Whether the units walk on the navigation mesh in this scene's fights.
  virtual bool unitsWalk() const { return false; }
  // Whether this scene's units sound when they are made (unlocks, merges).
  virtual bool unitsSound() const { return false; }
  // A formation with no enemy is won at once.
  void EndIfNoEnemy();

  void HandleVictory();
  void HandleGameOver();
  // What each controller adds to the end, with the main controller present.
  virtual void OnVictoryWithMain(int levelNumber);
  virtual void OnDefeatWithMain(int levelNumber);
  virtual bool isBossScene() const { return false; }
  virtual bool resetsTimeScale() const { return false; }
  // Called when the end puts the clock back to normal speed.
  virtual void OnTimeScaleReset() {}
  void Clear();

  fc::Routine FadeOutRoutine();
  fc::Routine PopupRoutine(float delay, bool victory);
  fc::Routine PoolRoutine();

  UnitListPtr _playerTeam;
  UnitListPtr _enemyTeam;
  fc::Ref<LevelBase> _levelBase;
  bool _isHasMainController = false;
  bool _isPlaying = false;
  bool _fightStarted = false;
  BattleOutcome _outcome = BattleOutcome::None;
};

// Plays a sound through the audio controller, if there is one, at volume 1.
void PlayBattleSound(const std::string& path);

}  // namespace game
