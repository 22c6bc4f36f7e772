// Where the player's data lives: $XDG_DATA_HOME/fusecraft, else ~/.local/share/fusecraft, unless
// the command line names a folder.
#pragma once

#include <string>

namespace fc::platform {

std::string DefaultDataFolder();
// Creates the folder if needed; false with a reason when it cannot be made or written.
bool EnsureDataFolder(const std::string& dir, std::string* error);

}  // namespace fc::platform
