#include "platform/os/UrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"

extern char** environ;

namespace fc::platform {

std::string CheckOpenableUrl(const std::string& url) {
  if (url.empty()) return "empty address";
  if (url.size() > 2048) return "address longer than 2048 bytes";
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return "address holds a space or a control character";
  std::string lower = LowerAscii(url.substr(0, std::min<size_t>(url.size(), 8)));
  size_t hostStart = 0;
  if (lower.rfind("https://", 0) == 0)
    hostStart = 8;
  else if (lower.rfind("http://", 0) == 0)
    hostStart = 7;
  else
    return "only http and https addresses are opened";
  if (hostStart >= url.size() || url[hostStart] == '/' || url[hostStart] == '?' ||
      url[hostStart] == '#')
    return "address has no host";
  return {};
}

XdgUrlOpener::~XdgUrlOpener() { Reap(); }

void XdgUrlOpener::Reap() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

bool XdgUrlOpener::Open(const std::string& url) {
  Reap();
  if (std::string why = CheckOpenableUrl(url); !why.empty()) {
    Log::Warning("Open URL refused (" + why + "): " + Printable(RedactUrl(url)));
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd)
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  std::string program = program_;
  std::string address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    Log::Warning("Open URL: cannot start " + program_ + ": " + std::strerror(rc));
    return false;
  }
  children_.push_back(pid);
  Log::Info("Open URL: " + RedactUrl(url));
  return true;
}

bool RecordingUrlOpener::Open(const std::string& url) {
  if (std::string why = CheckOpenableUrl(url); !why.empty()) {
    Log::Warning("Open URL refused (" + why + "): " + Printable(RedactUrl(url)));
    return false;
  }
  opened_.push_back(url);
  Log::Info("Open URL (not opened in this run): " + RedactUrl(url));
  return true;
}

}  // namespace fc::platform
