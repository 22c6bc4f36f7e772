// The JSON-lines automation driver: one command object per line in, one answer object per line
// out. The driver owns the frame clock in headless runs: frames advance only when a command
// steps them, so a script replays exactly. The game registers its own commands.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/Log.h"

namespace fc {

class Engine;
class GameObject;
class LineQueue;

class AutomationDriver {
 public:
  using Json = nlohmann::json;
  // A command handler answers with an object; the driver adds "ok":true unless it is present.
  using Handler = std::function<Json(const Json& command)>;

  explicit AutomationDriver(Engine& engine);
  ~AutomationDriver();

  void Register(const std::string& name, Handler handler);
  // Advances one frame (the app supplies its frame: engine step plus rendering, if any).
  std::function<void()> stepFrame;
  // Writes a screenshot; empty where no window exists.
  std::function<bool(const std::string& path, std::string* error)> screenshot;

  // When set and true, commands stop stepping and the session ends (a termination signal).
  const std::atomic<bool>* stop = nullptr;

  // Answers one line (any text: malformed lines are answered with an error).
  std::string HandleLine(const std::string& line);
  Json Handle(const Json& command);

  // Reads lines from `in` until end of input or quit; returns the exit status.
  int Run(std::istream& in, std::ostream& out);
  // Answers lines from `lines` until their end, quit or `stop`; `idle` runs while no line waits
  // (false ends the session). The caller writes the ready line.
  int Serve(LineQueue& lines, std::ostream& out, const std::function<bool()>& idle);
  bool quitRequested() const { return quit_; }
  bool stopRequested() const { return stop && *stop; }

  static constexpr double kFrame = 1.0 / 60.0;
  // Limits on what one command may ask: a line of at most 1 MiB, at most an hour of frames.
  static constexpr size_t kMaxLineBytes = size_t{1} << 20;
  static constexpr int64_t kMaxFrames = 60 * 60 * 60;
  static constexpr double kMaxSeconds = 3600.0;

  // An integer member of a command: `fallback` when absent; otherwise a JSON integer (not a
  // boolean, not a fraction) from `min` to `max`, else nothing and `why` says so.
  static std::optional<int64_t> IntMember(const Json& cmd, const char* key, int64_t fallback,
                                          int64_t min, int64_t max, std::string* why);
  // A number member: `fallback` when absent; otherwise a finite number from `min` to `max`.
  static std::optional<double> NumberMember(const Json& cmd, const char* key, double fallback,
                                            double min, double max, std::string* why);

 private:
  Json Step(int frames);
  Json Find(const Json& cmd);
  Json Tap(const Json& cmd);
  Json Type(const Json& cmd);
  Json Touch(const Json& cmd);
  Json WaitFor(const Json& cmd);
  Json ClockCmd(const Json& cmd);
  Json LogCmd(const Json& cmd);
  Json FrameInfo() const;

  Engine& engine_;
  std::map<std::string, Handler> handlers_;
  std::shared_ptr<MemorySink> log_;
  bool quit_ = false;
};

// Lines of a stream read on a thread of their own, so the session can wait for a line and still
// draw frames or notice a termination signal. Each line is cut after kMaxLineBytes + 1 bytes
// (the rest of it is skipped), so one endless line cannot exhaust memory. Shared with the
// reader, which may outlive the session blocked in a read.
class LineQueue {
 public:
  enum class Next { Line, Empty, Ended };
  // Starts the reader on `in`, which must outlive the reader (standard input does).
  static std::shared_ptr<LineQueue> Read(std::istream& in);
  // A line if one is waiting or arrives within `wait`.
  Next Pop(std::string* line, std::chrono::milliseconds wait);

  struct State;

 private:
  std::shared_ptr<State> s_;
};

// Reads one line (without its end) of at most `max` + 1 bytes; the rest of a longer line is
// skipped. False at end of input with nothing read.
bool ReadBoundedLine(std::istream& in, std::string* line, size_t max);

// Every object in the loaded scenes with that name, in hierarchy order (active or not).
std::vector<GameObject*> FindAllByName(const std::string& name);

}  // namespace fc
