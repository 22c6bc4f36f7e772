#include "engine/core/Log.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/SafeFile.h"

namespace fc {

namespace {
std::mutex g_sinksMutex;
std::vector<std::shared_ptr<LogSink>>& Sinks() {
  static std::vector<std::shared_ptr<LogSink>> sinks;
  return sinks;
}
}  // namespace

const char* LogLevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void StderrSink::Write(LogLevel level, const std::string& text) {
  if (level < minimum_) return;
  std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), text.c_str());
}

FileSink::FileSink(const std::string& path) {
  std::error_code ec;
  auto dir = std::filesystem::path(path).parent_path();
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  file_ = OpenForAppend(path, &error_);
}

FileSink::~FileSink() {
  if (file_) std::fclose(file_);
}

void FileSink::Write(LogLevel level, const std::string& text) {
  if (!file_) return;
  std::fprintf(file_, "[%s] %s\n", LogLevelName(level), text.c_str());
  std::fflush(file_);
}

void MemorySink::Write(LogLevel level, const std::string& text) {
  std::lock_guard lock(mutex_);
  lines_.push_back({level, text});
}

std::vector<MemorySink::Line> MemorySink::Since(size_t index, size_t* next) const {
  std::lock_guard lock(mutex_);
  std::vector<Line> out;
  for (size_t i = index; i < lines_.size(); ++i) out.push_back(lines_[i]);
  if (next) *next = lines_.size();
  return out;
}

size_t MemorySink::size() const {
  std::lock_guard lock(mutex_);
  return lines_.size();
}

bool MemorySink::Contains(const std::string& fragment) const {
  std::lock_guard lock(mutex_);
  for (auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

void MemorySink::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

void Log::Write(LogLevel level, const std::string& text) {
  if (!HasSinks()) return;
  std::vector<std::shared_ptr<LogSink>> sinks;
  {
    std::lock_guard lock(g_sinksMutex);
    sinks = Sinks();
  }
  for (auto& s : sinks) s->Write(level, text);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
  std::lock_guard lock(g_sinksMutex);
  Sinks().push_back(std::move(sink));
  sinkCount_ = Sinks().size();
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  std::lock_guard lock(g_sinksMutex);
  auto& v = Sinks();
  std::erase(v, sink);
  sinkCount_ = v.size();
}

void Log::ClearSinks() {
  std::lock_guard lock(g_sinksMutex);
  Sinks().clear();
  sinkCount_ = 0;
}

}  // namespace fc
