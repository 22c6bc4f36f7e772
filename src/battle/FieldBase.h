// The player's board and its one-finger drag and drop: pick a "Player" unit under the finger,
// carry it over the cells with the nearest cell highlighted, and on release move, merge, swap or
// put it back, then have the controller save the board. The board asks its controller whether a
// fight runs, for the merged unit and what goes around a merge, and to save; the level board
// (Field) and the sandbox board (FieldFake) differ only in their controller.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "src/player/Race.h"

namespace fc {
class Camera;
}

namespace game {

class BattleControllerBase;
class PlaceBox;
class Unit;

class FieldBase : public fc::Component {
 public:
  // Bound on the squared distance between the finger's world point and a cell's centre.
  static constexpr float _maxCheckDistance = 2.f;
  // How far the pick ray reaches from the near plane.
  static constexpr float kRayDistance = 20.f;
  // Height a carried unit floats at.
  static constexpr float kDragHeight = 0.25f;

  FieldBase() { placeableBoxes.reserve(15); }

  // Every cell of the board, in cell-number order (a cell's index is its position here).
  std::vector<fc::Ref<PlaceBox>> placeableBoxes;
  // Set by the controller at its creation; without one the board takes drags and moves, swaps
  // and puts back units, but makes no merged unit and saves nothing.
  fc::Ref<BattleControllerBase> controller;

  // -1: the first free cell in list order (null when all are taken); otherwise the cell at that
  // position, or null when there is none.
  PlaceBox* GetPlaceableBox(int index) const;
  // The cell at that position of the list, or null (-1 included: no cell has it).
  PlaceBox* CellAt(int index) const;
  // Puts the unit on the cell nearest its position (units placed by position).
  void PlaceUnit(Unit* unit);
  bool IsFull() const;
  void Hide();
  // The cell nearest `p` with a squared distance below _maxCheckDistance; the earlier cell wins
  // a tie. Null when none is that near.
  PlaceBox* GetNearestBox(fc::Vec3 p) const;
  // The first collider on the layer "Unit" along the camera ray under the first touch.
  bool CastRay(fc::RaycastHit* hit) const;
  // Whether a touch is held this frame: from its first frame up to, not including, its last.
  bool CheckUserInput();
  bool IsPointerOverUIObject() const;
  // The first touch in screen pixels, depth 0.
  fc::Vec3 GetScreenPosition() const;

  Unit* selectedUnit() const { return _selectedUnit.Get(); }
  bool isDragging() const { return _isDragging; }
  PlaceBox* lastPlaceBox() const { return _lastPlaceBox.Get(); }
  fc::Camera* camera() const;

 protected:
  void Awake() override;
  void Update() override;
  // Switching the board off mid-drag (the fight starting) puts the carried unit back.
  void OnDisable() override;

 private:
  void Pick();
  void Carry();
  void Drop();
  void CancelDrag();
  void Unselect();

  mutable fc::Ref<fc::Camera> _camera;
  fc::Ref<Unit> _selectedUnit;
  bool _isDragging = false;
  bool _isTouchInput = false;
  fc::Ref<PlaceBox> _lastPlaceBox;
};

}  // namespace game
