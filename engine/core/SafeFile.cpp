#include "engine/core/SafeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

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

bool WriteFileWhole(const std::string& folder, const std::string& path,
                    const std::function<void(std::ostream&)>& write, std::string* error) {
  namespace fs = std::filesystem;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::error_code ec;
  if (fs::is_symlink(folder, ec)) return fail(folder + " is a symbolic link");
  fs::create_directories(folder, ec);
  if (ec) return fail("cannot make " + folder + " (" + ec.message() + ")");
  const std::string part = path + ".part";
  fs::remove(part, ec);  // a link left there goes, not what it points to
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    write(out);
    out.close();
    if (!out) {
      fs::remove(part, ec);
      return fail("cannot write " + part);
    }
  }
  fs::rename(part, path, ec);
  if (ec) {
    fs::remove(part, ec);
    return fail("cannot replace " + path);
  }
  return true;
}

}  // namespace fc
