/*
 * Passes log lines to the registered sinks, which filter, render or store them. Log::Write copies
 * the sink list under g_sinksMutex and calls the sinks after releasing it. Adding and removing
 * sinks updates sinkCount_ under the same mutex, which lets HasSinks answer without a lock.
 * StderrSink renders colour markup, while FileSink and MemorySink keep the text as given.
 */
#include "engine/core/Log.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/SafeFile.h"

namespace fc {

namespace {
std::mutex g_sinksMutex;
// A function-local static is built on first use, so a sink can be added even during static
// initialization elsewhere.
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

// Descriptor 2 is stderr; whether it is a terminal is asked once, here, and not for each line.
StderrSink::StderrSink(LogLevel minimum) : minimum_(minimum), terminal_(isatty(2) == 1) {}

void StderrSink::Write(LogLevel level, const std::string& text) {
  if (level < minimum_) return;
  std::fprintf(stderr, "[%s] %s\n", LogLevelName(level),
               RenderColorMarkup(text, terminal_).c_str());
}

std::string RenderColorMarkup(const std::string& text, bool ansi) {
  static const std::pair<const char*, const char*> kColors[] = {
      {"red", "\033[31m"},   {"green", "\033[32m"},        {"yellow", "\033[33m"},
      {"blue", "\033[34m"},  {"magenta", "\033[35m"},      {"cyan", "\033[36m"},
      {"white", "\033[37m"}, {"orange", "\033[38;5;208m"}, {"grey", "\033[90m"},
      {"gray", "\033[90m"},  {"black", "\033[30m"}};
  constexpr std::string_view kOpen = "<color=", kClose = "</color>";
  std::string out;
  out.reserve(text.size());
  std::vector<std::string> stack;  // the colours open, innermost last
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, kOpen.size(), kOpen) == 0) {
      size_t end = text.find('>', i);
      // A tag counts as markup only when a closing tag follows somewhere; otherwise its characters
      // are copied one by one below.
      if (end != std::string::npos && text.find(kClose, end) != std::string::npos) {
        std::string name = text.substr(i + kOpen.size(), end - i - kOpen.size());
        std::string code;
        for (const auto& [n, c] : kColors)
          if (name == n) code = c;
        // An unknown name is pushed as an empty code, so its closing tag still pops the right
        // entry.
        stack.push_back(code);
        if (ansi && !code.empty()) out += code;
        i = end + 1;
        continue;
      }
    }
    if (!stack.empty() && text.compare(i, kClose.size(), kClose) == 0) {
      stack.pop_back();
      if (ansi) {
        // The reset ends all colours, so the enclosing one is sent again: with blue nested in red,
        // closing blue emits reset, then red.
        out += "\033[0m";
        // Back to the colour that encloses this one.
        if (!stack.empty() && !stack.back().empty()) out += stack.back();
      }
      i += kClose.size();
      continue;
    }
    out += text[i++];
  }
  return out;
}

FileSink::FileSink(const std::string& path) {
  std::error_code ec;
  auto dir = std::filesystem::path(path).parent_path();
  // Given `ec`, a failure here does not throw. A bare file name has no folder to create.
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  file_ = OpenForAppend(path, &error_);
}

FileSink::~FileSink() {
  if (file_) std::fclose(file_);
}

void FileSink::Write(LogLevel level, const std::string& text) {
  if (!file_) return;
  std::fprintf(file_, "[%s] %s\n", LogLevelName(level), text.c_str());
  // Flushed per line, so lines already written are not lost in the stdio buffer if the program
  // crashes.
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
  // Taken under the same lock as the copy, so no line falls between two calls: with 5 lines, index
  // 3 returns the last two and sets `next` to 5.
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
  // Runs without the lock, so a sink may log or change the sink list without deadlock; the copied
  // shared_ptrs keep a sink removed meanwhile alive.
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
  // Removes every entry of this sink if it was added more than once, so the count is taken from
  // the list afterwards.
  std::erase(v, sink);
  sinkCount_ = v.size();
}

void Log::ClearSinks() {
  std::lock_guard lock(g_sinksMutex);
  Sinks().clear();
  sinkCount_ = 0;
}

}  // namespace fc
