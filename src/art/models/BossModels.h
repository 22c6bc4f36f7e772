// The five boss models: the three-headed hound "Ceberus", the two dragons with wings and a tail,
// and the two lean raptors. Built at the scale of a level-0 unit, facing +Z; the boss template
// scales its model by the boss's size (two to three times a unit).
#pragma once

#include <memory>
#include <string>

#include "engine/render/Mesh.h"

namespace game::art {

fc::Mesh BuildHound(fc::Vec4 body);
fc::Mesh BuildDragon(fc::Vec4 body, fc::Vec4 belly, fc::Vec4 wing, bool fierce);
fc::Mesh BuildRaptor(fc::Vec4 body, fc::Vec4 markings, bool crested);

// The boss's model by its name ("Ceberus", "Green Dragon", "Raptor1", "Raptor2", "Red Dragon"),
// cached under "Models/Bosses/<name>"; null (logged) for an unknown name.
std::shared_ptr<fc::Mesh> BossModel(const std::string& name);

}  // namespace game::art
