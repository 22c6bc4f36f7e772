// The JSON-lines automation driver: one command object per line in, one answer object per line
// out. The driver owns the frame clock in headless runs: frames advance only when a command
// steps them, so a script replays exactly. The game registers its own commands.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Log.h"

namespace fc {

class Engine;
class GameObject;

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

  // Answers one line (any text: malformed lines are answered with an error).
  std::string HandleLine(const std::string& line);
  Json Handle(const Json& command);

  // Reads lines from `in` until end of input or quit; returns the exit status.
  int Run(std::istream& in, std::ostream& out);
  bool quitRequested() const { return quit_; }

  static constexpr double kFrame = 1.0 / 60.0;

 private:
  Json Step(int frames);
  Json Find(const Json& cmd);
  Json Tap(const Json& cmd);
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

// Every object in the loaded scenes with that name, in hierarchy order (active or not).
std::vector<GameObject*> FindAllByName(const std::string& name);

}  // namespace fc
