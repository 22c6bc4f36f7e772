// Where the player's data lives: $XDG_DATA_HOME/fusecraft, else ~/.local/share/fusecraft, unless
// the command line names a folder.
#pragma once

#include <string>

namespace fc::platform {

std::string DefaultDataFolder();
// The folder as an absolute path in normal form ("/../tmp/x" and "/tmp//x/" are "/tmp/x"), so
// every file under it is named one way and SQLite accepts the names. Empty when it cannot be
// resolved (no working folder).
std::string NormalizeDataFolder(const std::string& dir);
// Creates the folder if needed; false with a reason when it cannot be made or written.
bool EnsureDataFolder(const std::string& dir, std::string* error);

}  // namespace fc::platform
