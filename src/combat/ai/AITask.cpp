#include "src/combat/ai/AITask.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {

namespace {

game::Unit* TakeUnit(const fc::Task& task) {
  game::Unit* u = task.GetComponent<game::Unit>();
  if (!u) {
    fc::GameObject* g = task.gameObject();
    fc::Log::Errorf("AI task on \"{}\": the object has no Unit", g ? g->name() : std::string("?"));
  }
  return u;
}

}  // namespace

game::Unit* SharedUnit::LookUpUnit() const {
  // Read in place where the value is kept.
  const fc::Ref<fc::GameObject>* held = Peek();
  fc::GameObject* g = held ? held->Get() : Get().Get();
  if (!g) return nullptr;
  // A unit that is gone reads empty, so an object made later at the same address is looked up.
  if (g == _cachedObject)
    if (game::Unit* u = _cachedUnit.Get()) return u;
  game::Unit* u = g->GetComponent<game::Unit>();
  _cachedObject = g;
  _cachedUnit = u;
  return u;
}

void SharedUnit::Store(game::Unit* unit) {
  fc::GameObject* g = unit ? unit->gameObject() : nullptr;
  // What a read of the object would find, so the next write of the same unit stops early.
  if (g && (g != _cachedObject || _cachedUnit.Get() != unit) &&
      g->GetComponent<game::Unit>() == unit) {
    _cachedObject = g;
    _cachedUnit = unit;
  }
  if (const fc::Ref<fc::GameObject>* held = Peek(); held && held->Get() == g && g) return;
  Set(fc::Ref<fc::GameObject>(g));
}

UnitList SharedUnitList::Units() const {
  UnitList out;
  fc::GameObjectList objects = Get();
  out.reserve(objects.size());
  for (auto& ref : objects)
    if (fc::GameObject* g = ref.Get())
      if (game::Unit* u = g->GetComponent<game::Unit>()) out.emplace_back(u);
  return out;
}

void SharedUnitList::SetUnits(const UnitList& units) {
  fc::GameObjectList objects;
  objects.reserve(units.size());
  for (auto& ref : units)
    if (game::Unit* u = ref.Get()) objects.emplace_back(u->gameObject());
  Set(std::move(objects));
}

void AIAction::OnAwake() { Unit = TakeUnit(*this); }
void AIConditional::OnAwake() { Unit = TakeUnit(*this); }

}  // namespace game
