#include "platform/services/CrashReporter.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SafeFile.h"
#include "engine/net/HttpClient.h"

namespace fc::platform {

LocalCrashReporter::LocalCrashReporter(std::string dataDir) {
  if (!dataDir.empty()) path_ = (std::filesystem::path(dataDir) / "crash.log").string();
}

void LocalCrashReporter::Log(const std::string& message) { Append("log", message); }

void LocalCrashReporter::RecordError(const std::string& description) {
  Append("error", description);
}

void LocalCrashReporter::Append(const char* kind, const std::string& text) {
  if (path_.empty()) return;
  std::string error;
  std::FILE* f = OpenForAppend(path_, &error);
  if (!f) {
    // The reporter must never take the game down with it; it says so once.
    if (!warned_) fc::Log::Warning("Crash reporter: " + error);
    warned_ = true;
    return;
  }
  // Printable: a text from outside must not forge lines of the report.
  std::string line = Clock::UtcNow().ToIsoString() + " " + kind + " " + Printable(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), f);
  std::fclose(f);
}

}  // namespace fc::platform
