/*
 * Opens files for appending, replaces files through a temporary one and trims cache folders by
 * age. The functions share no state. The opening and writing ones report failure by their return
 * value and, when `error` is given, put the reason there; TrimFolder reports nothing.
 */
#include "engine/core/SafeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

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
  // On success the stream owns the descriptor, and fclose closes it.
  std::FILE* f = fdopen(fd, "a");
  if (!f) {
    // The reason is read before close, which may change errno.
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
  // The temporary file sits beside its target, so the rename stays within one folder.
  const std::string part = path + ".part";
  fs::remove(part, ec);  // a link left there goes, not what it points to
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    write(out);
    // Closing flushes the buffer, so a late write error such as a full disk shows in the check
    // below; otherwise a truncated file could replace the good one.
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

void TrimFolder(const std::string& folder, const std::string& extension, const std::string& keep,
                uint64_t maxBytes, size_t maxFiles) {
  namespace fs = std::filesystem;
  struct Entry {
    fs::path path;
    fs::file_time_type time;
    uint64_t bytes;
  };
  std::vector<Entry> entries;
  uint64_t total = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    // Each file has its own error code: one that vanishes between listing and query is skipped and
    // not counted.
    std::error_code fileEc;
    if (!e.is_regular_file(fileEc) || e.path().extension() != extension) continue;
    const uint64_t bytes = e.file_size(fileEc);
    if (fileEc) continue;
    const auto time = e.last_write_time(fileEc);
    if (fileEc) continue;
    entries.push_back({e.path(), time, bytes});
    total += bytes;
  }
  size_t count = entries.size();
  if (total <= maxBytes && count <= maxFiles) return;
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.time < b.time; });
  // With sizes 4, 3 and 5 from oldest to newest and a limit of 8 bytes, the total of 12 drops to 8
  // after the first removal and the loop stops.
  for (const Entry& e : entries) {
    if (total <= maxBytes && count <= maxFiles) break;
    // Paths are compared as written, not resolved, so `keep` must begin with the same spelling of
    // `folder`. The kept file still counts, so the folder can stay above its limits.
    if (e.path == fs::path(keep)) continue;
    // The totals fall only for files really removed; after a failure the next oldest is tried.
    if (fs::remove(e.path, ec)) {
      total -= e.bytes;
      --count;
    }
  }
}

}  // namespace fc
