#include "engine/automation/Driver.h"

#include <cmath>
#include <iostream>

#include <fmt/format.h>

#include "engine/automation/Widgets.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace fc {

using Json = AutomationDriver::Json;

namespace {
Json Fail(const std::string& why) { return Json{{"ok", false}, {"error", why}}; }

void Collect(GameObject* g, const std::string& name, std::vector<GameObject*>& out) {
  if (g->destroyQueued()) return;
  if (g->name() == name) out.push_back(g);
  for (size_t i = 0; i < g->childCount(); ++i) Collect(g->GetChild(i), name, out);
}
}  // namespace

std::vector<GameObject*> FindAllByName(const std::string& name) {
  std::vector<GameObject*> out;
  Engine* e = Engine::Current();
  if (!e) return out;
  for (Scene* s : e->scenes().loadedScenes())
    for (auto& r : s->roots()) Collect(r.get(), name, out);
  return out;
}

AutomationDriver::AutomationDriver(Engine& engine)
    : engine_(engine), log_(std::make_shared<MemorySink>()) {
  Log::AddSink(log_);
  stepFrame = [this] { engine_.Step(kFrame); };
}

AutomationDriver::~AutomationDriver() { Log::RemoveSink(log_); }

void AutomationDriver::Register(const std::string& name, Handler handler) {
  handlers_[name] = std::move(handler);
}

