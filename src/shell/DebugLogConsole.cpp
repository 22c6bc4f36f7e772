/*
 * While the console is enabled, a sink added to the log collects the newest lines, and LateUpdate
 * copies them to the label. Logging threads and the reader meet only inside the sink, under its
 * mutex. A counter raised by each write lets LateUpdate skip the frames in which nothing was
 * logged.
 */
#include "src/shell/DebugLogConsole.h"

#include <deque>
#include <mutex>
#include <string>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Text.h"

namespace game {

// Keeps the last kLines lines; a log sink may be written from any thread.
class DebugLogConsole::TailSink : public fc::LogSink {
 public:
  void Write(fc::LogLevel, const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(fc::Printable(text));
    if (lines_.size() > kLines) lines_.pop_front();
    ++version_;
  }
  uint64_t version() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return version_;
  }
  std::string Joined() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out;
    for (const auto& line : lines_) {
      if (!out.empty()) out += '\n';
      out += line;
    }
    return out;
  }

 private:
  mutable std::mutex mutex_;
  std::deque<std::string> lines_;
  uint64_t version_ = 0;
};

void DebugLogConsole::OnEnable() {
  _sink = std::make_shared<TailSink>();
  fc::Log::AddSink(_sink);
  _shownVersion = 0;
}

void DebugLogConsole::OnDisable() {
  if (_sink) fc::Log::RemoveSink(_sink);
  _sink.reset();
}

void DebugLogConsole::LateUpdate() {
  if (!_sink || !logText || _sink->version() == _shownVersion) return;
  // The version is taken before the lines: a line written between the two calls is shown now and
  // copied once more next frame, never missed.
  _shownVersion = _sink->version();
  logText->text = _sink->Joined();
}

}  // namespace game
