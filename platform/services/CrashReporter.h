// The crash reporter: breadcrumb lines and non-fatal errors recorded for the next crash report.
// Locally they go to "crash.log" in the data folder, one line each with the UTC time.
#pragma once

#include <string>

namespace fc::platform {

class CrashReporter {
 public:
  virtual ~CrashReporter() = default;
  virtual void Log(const std::string& message) = 0;
  virtual void RecordError(const std::string& description) = 0;
};

class LocalCrashReporter : public CrashReporter {
 public:
  // An empty folder keeps nothing (an in-memory run).
  explicit LocalCrashReporter(std::string dataDir);
  void Log(const std::string& message) override;
  void RecordError(const std::string& description) override;
  const std::string& path() const { return path_; }

 private:
  void Append(const char* kind, const std::string& text);
  std::string path_;
  bool warned_ = false;
};

}  // namespace fc::platform
