// One environment of the battlefield: the model placed around the field, the picture of the
// progress strip and the two textures of the board cells (normal and highlighted).
#pragma once

#include <memory>
#include <string>

#include "engine/core/Prefab.h"

namespace game {

struct MapData {
  std::string name;                 // "Meadow"
  fc::Prefab model;                 // the surroundings, built under the environment manager
  std::string icon;                 // resource path of the progress-strip picture
  std::string battleFrameIdle;      // resource path of a cell's normal frame
  std::string battleFrameSelected;  // resource path of a highlighted cell's frame
};

using MapDataPtr = std::shared_ptr<const MapData>;

}  // namespace game
