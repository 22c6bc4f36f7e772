// Markers a designer places by hand in a level scene to lay out a test fight (read only by the
// battle controller's test mode). Each renames its object after its values: "Boss-2",
// "Melee-3" (the race, "-", the level).
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "src/player/UnitEntity.h"

namespace game {

class BossPlaceHolder : public fc::Component {
 public:
  int boss = 1;  // template number, from 1
  int health = 1000000;
  int dmg = 100;

  void Set(int bossNumber, int bossHealth, int bossDmg);
  // Renames the object after the values, as an editor does whenever they change.
  void OnValidate();
  std::string DisplayName() const;

 protected:
  void Awake() override { OnValidate(); }
};

// A marker of one unit (level and race), named after it as an editor would show it.
class UnitPlaceHolder : public fc::Component {
 public:
  UnitEntity entity{0, Race::Ranger};

  void Set(UnitEntity e);
  void OnValidate();
  std::string DisplayName() const;

 protected:
  void Awake() override { OnValidate(); }
};

// The two teams' markers are told apart by their type.
class EnemyPlaceHolder : public UnitPlaceHolder {};
class PlayerPlaceHolder : public UnitPlaceHolder {};

// "Melee-3"
std::string UnitMarkerName(const UnitEntity& entity);

}  // namespace game
