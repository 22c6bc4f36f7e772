// Starts another installed app by its id. On the desktop an app counts as installed when the
// launcher's map names a command for its id: the program and its arguments, started directly
// (never through a shell), so no text of an id can become a command.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace fc::platform {

class AppLauncher {
 public:
  virtual ~AppLauncher() = default;
  // False when the app is not installed (no command for the id) or cannot be started.
  virtual bool Launch(const std::string& appId) = 0;
};

// Starts the mapped command with posix_spawnp, the standard streams on /dev/null and no other
// descriptor of the game handed on; finished children are reaped.
class CommandAppLauncher : public AppLauncher {
 public:
  using Commands = std::map<std::string, std::vector<std::string>>;
  explicit CommandAppLauncher(Commands commands) : commands_(std::move(commands)) {}
  ~CommandAppLauncher() override;
  bool Launch(const std::string& appId) override;

 private:
  Commands commands_;
  std::vector<pid_t> children_;
};

// Starts `argv` (argv[0] looked up on PATH) detached from the game's streams. Returns the child's
// id, or -1 with the reason in `error`.
pid_t SpawnDetached(const std::vector<std::string>& argv, std::string* error);
// Forgets the children in `children` that have finished (so none is left a zombie).
void ReapChildren(std::vector<pid_t>& children);

}  // namespace fc::platform
