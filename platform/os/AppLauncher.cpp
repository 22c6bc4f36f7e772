/*
 * Starts programs as child processes and collects them once they end. Launch finds the command for
 * an id, hands it to SpawnDetached and remembers the child's pid; ReapChildren later drops the
 * pids that have finished. It never waits for a running child, so reaping happens only at the next
 * Launch or in the destructor.
 */
#include "platform/os/AppLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"

extern char** environ;

namespace fc::platform {

pid_t SpawnDetached(const std::vector<std::string>& argv, std::string* error) {
  if (argv.empty() || argv[0].empty()) {
    if (error) *error = "no program";
    return -1;
  }
  // posix_spawnp wants writable char pointers ending in a null. They point into this copy, which
  // therefore must not change or go away before the call.
  std::vector<std::string> args = argv;
  std::vector<char*> raw;
  for (auto& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd)
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself and does not report through errno.
  if (rc != 0) {
    if (error) *error = std::strerror(rc);
    return -1;
  }
  return pid;
}

void ReapChildren(std::vector<pid_t>& children) {
  std::erase_if(children, [](pid_t pid) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    // A result of 0 means the child is still running, so it is kept. ECHILD means there is no such
    // child left to wait for.
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

CommandAppLauncher::~CommandAppLauncher() { ReapChildren(children_); }

bool CommandAppLauncher::Launch(const std::string& appId) {
  ReapChildren(children_);
  auto it = commands_.find(appId);
  if (it == commands_.end()) return false;
  std::string error;
  const pid_t pid = SpawnDetached(it->second, &error);
  if (pid < 0) {
    Log::Warning("Launch app " + Printable(appId) + ": cannot start " +
                 Printable(it->second.empty() ? std::string() : it->second[0]) + ": " + error);
    return false;
  }
  children_.push_back(pid);
  Log::Info("Launch app " + Printable(appId));
  return true;
}

}  // namespace fc::platform
