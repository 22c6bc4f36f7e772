/*
 * Turns one touch into a drag of a player unit over the board's cells. Update reads the touch each
 * frame and leads through Pick, Carry and Drop, which share _selectedUnit, _isDragging and
 * _lastPlaceBox. Carry remembers the nearest cell, and Drop decides from that remembered cell, not
 * from the finger, whether the unit returns, moves, merges or swaps. While the controller reports
 * a running fight, Update does nothing.
 */
#include "src/battle/FieldBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"
#include "src/battle/BattleController.h"
#include "src/battle/PlaceBox.h"
#include "src/battle/UnitManager.h"
#include "src/combat/BattleLayers.h"
#include "src/combat/Team.h"
#include "src/combat/Unit.h"

namespace game {

void FieldBase::Awake() { _camera = fc::Camera::main(); }

fc::Camera* FieldBase::camera() const {
  // Looked up again if the scene's camera came after the board or was replaced.
  if (!_camera) _camera = fc::Camera::main();
  return _camera.Get();
}

PlaceBox* FieldBase::GetPlaceableBox(int index) const {
  if (index == -1) {
    for (const auto& box : placeableBoxes)
      if (box && box->placeable) return box.Get();
    return nullptr;
  }
  return CellAt(index);
}

PlaceBox* FieldBase::CellAt(int index) const {
  if (index < 0 || index >= static_cast<int>(placeableBoxes.size())) return nullptr;
  return placeableBoxes[static_cast<size_t>(index)].Get();
}

void FieldBase::PlaceUnit(Unit* unit) {
  if (!unit) return;
  PlaceBox* box = GetNearestBox(unit->transform().position());
  if (!box) {
    fc::Log::Warning(
        fmt::format("Field: no cell near {} to place it on", unit->gameObject()->name()));
    return;
  }
  box->PlaceUnit(unit);
}

// Null entries are skipped, so a board without cells counts as full.
bool FieldBase::IsFull() const {
  for (const auto& box : placeableBoxes)
    if (box && box->placeable) return false;
  return true;
}

void FieldBase::Hide() {
  for (const auto& box : placeableBoxes)
    if (box) box->Hide();
}

// The bound starts at 2, a squared distance, so a cell must lie within about 1.41 units, height
// included. Each hit tightens the bound: with squared distances 1.5, 0.5 and 0.9 in list order,
// the second cell wins and the third fails against 0.5.
PlaceBox* FieldBase::GetNearestBox(fc::Vec3 p) const {
  float bound = _maxCheckDistance;
  PlaceBox* result = nullptr;
  for (const auto& ref : placeableBoxes) {
    PlaceBox* box = ref.Get();
    if (!box) continue;
    fc::Vec3 d = box->position() - p;
    float sq = glm::dot(d, d);
    if (sq < bound) {
      result = box;
      bound = sq;
    }
  }
  return result;
}

bool FieldBase::CastRay(fc::RaycastHit* hit) const {
  fc::Camera* cam = camera();
  if (!cam) return false;
  fc::Vec3 s = GetScreenPosition();
  fc::Ray ray = cam->ScreenPointToRay({s.x, s.y});
  return fc::Physics::Raycast(ray, kRayDistance, BattleLayers::UnitMask(), hit);
}

// Changes _isTouchInput, so Update calls it once per frame. The first call that sees a touch
// returns true whatever its phase; later calls judge by the phase.
bool FieldBase::CheckUserInput() {
  if (fc::Input::touchCount() == 0) return false;
  if (!_isTouchInput) {
    _isTouchInput = true;
    return true;
  }
  fc::TouchPhase phase = fc::Input::GetTouch(0).phase;
  // A cancelled touch (the system took the finger) ends the drag like a lifted one.
  if (phase == fc::TouchPhase::Ended || phase == fc::TouchPhase::Canceled) {
    _isTouchInput = false;
    return false;
  }
  return true;
}

bool FieldBase::IsPointerOverUIObject() const {
  fc::EventSystem* events = fc::EventSystem::current();
  return events && events->IsPointerOverGameObject();
}

fc::Vec3 FieldBase::GetScreenPosition() const {
  if (fc::Input::touchCount() == 0) return fc::Vec3(fc::Input::mousePosition(), 0.f);
  fc::Vec2 p = fc::Input::GetTouch(0).position;
  return {p.x, p.y, 0.f};
}

void FieldBase::Update() {
  if (controller && controller->IsPlaying()) return;
  if (CheckUserInput()) {
    // Over the interface the drag only pauses: the unit stays where it is and keeps its drop
    // target until the finger moves off or lifts.
    if (IsPointerOverUIObject()) return;
    // The frame that picks a unit does not move it yet; it follows the finger from the next one.
    if (!_selectedUnit)
      Pick();
    else
      Carry();
  } else if (_isDragging) {
    // Reached when the touch has ended or vanished while a unit is still being dragged.
    Drop();
  }
}

void FieldBase::Pick() {
  fc::RaycastHit hit;
  if (!CastRay(&hit)) return;
  // The ray reports the first collider on the unit layer, which need not be a player's unit, hence
  // the tag check. Another unit in front blocks the pick.
  fc::GameObject* picked = hit.gameObject();
  if (!picked || !picked->CompareTag(TeamName(Team::Player))) return;
  Unit* unit = picked->GetComponent<Unit>();
  if (!unit) return;
  _selectedUnit = unit;
  _isDragging = true;
  // A new drag starts without a remembered drop target: lifting the finger before it came near
  // any cell puts the unit back instead of dropping it where the previous drag ended.
  _lastPlaceBox.Reset();
  // A unit still walking off a swap stops, so the finger alone moves it.
  fc::KillTweensOf(unit->gameObject());
}

void FieldBase::Carry() {
  Unit* unit = _selectedUnit.Get();
  fc::Camera* cam = camera();
  if (!unit || !cam) return;
  fc::Vec3 screen = GetScreenPosition();
  // ScreenToWorldPoint needs a depth, and the unit's current one keeps it as far from the camera
  // as it was. The height found is used for the nearest-cell search but not for the unit, which
  // floats at kDragHeight.
  float depth = cam->WorldToScreenPoint(unit->transform().position()).z;
  fc::Vec3 world = cam->ScreenToWorldPoint({screen.x, screen.y, depth});
  unit->transform().SetPosition({world.x, kDragHeight, world.z});

  PlaceBox* box = GetNearestBox(world);
  if (!box) return;  // too far from every cell: the highlight stays where it was
  PlaceBox* last = _lastPlaceBox.Get();
  if (last == box) return;
  if (last) last->UnHighlight();
  box->Highlight();
  _lastPlaceBox = box;
}

void FieldBase::Drop() {
  Unit* unit = _selectedUnit.Get();
  PlaceBox* target = _lastPlaceBox.Get();
  if (unit) {
    // The unit's index still names its home cell, because carrying moves only the transform.
    PlaceBox* origin = CellAt(unit->index);
    Unit* other = target ? target->currentUnit.Get() : nullptr;
    if (!target || target == origin) {
      if (origin)
        unit->transform().SetPosition(origin->position());
      else
        fc::Log::Warning("Something wrong. Drag unit has no box");
    } else if (target->placeable || !other) {
      if (origin) origin->Reset();
      target->PlaceUnit(unit);
    } else if (UnitManager::Instance() && UnitManager::Instance()->CanMerge(unit, other)) {
      if (origin) origin->Reset();
      // Level and race are copied before both units are destroyed. A dragged unit of level 2 asks
      // for a merged one of level 3.
      int level = unit->level;
      Race race = unit->race;
      unit->Destroy();
      other->Destroy();
      target->Reset();
      if (controller) {
        controller->BeforeBoardMerge();
        if (Unit* merged = controller->CreateMergedUnit(level + 1, race, target->position()))
          target->PlaceUnit(merged);
        controller->AfterBoardMerge();
      }
    } else {
      target->SwapUnit(origin);
    }
  }
  if (target) target->UnHighlight();
  // Comes after the cells are settled, because saving reads them. It also runs when the unit
  // merely went back.
  if (controller) controller->Save();
  Unselect();
}

void FieldBase::OnDisable() {
  if (_isDragging) CancelDrag();
  // Forgets the held touch, so the next one seen after switching on counts as new.
  _isTouchInput = false;
}

// Nothing needs saving here: the cells kept their contents during the drag, so restoring the
// position and the highlight is enough.
void FieldBase::CancelDrag() {
  if (Unit* unit = _selectedUnit.Get())
    if (PlaceBox* origin = CellAt(unit->index)) unit->transform().SetPosition(origin->position());
  if (PlaceBox* last = _lastPlaceBox.Get()) last->UnHighlight();
  Unselect();
}

void FieldBase::Unselect() {
  _isDragging = false;
  _selectedUnit.Reset();
}

}  // namespace game
