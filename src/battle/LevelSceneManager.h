// The level flow: decides which level is played, loads its scene ("LevelBase", "LevelBoss" or
// "LevelComingSoon"), carries the player from one level to the next, offers the free unit and
// the rating on their schedules, and watches the internet connection from a configured level on.
// One persistent instance, created with the game scene.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Routine.h"
#include "src/util/BaseController.h"

namespace game {

inline constexpr const char* kLevelComingSoonScene = "LevelComingSoon";

class LevelSceneManager : public BaseController {
 public:
  // Delay of the free-unit popup after a level start, in real time.
  static constexpr float kFreeUnitDelay = 0.25f;
  // Delay of the rate popup after the win that reaches its level, in game time.
  static constexpr float kRateDelay = 1.f;

  // The scene the last GetLevelName named (what the game calls its current level id). A member
  // of this run's one level flow; naming a level is a query, so it is kept as a note of it.
  mutable std::string CurrentLevelId;

  // The player has passed the last level of the table; never reset during the run.
  bool isFinished = false;

  int32_t CurrentLevel() const { return _currentLevel; }
  int32_t levelForRate() const { return _levelForRate; }

  // Starts the level _currentLevel.
  virtual void LoadNextLevel();
  virtual void WinLevel();
  virtual void RestartLevel();
  virtual void LoadBossLevel();
  // Level number n counted from 1; nothing when it is not a level of the table.
  virtual void GotoLevel(int32_t level);
  virtual void SkipLevel();
  // The no-internet popup's OK: checks the connection again.
  virtual void CheckInternet();

  // The number of levels of the level table.
  virtual int32_t GetNumLevel() const;
  std::string GetLevelName(int32_t index) const;

  // The remainder of the free-unit and rate schedules: x mod 0 = x, x mod -1 = 0, otherwise
  // the truncated remainder of signed integers.
  static int32_t Mod(int32_t x, int32_t k);
  // Whether the start of level index `levelIndex` offers the free unit: never at index 0, once
  // per level index, every `levelPassedForFreeUnit` levels or `defeatedTimesForFreeUnit`
  // defeats in a row (read from the saved record and the configuration).
  static bool FreeUnitDue(int32_t levelIndex, bool finished);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void CalculateCurrentLevel();
  void ShowRate();
  void CheckFreeUnit();
  void LoadScene(const std::string& name);
  fc::Routine SuccessLogging();
  fc::Routine ShowRateLater();

  int32_t _currentLevel = 0;
  int32_t _levelForRate = 0;
  float _timeCheck = 60.f;
  float _tick = 0.f;
  int _sceneListener = 0;
};

}  // namespace game