std::string AutomationDriver::HandleLine(const std::string& line) {
  Json cmd = Json::parse(line, nullptr, false);
  if (cmd.is_discarded()) return Fail("malformed JSON line").dump();
  Json answer = Handle(cmd);
  return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json AutomationDriver::Handle(const Json& cmd) {
  if (!cmd.is_object()) return Fail("a command is a JSON object");
  if (!cmd.contains("cmd") || !cmd["cmd"].is_string()) return Fail("missing \"cmd\"");
  const std::string name = cmd["cmd"];
  try {
    if (name == "step") {
      int frames = cmd.value("frames", 1);
      if (frames < 0) return Fail("frames must not be negative");
      return Step(frames);
    }
    if (name == "wait") {
      double s = cmd.value("seconds", 0.0);
      if (!(s >= 0)) return Fail("seconds must not be negative");
      return Step(static_cast<int>(std::llround(s * 60.0)));
    }
    if (name == "waitFor") return WaitFor(cmd);
    if (name == "find") return Find(cmd);
    if (name == "tap") return Tap(cmd);
    if (name == "touch") return Touch(cmd);
    if (name == "clock") return ClockCmd(cmd);
    if (name == "log") return LogCmd(cmd);
    if (name == "pause" || name == "resume") {
      engine_.SetPaused(name == "pause");
      return Json{{"ok", true}, {"paused", engine_.paused()}};
    }
    if (name == "quit") {
      engine_.Quit();
      quit_ = true;
      return Json{{"ok", true}};
    }
    if (name == "screenshot") {
      if (!screenshot) return Fail("no window: screenshots need a windowed run");
      std::string path = cmd.value("path", "");
      if (path.empty()) return Fail("missing \"path\"");
      std::string error;
      if (!screenshot(path, &error)) return Fail(error.empty() ? "screenshot failed" : error);
      return Json{{"ok", true}, {"path", path}};
    }
    auto it = handlers_.find(name);
    if (it == handlers_.end()) return Fail("unknown command \"" + name + "\"");
    Json answer = it->second(cmd);
    if (!answer.is_object()) answer = Json{{"value", answer}};
    if (!answer.contains("ok")) answer["ok"] = true;
    return answer;
  } catch (const std::exception& e) {
    // A field of the wrong type, for instance: the script hears about it and goes on.
    return Fail(std::string("bad command: ") + e.what());
  }
}

Json AutomationDriver::FrameInfo() const {
  const TimeState& t = engine_.time();
  return Json{{"ok", true},
              {"frame", t.frameCount},
              {"time", t.unscaledTime},
              {"gameTime", t.time}};
}

Json AutomationDriver::Step(int frames) {
  for (int i = 0; i < frames && !engine_.quitRequested(); ++i) stepFrame();
  return FrameInfo();
}

Json AutomationDriver::WaitFor(const Json& cmd) {
  std::string name = cmd.value("name", "");
  if (name.empty()) return Fail("missing \"name\"");
  bool wantActive = cmd.value("active", true);
  double timeout = cmd.value("timeout", 10.0);
  int frames = static_cast<int>(std::llround(timeout * 60.0));
  auto satisfied = [&] {
    bool anyActive = false;
    for (GameObject* g : FindAllByName(name)) anyActive |= g->activeInHierarchy();
    return anyActive == wantActive;
  };
  for (int i = 0; i <= frames; ++i) {
    if (satisfied()) {
      Json j = FrameInfo();
      j["waitedFrames"] = i;
      return j;
    }
    if (i < frames) stepFrame();
  }
  return Fail(fmt::format("timeout: \"{}\" not {} after {} s", name,
                          wantActive ? "active" : "inactive", timeout));
}

Json AutomationDriver::Find(const Json& cmd) {
  std::string name = cmd.value("name", "");
  if (name.empty()) return Fail("missing \"name\"");
  Json list = Json::array();
  for (GameObject* g : FindAllByName(name)) {
    Json o{{"path", g->Path()}, {"active", g->activeInHierarchy()}};
    WidgetInfo info = DescribeWidget(g);
    if (info.text) o["text"] = *info.text;
    if (info.interactable) o["interactable"] = *info.interactable;
    list.push_back(o);
  }
  return Json{{"ok", true}, {"objects", list}};
}

Json AutomationDriver::Tap(const Json& cmd) {
  std::string name = cmd.value("name", "");
  if (name.empty()) return Fail("missing \"name\"");
  size_t index = cmd.value("index", 0);
  auto all = FindAllByName(name);
  if (all.empty()) return Fail("no object named \"" + name + "\"");
  if (index >= all.size())
    return Fail("index " + std::to_string(index) + " out of range: " + std::to_string(all.size()) +
                " objects named \"" + name + "\"");
  GameObject* target = all[index];
  std::string why;
  Vec2 screen;
  if (!PrepareTap(target, &screen, &why)) return Fail(why);
  // As a finger would: press, one frame held, release.
  FeedScreenTouch(TouchStage::Began, screen);
  stepFrame();
  FeedScreenTouch(TouchStage::Ended, screen);
  stepFrame();
  Json j = FrameInfo();
  j["path"] = target->Path();
  return j;
}

Json AutomationDriver::Touch(const Json& cmd) {
  std::string phase = cmd.value("phase", "");
  TouchStage stage;
  if (phase == "began")
    stage = TouchStage::Began;
  else if (phase == "moved")
    stage = TouchStage::Moved;
  else if (phase == "ended")
    stage = TouchStage::Ended;
  else
    return Fail("phase must be began, moved or ended");
  if (!cmd.contains("x") || !cmd.contains("y")) return Fail("missing \"x\" or \"y\"");
  Vec2 canvas{cmd["x"].get<float>(), cmd["y"].get<float>()};
  FeedScreenTouch(stage, CanvasToScreenPoint(canvas));
  int frames = cmd.value("frames", 1);
  return Step(std::max(0, frames));
}

Json AutomationDriver::ClockCmd(const Json& cmd) {
  auto fake = std::dynamic_pointer_cast<FakeClock>(Clock::Shared());
  if (cmd.contains("set")) {
    std::string text = cmd["set"];
    auto parsed = DateTime::ParseWithOffset(text);
    if (!parsed) return Fail("not a date and time: \"" + text + "\"");
    if (!fake) {
      // A script that sets the clock wants a controllable one from here on.
      fake = std::make_shared<FakeClock>(parsed->first, parsed->second);
      Clock::Use(fake);
    } else {
      fake->Set(parsed->first);
    }
  } else if (cmd.contains("advanceSeconds")) {
    if (!fake) return Fail("the clock is the system clock: start with --fake-clock or set it first");
    fake->AdvanceSeconds(cmd["advanceSeconds"].get<double>());
  } else {
    return Fail("clock needs \"set\" or \"advanceSeconds\"");
  }
  return Json{{"ok", true}, {"now", Clock::Now().ToIsoString()}, {"utc", Clock::UtcNow().ToIsoString()}};
}

Json AutomationDriver::LogCmd(const Json& cmd) {
  size_t since = cmd.value("since", 0);
  size_t next = 0;
  Json lines = Json::array();
  for (auto& l : log_->Since(since, &next))
    lines.push_back(Json{{"level", LogLevelName(l.level)}, {"text", l.text}});
  return Json{{"ok", true}, {"lines", lines}, {"next", next}};
}

int AutomationDriver::Run(std::istream& in, std::ostream& out) {
  out << Json{{"ready", true}}.dump() << "\n" << std::flush;
  std::string line;
  while (!quit_ && std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    out << HandleLine(line) << "\n" << std::flush;
    if (engine_.quitRequested()) quit_ = true;
  }
  // End of input without quit: still run the quit sequence so records are saved.
  if (!engine_.quitRequested()) engine_.Quit();
  return 0;
}

}  // namespace fc
