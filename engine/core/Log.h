// The debug log: info, warning and error lines to any number of sinks (stderr, a file in the
// data folder, an in-memory capture read by tests and automation).
#pragma once

#include <fmt/format.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fc {

enum class LogLevel { Info, Warning, Error };
const char* LogLevelName(LogLevel l);  // "info", "warning", "error"

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, const std::string& text) = 0;
};

// Lines on stderr. The `<color=NAME>…</color>` markup of a line is shown as ANSI colours when
// stderr is a terminal and stripped when it is not; other sinks keep the text as written.
class StderrSink : public LogSink {
 public:
  explicit StderrSink(LogLevel minimum = LogLevel::Info);
  void Write(LogLevel level, const std::string& text) override;

 private:
  LogLevel minimum_;
  bool terminal_;
};

// The text with its colour markup rendered as ANSI escapes (`ansi`) or removed. Unknown colour
// names keep the terminal's colour; a tag that is not closed is shown as written.
std::string RenderColorMarkup(const std::string& text, bool ansi);

// Appends lines to a file, one per entry, with the level; creates the folder if needed. Never
// writes through a symbolic link (`ok()` is then false and `error()` says why).
class FileSink : public LogSink {
 public:
  explicit FileSink(const std::string& path);
  ~FileSink() override;
  bool ok() const { return file_ != nullptr; }
  const std::string& error() const { return error_; }
  void Write(LogLevel level, const std::string& text) override;

 private:
  std::FILE* file_ = nullptr;
  std::string error_;
};

// Keeps every line; read by index (`since`) so a reader sees each line once.
class MemorySink : public LogSink {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  void Write(LogLevel level, const std::string& text) override;
  std::vector<Line> Since(size_t index, size_t* next = nullptr) const;
  size_t size() const;
  bool Contains(const std::string& fragment) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

class Log {
 public:
  static void Info(const std::string& text) { Write(LogLevel::Info, text); }
  static void Warning(const std::string& text) { Write(LogLevel::Warning, text); }
  static void Error(const std::string& text) { Write(LogLevel::Error, text); }
  template <class... A>
  static void Infof(fmt::format_string<A...> f, A&&... a) {
    if (HasSinks()) Info(fmt::format(f, std::forward<A>(a)...));
  }
  template <class... A>
  static void Warningf(fmt::format_string<A...> f, A&&... a) {
    if (HasSinks()) Warning(fmt::format(f, std::forward<A>(a)...));
  }
  template <class... A>
  static void Errorf(fmt::format_string<A...> f, A&&... a) {
    if (HasSinks()) Error(fmt::format(f, std::forward<A>(a)...));
  }
  static void Write(LogLevel level, const std::string& text);

  static void AddSink(std::shared_ptr<LogSink> sink);
  static void RemoveSink(const std::shared_ptr<LogSink>& sink);
  static void ClearSinks();
  // Whether any sink listens: with none, lines are not even formatted.
  static bool HasSinks() { return sinkCount_.load(std::memory_order_relaxed) > 0; }

 private:
  static inline std::atomic<size_t> sinkCount_{0};
};

}  // namespace fc
