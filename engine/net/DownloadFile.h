// The file a download streams into: a private temporary file beside the destination that is
// renamed over it only when the transfer succeeded, so a failed or cancelled download never
// leaves a half file where the caller expects a whole one.
#pragma once

#include <cstdint>
#include <string>

namespace fc {

class DownloadFile {
 public:
  DownloadFile() = default;
  DownloadFile(const DownloadFile&) = delete;
  DownloadFile& operator=(const DownloadFile&) = delete;
  ~DownloadFile() { Discard(); }

  // Creates the destination's missing parent folders and a unique temporary file beside it
  // (same folder, so the final rename stays on one file system and is atomic).
  bool Open(const std::string& finalPath, std::string* error);
  bool Write(const char* data, size_t size, std::string* error);
  // Renames the temporary file over the destination. On failure the temporary file is removed.
  bool Commit(std::string* error);
  // Removes the temporary file; harmless when nothing is open.
  void Discard();

  bool open() const { return fd_ >= 0; }
  int64_t written() const { return written_; }
  const std::string& tempPath() const { return tempPath_; }

 private:
  int fd_ = -1;
  int64_t written_ = 0;
  std::string finalPath_;
  std::string tempPath_;
};

}  // namespace fc
