/*
 * Keeps a board cell, the unit on it and the cell's frame texture in step. Placing and swapping
 * update the unit's index and position together with the cell's own reference and free flag, then
 * notify the listener. Highlighting goes through ApplyFrame, which records the texture and pushes
 * it to the renderer.
 */
#include "src/battle/PlaceBox.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "src/combat/EnvironmentManager.h"
#include "src/combat/Unit.h"

namespace game {

namespace {
// Frame textures when no environment supplies any (a scene built without one).
constexpr const char* kDefaultIdle = "BattleFrameIdle";
constexpr const char* kDefaultSelected = "BattleFrameSelected";
}  // namespace

std::pair<std::string, std::string> PlaceBox::CurrentFrameTextures() {
  if (EnvironmentManager* env = EnvironmentManager::Instance())
    if (MapDataPtr map = env->GetCurrentMapData())
      return {map->battleFrameIdle, map->battleFrameSelected};
  return {kDefaultIdle, kDefaultSelected};
}

void PlaceBox::Awake() {
  _propBlock.clear();
  if (!renderer) renderer = gameObject()->GetComponent<fc::MeshRenderer>();
}

void PlaceBox::Start() {
  // The renderer's existing overrides are copied before the frame is applied, so the other slots
  // keep their values when ApplyFrame writes the whole map back.
  if (renderer) _propBlock = renderer->textureOverrides();
  ApplyFrame(CurrentFrameTextures().first);
}

fc::Vec3 PlaceBox::position() const { return transform().position(); }

void PlaceBox::PlaceUnit(Unit* unit) {
  currentUnit = unit;
  if (unit) {
    unit->index = index;
    unit->transform().SetPosition(position());
  }
  placeable = false;
  if (OnUnitPlace) OnUnitPlace(this);
}

void PlaceBox::SwapUnit(PlaceBox* anotherBox) {
  if (!anotherBox) {
    fc::Log::Warning("Something wrong. Drag unit has no box");
    return;
  }
  // If cell 2 holds A and B is dragged from cell 5, A gets index 5 and walks there while B gets
  // index 2 and lands here. Old tweens are killed first, or they would go on moving the units.
  if (Unit* mine = currentUnit.Get()) {
    fc::KillTweensOf(mine->gameObject());
    mine->transform().SetPosition(position());
    mine->index = anotherBox->index;
    fc::Move(mine->gameObject(), anotherBox->position(), kSwapDuration);
  }
  if (Unit* dragged = anotherBox->currentUnit.Get()) {
    dragged->index = index;
    fc::KillTweensOf(dragged->gameObject());
    dragged->transform().SetPosition(position());
  }
  std::swap(currentUnit, anotherBox->currentUnit);
  // Both cells stay occupied; the flags follow what they now hold.
  placeable = !currentUnit;
  anotherBox->placeable = !anotherBox->currentUnit;
  // Only the cell that received the dragged unit notifies; the other cell's listener is not
  // called.
  if (OnUnitPlace) OnUnitPlace(this);
}

void PlaceBox::Reset() {
  currentUnit.Reset();
  placeable = true;
}

void PlaceBox::Hide() {
  if (renderer) renderer->SetEnabled(false);
}

void PlaceBox::Highlight() {
  _highlighted = true;
  ApplyFrame(CurrentFrameTextures().second);
}

void PlaceBox::UnHighlight() {
  _highlighted = false;
  ApplyFrame(CurrentFrameTextures().first);
}

void PlaceBox::ApplyFrame(const std::string& texture) {
  _propBlock[MainTex] = texture;
  // Without a renderer the texture is still remembered in _propBlock, but nothing is drawn.
  if (fc::MeshRenderer* r = renderer.Get())
    for (const auto& [slot, name] : _propBlock) r->SetTextureOverride(slot, name);
}

}  // namespace game
