/*
 * Runs a scripted session: each non-blank input line is parsed as a JSON command, dispatched by
 * name and answered with one JSON object. Run blocks on the stream between lines, while Serve
 * takes lines from a LineQueue filled by a reader thread, so it can call its idle function while
 * none is waiting. Commands that need time to pass call stepFrame themselves, so the game has
 * already advanced when the answer is written. A failed command is answered with ok false and the
 * session goes on.
 */
#include "engine/automation/Driver.h"

#include <fmt/format.h>

#include <cmath>
#include <condition_variable>
#include <deque>
#include <iostream>
#include <mutex>
#include <thread>

#include "engine/automation/Widgets.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonText.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/InputField.h"

namespace fc {

using Json = AutomationDriver::Json;

namespace {
Json Fail(const std::string& why) { return Json{{"ok", false}, {"error", why}}; }

// A text from the command as an error answer quotes it: a short prefix only.
std::string Quoted(const std::string& text) { return "\"" + ShortPrefix(text, 64) + "\""; }

// Walks depth first, a parent before its children, which fixes the order Tap's index counts in. An
// object queued for destruction is left out together with everything below it.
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
  // The lambda holds this, so the driver must stay at one address while the function is in use.
  // Each call advances the engine by the fixed kFrame, however much real time has passed.
  stepFrame = [this] { engine_.Step(kFrame); };
}

AutomationDriver::~AutomationDriver() { Log::RemoveSink(log_); }

// A second registration under the same name replaces the first. Handle tests its built-in names
// before this map, so a handler registered as "step" would never be called.
void AutomationDriver::Register(const std::string& name, Handler handler) {
  handlers_[name] = std::move(handler);
}

// A missing field gives the fallback, which is not checked against the range. An empty result
// means the field was there but unusable, with the reason in *why, which must not be null.
std::optional<int64_t> AutomationDriver::IntMember(const Json& cmd, const char* key,
                                                   int64_t fallback, int64_t min, int64_t max,
                                                   std::string* why) {
  auto it = cmd.find(key);
  if (it == cmd.end()) return fallback;
  auto fail = [&]() -> std::optional<int64_t> {
    *why = fmt::format("{} must be an integer from {} to {}", key, min, max);
    return std::nullopt;
  };
  // The JSON library keeps non-negative integers as unsigned, and they are compared before the
  // cast: 18446744073709551615 would turn into -1 and pass wherever min is negative.
  if (it->is_number_unsigned()) {
    uint64_t u = it->get<uint64_t>();
    // A negative max is tested first, because as an unsigned value it would be huge and let large
    // numbers through.
    if (max < 0 || u > static_cast<uint64_t>(max)) return fail();
    return static_cast<int64_t>(u) < min ? fail() : std::optional<int64_t>(static_cast<int64_t>(u));
  }
  // A whole number written as 3.0 is refused too, since the library parses it as a float.
  if (!it->is_number_integer()) return fail();
  int64_t v = it->get<int64_t>();
  if (v < min || v > max) return fail();
  return v;
}

std::optional<double> AutomationDriver::NumberMember(const Json& cmd, const char* key,
                                                     double fallback, double min, double max,
                                                     std::string* why) {
  auto it = cmd.find(key);
  if (it == cmd.end()) return fallback;
  // A value that is not a number becomes NAN. Comparisons with NAN are false, so the negated test
  // below refuses it; v < min || v > max would let it pass.
  double v = it->is_number() ? it->get<double>() : NAN;
  if (!(v >= min && v <= max)) {
    *why = fmt::format("{} must be a number from {} to {}", key, min, max);
    return std::nullopt;
  }
  return v;
}

std::string AutomationDriver::HandleLine(const std::string& line) {
  if (line.size() > kMaxLineBytes)
    return Fail(fmt::format("line too long: more than {} bytes", kMaxLineBytes)).dump();
  Json cmd = ParseJson(line);
  if (cmd.is_discarded()) return Fail("malformed JSON line").dump();
  Json answer = Handle(cmd);
  // Replacing invalid UTF-8 keeps dump from throwing here, outside Handle's try block, when an
  // answer carries such bytes.
  return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json AutomationDriver::Handle(const Json& cmd) {
  if (!cmd.is_object()) return Fail("a command is a JSON object");
  // Both tests come before the string conversion below, which is outside the try block, and
  // contains must come first: indexing a const JSON object by a key it lacks is undefined.
  if (!cmd.contains("cmd") || !cmd["cmd"].is_string()) return Fail("missing \"cmd\"");
  const std::string name = cmd["cmd"];
  try {
    std::string why;
    if (name == "step") {
      auto frames = IntMember(cmd, "frames", 1, 0, kMaxFrames, &why);
      if (!frames) return Fail(why);
      return Step(static_cast<int>(*frames));
    }
    if (name == "wait") {
      auto s = NumberMember(cmd, "seconds", 0.0, 0.0, kMaxSeconds, &why);
      if (!s) return Fail(why);
      // Rounded to the nearest frame at 60 a second: 0.5 gives 30 and 0.01 gives 1, but 0.005
      // gives 0 and steps nothing.
      return Step(static_cast<int>(std::llround(*s * 60.0)));
    }
    if (name == "waitFor") return WaitFor(cmd);
    if (name == "find") return Find(cmd);
    if (name == "tap") return Tap(cmd);
    if (name == "type") return Type(cmd);
    if (name == "touch") return Touch(cmd);
    if (name == "clock") return ClockCmd(cmd);
    if (name == "log") return LogCmd(cmd);
    if (name == "pause" || name == "resume") {
      engine_.SetPaused(name == "pause");
      return Json{{"ok", true}, {"paused", engine_.paused()}};
    }
    if (name == "quit") {
      engine_.Quit();
      // Ends the loop in Run or Serve only after this answer has been written.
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
    if (it == handlers_.end()) return Fail("unknown command " + Quoted(name));
    Json answer = it->second(cmd);
    // A handler may return a bare value: 5 is answered as "value": 5 with "ok": true. An object
    // that sets its own "ok" keeps it, so a handler can report failure.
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
  // The answer's "time" is the unscaled time; the engine's t.time goes out as "gameTime".
  return Json{
      {"ok", true}, {"frame", t.frameCount}, {"time", t.unscaledTime}, {"gameTime", t.time}};
}

// A quit or stop request cuts the run short and the answer is still ok, so the frame number tells
// how far it got. Zero frames just reports the current state.
Json AutomationDriver::Step(int frames) {
  for (int i = 0; i < frames && !engine_.quitRequested() && !stopRequested(); ++i) stepFrame();
  return FrameInfo();
}

Json AutomationDriver::WaitFor(const Json& cmd) {
  std::string name = cmd.value("name", "");
  if (name.empty()) return Fail("missing \"name\"");
  bool wantActive = cmd.value("active", true);
  std::string why;
  auto seconds = NumberMember(cmd, "timeout", 10.0, 0.0, kMaxSeconds, &why);
  if (!seconds) return Fail(why);
  double timeout = *seconds;
  int frames = static_cast<int>(std::llround(timeout * 60.0));
  // A missing object counts as inactive, so waiting for "active": false succeeds at once when
  // nothing bears the name. The lookup is repeated on each check because objects can come and go
  // between frames.
  auto satisfied = [&] {
    bool anyActive = false;
    for (GameObject* g : FindAllByName(name)) anyActive |= g->activeInHierarchy();
    return anyActive == wantActive;
  };
  // Checks before each frame and once after the last: a timeout of 0.05 s steps up to 3 frames and
  // checks up to 4 times, and a timeout of 0 checks once without stepping.
  for (int i = 0; i <= frames; ++i) {
    if (satisfied()) {
      Json j = FrameInfo();
      j["waitedFrames"] = i;
      return j;
    }
    if (i < frames) {
      if (stopRequested()) break;
      stepFrame();
    }
  }
  return Fail(fmt::format("timeout: {} not {} after {} s", Quoted(name),
                          wantActive ? "active" : "inactive", timeout));
}

Json AutomationDriver::Find(const Json& cmd) {
  std::string name = cmd.value("name", "");
  if (name.empty()) return Fail("missing \"name\"");
  Json list = Json::array();
  for (GameObject* g : FindAllByName(name)) {
    Json o{{"path", g->Path()}, {"active", g->activeInHierarchy()}};
    WidgetInfo info = DescribeWidget(g);
    // An absent value leaves its key out of the answer instead of writing null.
    if (info.text) o["text"] = *info.text;
    if (info.interactable) o["interactable"] = *info.interactable;
    list.push_back(o);
  }
  return Json{{"ok", true}, {"objects", list}};
}

Json AutomationDriver::Tap(const Json& cmd) {
  std::string name = cmd.value("name", "");
  if (name.empty()) return Fail("missing \"name\"");
  std::string why;
  // Counts from 0 in the order Find lists the objects, inactive ones included.
  auto wanted = IntMember(cmd, "index", 0, 0, INT32_MAX, &why);
  if (!wanted) return Fail(why);
  size_t index = static_cast<size_t>(*wanted);
  auto all = FindAllByName(name);
  if (all.empty()) return Fail("no object named " + Quoted(name));
  if (index >= all.size())
    return Fail("index " + std::to_string(index) + " out of range: " + std::to_string(all.size()) +
                " objects named " + Quoted(name));
  GameObject* target = all[index];
  Vec2 screen;
  // Settled before any touch is fed, so a refused target never receives half a tap.
  if (!PrepareTap(target, &screen, &why)) return Fail(why);
  // As a finger would: press, one frame held, release.
  FeedScreenTouch(TouchStage::Began, screen);
  stepFrame();
  FeedScreenTouch(TouchStage::Ended, screen);
  // Runs a frame on the release as well, so the answer describes the game after the whole tap.
  stepFrame();
  Json j = FrameInfo();
  j["path"] = target->Path();
  return j;
}

Json AutomationDriver::Type(const Json& cmd) {
  if (!cmd.contains("text") || !cmd["text"].is_string()) return Fail("missing \"text\"");
  const std::string text = cmd["text"].get<std::string>();
  if (text.size() > 4096) return Fail("\"text\" longer than 4096 bytes");
  std::string name = cmd.value("name", "");
  if (name.empty()) return Fail("missing \"name\"");
  auto all = FindAllByName(name);
  if (all.empty()) return Fail("no object named " + Quoted(name));
  // The Tap call below passes no index and so also takes the first match, which keeps both on the
  // same object.
  GameObject* target = all.front();
  auto* field = target->GetComponent<InputField>();
  if (!field) return Fail(Quoted(name) + " is not a text field");
  // Focused by a tap, as a player does it, unless it has the focus already; then the keyboard.
  if (!field->isFocused()) {
    Json tapped = Tap(Json{{"name", name}});
    if (!tapped.value("ok", false)) return tapped;
  }
  // A delivered tap does not prove that this field took the focus, and the text below is fed to
  // the input as a whole, not to a particular field.
  if (!field->isFocused()) return Fail(Quoted(name) + " did not take the focus");
  // "clear": true empties the field first, as selecting all of it before typing does.
  if (cmd.contains("clear") && !cmd["clear"].is_boolean())
    return Fail("\"clear\" must be true or false");
  // Comes after every refusal above, so a rejected command has not emptied the field here.
  if (cmd.value("clear", false)) field->SetText("");
  Input::FeedText({TextEvent::Kind::Text, text});
  stepFrame();
  Json j = FrameInfo();
  j["path"] = target->Path();
  // Read back after the frame, so it reports what the field holds, not what was sent.
  j["text"] = field->text();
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
  // Canvas pixels; a finger may stray off the canvas, but not to where floats lose meaning.
  std::string why;
  auto x = NumberMember(cmd, "x", 0, -1e6, 1e6, &why);
  // Each read depends on the one before, so the first bad field stops the chain with its reason
  // still in why, and the single test of frames covers all three.
  auto y = x ? NumberMember(cmd, "y", 0, -1e6, 1e6, &why) : std::nullopt;
  auto frames = y ? IntMember(cmd, "frames", 1, 0, kMaxFrames, &why) : std::nullopt;
  if (!frames) return Fail(why);
  Vec2 canvas{static_cast<float>(*x), static_cast<float>(*y)};
  FeedScreenTouch(stage, CanvasToScreenPoint(canvas));
  // With "frames": 0 the touch is fed and no frame runs, so a script can feed more touches before
  // the next one.
  return Step(static_cast<int>(*frames));
}

Json AutomationDriver::ClockCmd(const Json& cmd) {
  // Null when the shared clock is of another kind; the branches below use this to tell whether
  // time can be moved.
  auto fake = std::dynamic_pointer_cast<FakeClock>(Clock::Shared());
  if (cmd.contains("set")) {
    // A value that is not a string throws here and is answered by the catch in Handle.
    std::string text = cmd["set"];
    auto parsed = DateTime::ParseWithOffset(text);
    if (!parsed) return Fail("not a date and time: " + Quoted(text));
    if (!fake) {
      // A script that sets the clock wants a controllable one from here on.
      fake = std::make_shared<FakeClock>(parsed->first, parsed->second);
      Clock::Use(fake);
    } else {
      // Only the time is handed over; the offset in the text counts only when the fake clock is
      // created.
      fake->Set(parsed->first);
    }
  } else if (cmd.contains("advanceSeconds")) {
    if (!fake)
      return Fail("the clock is the system clock: start with --fake-clock or set it first");
    // A century either way is far beyond any scenario, and keeps the clock's ticks in range.
    std::string why;
    auto seconds = NumberMember(cmd, "advanceSeconds", 0, -3.2e9, 3.2e9, &why);
    if (!seconds) return Fail(why);
    fake->AdvanceSeconds(*seconds);
  } else {
    return Fail("clock needs \"set\" or \"advanceSeconds\"");
  }
  return Json{
      {"ok", true}, {"now", Clock::Now().ToIsoString()}, {"utc", Clock::UtcNow().ToIsoString()}};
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
  // Flushed at once, as each answer is, so a program waiting at the other end of a pipe is not
  // left with text stuck in a buffer.
  out << Json{{"ready", true}}.dump() << "\n" << std::flush;
  std::string line;
  // The flags are tested before the read, so a finished session does not block waiting for one
  // more line.
  while (!quit_ && !stopRequested() && ReadBoundedLine(in, &line, kMaxLineBytes)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    out << HandleLine(line) << "\n" << std::flush;
    // Stepping frames can bring a quit request without the quit command, so the engine is asked
    // after each line.
    if (engine_.quitRequested()) quit_ = true;
  }
  // End of input without quit: still run the quit sequence so records are saved.
  if (!engine_.quitRequested()) engine_.Quit();
  return 0;
}

int AutomationDriver::Serve(LineQueue& lines, std::ostream& out,
                            const std::function<bool()>& idle) {
  while (!quit_ && !stopRequested() && !engine_.quitRequested()) {
    std::string line;
    // The short wait lets the loop call idle and notice a stop request even while the input stays
    // silent.
    LineQueue::Next next = lines.Pop(&line, std::chrono::milliseconds(16));
    if (next == LineQueue::Next::Ended) break;
    if (next == LineQueue::Next::Empty) {
      // A false from idle ends the session; without an idle function the loop simply waits again.
      if (idle && !idle()) break;
      continue;
    }
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    out << HandleLine(line) << "\n" << std::flush;
  }
  // End of input, a signal or a closed window without quit: the quit sequence saves records.
  if (!engine_.quitRequested()) engine_.Quit();
  return 0;
}

bool ReadBoundedLine(std::istream& in, std::string* line, size_t max) {
  line->clear();
  std::streambuf* buf = in.rdbuf();
  bool any = false;
  for (;;) {
    int c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      // A last line without a newline still counts: "abc" and then the end returns true, and the
      // next call returns false with an empty line.
      return any;
    }
    any = true;
    if (c == '\n') return true;
    // Bytes beyond max + 1 are read but dropped, so memory stays bounded and the next call starts
    // on the next line. The one extra byte lets HandleLine see that the line was too long: with
    // max 4, "abcdefg" is kept as "abcde".
    if (line->size() <= max) line->push_back(static_cast<char>(c));
  }
}

// Shared by the queue and its reader thread, so it lives until both have let go of it. The mutex
// guards both the lines and the ended flag.
struct LineQueue::State {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::string> lines;
  bool ended = false;
};

std::shared_ptr<LineQueue> LineQueue::Read(std::istream& in) {
  auto queue = std::make_shared<LineQueue>();
  queue->s_ = std::make_shared<State>();
  // Detached because a blocked read cannot be interrupted for a join. The thread keeps the state
  // alive by itself but holds the stream by reference, so the stream must outlive it.
  std::thread([state = queue->s_, &in] {
    std::string line;
    while (ReadBoundedLine(in, &line, AutomationDriver::kMaxLineBytes)) {
      std::lock_guard<std::mutex> lock(state->mutex);
      // The moved-from string can be reused because ReadBoundedLine clears it first.
      state->lines.push_back(std::move(line));
      state->ready.notify_one();
    }
    std::lock_guard<std::mutex> lock(state->mutex);
    state->ended = true;
    state->ready.notify_one();
  }).detach();
  return queue;
}

LineQueue::Next LineQueue::Pop(std::string* line, std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> lock(s_->mutex);
  // The condition ends the wait at once if a line or the end is already there, and sends spurious
  // wake-ups back to waiting.
  s_->ready.wait_for(lock, wait, [&] { return !s_->lines.empty() || s_->ended; });
  // Lines are tested before the ended flag, so those still queued when the input closes are handed
  // out before Ended is returned.
  if (!s_->lines.empty()) {
    *line = std::move(s_->lines.front());
    s_->lines.pop_front();
    return Next::Line;
  }
  return s_->ended ? Next::Ended : Next::Empty;
}

}  // namespace fc
