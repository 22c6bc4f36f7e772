// The bases of the unit tasks: actions and conditionals that take the Unit of the object their
// tree runs on, and the shared variables that hold one unit or a list of units on the blackboard
// (as the objects the units sit on, the blackboard's own object types).
#pragma once

#include "engine/bt/SharedVariable.h"
#include "engine/bt/Task.h"
#include "src/combat/Unit.h"

namespace game {

// A tree variable of type GameObject read and written as the Unit on that object.
class SharedUnit : public fc::SharedVariable<fc::Ref<fc::GameObject>> {
 public:
  using SharedVariable::SharedVariable;
  // The unit held, or null when none is held or its object is gone. Several tasks read the same
  // enemy every tick: the unit found last time is answered while the variable holds its object.
  game::Unit* GetUnit() const {
    if (const fc::Ref<fc::GameObject>* held = Peek())
      if (fc::GameObject* g = held->Get(); g && g == _cachedObject)
        if (game::Unit* u = _cachedUnit.Get()) return u;
    return LookUpUnit();
  }
  // The search finds the same enemy tick after tick: a value already held is not written again.
  void SetUnit(game::Unit* unit) {
    if (unit && unit == _cachedUnit.Get())
      if (const fc::Ref<fc::GameObject>* held = Peek(); held && held->Get() == _cachedObject)
        return;
    Store(unit);
  }
  SharedUnit& operator=(game::Unit* unit) {
    SetUnit(unit);
    return *this;
  }

 private:
  game::Unit* LookUpUnit() const;
  void Store(game::Unit* unit);

  // The last object looked up and its unit.
  mutable const fc::GameObject* _cachedObject = nullptr;
  mutable fc::Ref<game::Unit> _cachedUnit;
};

// A tree variable of type GameObjectList read and written as a list of units.
class SharedUnitList : public fc::SharedVariable<fc::GameObjectList> {
 public:
  using SharedVariable::SharedVariable;
  UnitList Units() const;
  void SetUnits(const UnitList& units);
  SharedUnitList& operator=(const UnitList& units) {
    SetUnits(units);
    return *this;
  }
};

class AIAction : public fc::Action {
 public:
  // The unit of the object the tree runs on; taken when the task wakes up.
  game::Unit* Unit = nullptr;

 protected:
  void OnAwake() override;
};

class AIConditional : public fc::Conditional {
 public:
  game::Unit* Unit = nullptr;

 protected:
  void OnAwake() override;
};

}  // namespace game
