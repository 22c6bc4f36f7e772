// Small fixtures shared by the storage tests: a temporary folder removed afterwards, and a capture
// of the log lines written while a test runs.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace fc::storagetest {

// Gives a test a folder of its own and a record of log output, both tied to scope. TempDir makes
// its folder on construction and removes it with its contents on destruction; check ok() before
// using File(), which would otherwise build a path at the filesystem root. LogCapture keeps a sink
// registered for its lifetime, and HasError searches the lines that sink holds. ReadFile and
// WriteFile move whole files as raw bytes.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fc-storage-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp fills in the six X characters in place, so it needs a writable, NUL-terminated
    // buffer. On failure it returns null and _path stays empty.
    if (mkdtemp(buffer.data())) _path = buffer.data();
  }
  ~TempDir() {
    // With an error_code, remove_all reports filesystem errors without throwing; an exception
    // leaving a destructor would end the test program.
    std::error_code ec;
    if (!_path.empty()) std::filesystem::remove_all(_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  bool ok() const { return !_path.empty(); }
  const std::string& path() const { return _path; }
  std::string File(const std::string& name) const { return _path + "/" + name; }

 private:
  std::string _path;
};

class LogCapture {
 public:
  LogCapture() : _sink(std::make_shared<MemorySink>()) { Log::AddSink(_sink); }
  ~LogCapture() { Log::RemoveSink(_sink); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  bool HasError(const std::string& fragment) const {
    for (const auto& line : _sink->Since(0))
      if (line.level == LogLevel::Error && line.text.find(fragment) != std::string::npos)
        return true;
    return false;
  }
  size_t size() const { return _sink->size(); }

 private:
  std::shared_ptr<MemorySink> _sink;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fc::storagetest
