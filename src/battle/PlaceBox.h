// One cell of the player's board: the unit standing on it, whether it is free, and the look of
// its frame (the current map's idle or highlighted texture).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace fc {
class MeshRenderer;
}

namespace game {

class Unit;

class PlaceBox : public fc::Component {
 public:
  // The texture slot the frame texture goes in.
  static inline const std::string MainTex = "_MainTex";
  // How long the unit pushed off a cell by a swap takes to walk to its new cell.
  static constexpr float kSwapDuration = 0.25f;

  int32_t index = 0;  // equal to the cell's position in the board's list; the save's cell key
  fc::Ref<Unit> currentUnit;
  bool placeable = true;  // free; false exactly while currentUnit is set
  // After a unit is put on this cell or swapped onto it (the tutorial listens).
  std::function<void(PlaceBox*)> OnUnitPlace;
  fc::Ref<fc::MeshRenderer> renderer;  // draws the cell's frame

  // Puts `unit` here at once (does not check that the cell was free).
  void PlaceUnit(Unit* unit);
  // Exchanges the units of this occupied cell and `anotherBox` (the dragged unit's cell): the
  // dragged one lands here at once, this cell's unit walks to `anotherBox` in kSwapDuration.
  void SwapUnit(PlaceBox* anotherBox);
  // Frees the cell; the unit itself is left alone.
  void Reset();
  void Hide();
  void Highlight();
  void UnHighlight();

  bool highlighted() const { return _highlighted; }
  fc::Vec3 position() const;

  // The frame textures of the map on display: (idle, selected).
  static std::pair<std::string, std::string> CurrentFrameTextures();

 protected:
  void Awake() override;
  void Start() override;

 private:
  void ApplyFrame(const std::string& texture);

  // This cell's texture overrides by slot, applied to its renderer only.
  std::map<std::string, std::string> _propBlock;
  bool _highlighted = false;
};

}  // namespace game
