#include "engine/core/SafeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fc {

int OpenNoFollow(const std::string& path, int flags, int mode, std::string* error) {
  int fd = open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0 && error) {
    // O_NOFOLLOW reports a link at the last component as ELOOP.
    *error = errno == ELOOP ? path + " is a symbolic link; not written"
                            : "cannot open " + path + ": " + std::strerror(errno);
  }
  return fd;
}

std::FILE* OpenForAppend(const std::string& path, std::string* error) {
  int fd = OpenNoFollow(path, O_WRONLY | O_CREAT | O_APPEND, 0644, error);
  if (fd < 0) return nullptr;
  std::FILE* f = fdopen(fd, "a");
  if (!f) {
    if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
    close(fd);
  }
  return f;
}

}  // namespace fc
