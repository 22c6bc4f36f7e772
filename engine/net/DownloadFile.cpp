/*
 * Streams bytes into a file made by mkstemp and turns it into the destination with one rename.
 * Open must succeed before Write, and Commit or Discard ends the transfer. Two fields carry the
 * state: fd_ is at least 0 while bytes can be written, and a non-empty tempPath_ means a file on
 * disk still has to be removed. Failures come back as false with the reason in *error.
 */
#include "engine/net/DownloadFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fc {

bool DownloadFile::Open(const std::string& finalPath, std::string* error) {
  // Reopening drops a transfer still under way, so one object never holds two descriptors.
  Discard();
  if (finalPath.empty()) {
    *error = "empty download path";
    return false;
  }
  std::filesystem::path target(finalPath);
  if (target.filename().empty()) {
    *error = "download path names a folder: " + finalPath;
    return false;
  }
  std::error_code ec;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  if (ec) {
    *error = "cannot create folder for " + finalPath + ": " + ec.message();
    return false;
  }
  std::string pattern = finalPath + ".partXXXXXX";
  // mkstemp overwrites the six X's in place, so it needs a writable copy that ends in a null.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) {
    *error = "cannot create " + pattern + ": " + std::strerror(errno);
    return false;
  }
  fd_ = fd;
  written_ = 0;
  finalPath_ = finalPath;
  tempPath_ = name.data();
  return true;
}

bool DownloadFile::Write(const char* data, size_t size, std::string* error) {
  if (fd_ < 0) {
    *error = "download file is not open";
    return false;
  }
  // write may take fewer bytes than asked: if 4 of 10 are accepted, the next pass sends the
  // remaining 6. A call interrupted by a signal is simply repeated.
  while (size > 0) {
    ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = "cannot write " + finalPath_ + ": " + std::strerror(errno);
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
    written_ += n;
  }
  return true;
}

bool DownloadFile::Commit(std::string* error) {
  if (fd_ < 0) {
    *error = "download file is not open";
    return false;
  }
  // No fsync: it can stall the frame for a long time, and what is downloaded is cache content
  // that can be fetched again. The rename still guarantees that a failed transfer never
  // replaces the destination.
  int closed = ::close(fd_);
  // Cleared before the result is looked at, so that Discard below does not close the same
  // descriptor twice.
  fd_ = -1;
  if (closed != 0) {
    *error = "cannot write " + finalPath_ + ": " + std::strerror(errno);
    Discard();
    return false;
  }
  if (std::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
    *error = "cannot move download into " + finalPath_ + ": " + std::strerror(errno);
    Discard();
    return false;
  }
  tempPath_.clear();
  return true;
}

void DownloadFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!tempPath_.empty()) {
    std::remove(tempPath_.c_str());
    tempPath_.clear();
  }
}

}  // namespace fc
