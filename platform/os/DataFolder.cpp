/*
 * Chooses, normalises and prepares the folder for the player's data. The three functions are
 * independent steps: the default path is only computed, normalising yields an absolute path, and
 * only EnsureDataFolder touches the disk to create anything.
 */
#include "platform/os/DataFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace fc::platform {

std::string DefaultDataFolder() {
  namespace fs = std::filesystem;
  // A relative XDG_DATA_HOME is ignored, as it would make the folder depend on where the game was
  // started.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
    return (fs::path(xdg) / "fusecraft").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".local" / "share" / "fusecraft").string();
  return (fs::temp_directory_path() / "fusecraft").string();
}

std::string NormalizeDataFolder(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path absolute = fs::absolute(dir, ec);
  if (ec) return {};
  // Works on the text of the path alone, so the folder need not exist yet.
  fs::path normal = absolute.lexically_normal();
  // "/tmp/x/" normalises to "/tmp/x/"; the folder's name is the same without the separator.
  if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path())
    normal = normal.parent_path();
  return normal.string();
}

bool EnsureDataFolder(const std::string& dir, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    if (error) *error = "cannot create data folder " + dir + ": " + ec.message();
    return false;
  }
  // create_directories also succeeds for a folder that already exists, even a read-only one, so
  // write access is checked separately.
  if (access(dir.c_str(), W_OK) != 0) {
    if (error) *error = "data folder is not writable: " + dir;
    return false;
  }
  return true;
}

}  // namespace fc::platform
