// The binary against hostile input and a hostile data folder: deeply nested JSON, planted
// symbolic links, fatal signals, termination signals and out-of-range numbers on the command
// line.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/GameProcess.h"

namespace fc::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A file that cannot be opened reads as an empty string, so a missing log or record fails the
// later searches with a plain message.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The parent folder must exist already. The stream closes within the statement, so a process
// started next reads the complete file.
void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Deep(2) is "[[0]]". The brackets balance, so the text is valid JSON and depth is the only thing
// wrong with it.
std::string Deep(int depth, const std::string& inner = "0") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

// Moves on by one character after a match, so overlapping ones count too: "aa" is found twice in
// "aaa".
size_t Count(const std::string& text, const std::string& fragment) {
  size_t n = 0;
  for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
    ++n;
  return n;
}

// Each deep text is refused like any malformed one: the tools and the game go on with the
// shipped values instead of overflowing the stack.
TEST(DeepJson, ATableOrConfigurationNestedTooDeepIsRefusedNotACrash) {
  struct Case {
    const char* name;
    const char* file;  // under assets/
    std::function<void(json& asset)> spoil;
  } cases[] = {
      {"a 50,000-deep array in the cached sheets", "data/LevelRSD.json",
       [](json& a) {
         // The sheets are a JSON document kept as a string inside the asset, so they are parsed a
         // second time.
         auto sheets = json::parse(a["_cachedJsonData"].get<std::string>());
         std::string text = sheets.dump();
         // Inserts before the closing brace: {"A":1} becomes {"A":1,"Deep":[[...]]}. The leading
         // comma needs an object that already has a member.
         text.insert(text.size() - 1, ",\"Deep\":" + Deep(50000));
         // Stored as a string again, so the outer file stays shallow and the depth appears only
         // when the inner text is parsed.
         a["_cachedJsonData"] = text;
       }},
      {"a deep member of the level asset", "data/LevelRSD.json",
       [](json& a) { a["_deep"] = "PLACEHOLDER"; }},
      {"a deep gacha reward in the configuration", "config/GameConfig.json",
       [](json& a) {
         a["gachaRewards"] = json::array({{{"reward", "PLACEHOLDER"}, {"weight", 1}}});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string assets = dir.path() + "/assets";
    // Works on a full copy, so the source tree stays untouched and the other assets are still
    // found beside the spoiled one.
    fs::copy(FUSECRAFT_SOURCE_DIR "/assets", assets, fs::copy_options::recursive);
    const std::string path = assets + "/" + c.file;
    json asset = json::parse(ReadAll(path));
    c.spoil(asset);
    std::string text = asset.dump();
    // The deep array is put in as text after the dump, because dumping a json value that deep
    // would recurse in the test itself. 13 is the 11 letters of the word plus its two quotes; the
    // case without the placeholder skips this step.
    if (auto at = text.find("\"PLACEHOLDER\""); at != std::string::npos)
      text.replace(at, 13, Deep(50000));
    WriteAll(path, text);

    GameProcess validate({"validate", "--assets", assets});
    int status = validate.Wait();
    // Accepting or refusing the file are both fine here. A crash would end with 128 plus the
    // signal, such as 139 for SIGSEGV (11).
    EXPECT_TRUE(status == 0 || status == 1) << "validate ended with " << status;

    GameProcess play({"play", "--headless", "--assets", assets, "--data-dir", dir.path() + "/data",
                      "--scene", "LevelBase", "--seconds", "1"});
    EXPECT_EQ(play.Wait(), 0);
  }
}

TEST(SymbolicLinks, FilesTheGameWritesAreNeverWrittenThroughALink) {
  TempDir dir;
  // The target is a prefix, not a folder: the log's link points to target-fusecraft.log. Neither
  // target exists, so writing through a link would create the file that the last checks look for.
  const std::string data = dir.path() + "/data", target = dir.path() + "/target";
  fs::create_directories(data);
  for (const char* name : {"fusecraft.log", "fusecraft.db"})
    fs::create_symlink(target + "-" + name, data + "/" + name);

  GameProcess run({"play", "--headless", "--data-dir", data, "--seconds", "0.1"});
  EXPECT_EQ(run.Wait(), 0);
  const std::string err = ReadAll(run.stderrPath());
  // Exactly one message: the refusal must not be repeated for each line logged.
  EXPECT_EQ(Count(err, "fusecraft.log is a symbolic link; not written"), 1u) << err;
  EXPECT_NE(err.find("fusecraft.db"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(target + "-fusecraft.log"));
  EXPECT_FALSE(fs::exists(target + "-fusecraft.db"));
}

TEST(CrashRecord, AFatalSignalLeavesTheSignalTheTimeAndABacktrace) {
  struct Case {
    const char* kind;
    int signal;
    const char* name;
  } cases[] = {
      {"segv", SIGSEGV, "SIGSEGV"},
      {"abort", SIGABRT, "SIGABRT"},
      {"overflow", SIGSEGV, "SIGSEGV"},  // the handler runs on a stack of its own
  };
  // In a sanitizer build the sanitizer's own fatal-signal report would take the signal before
  // the game's handler; the children of this test leave the signals to the game.
  const char* before = std::getenv("ASAN_OPTIONS");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  const std::string saved = before ? before : "";
  // Set before the first child starts, since a child takes its environment at the start. Options
  // already present are kept and joined with a colon.
  setenv("ASAN_OPTIONS",
         (saved + (saved.empty() ? "" : ":") +
          "handle_segv=0:handle_abort=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0")
             .c_str(),
         1);
  // Restores the variable in a destructor, so a failed ASSERT that leaves the test early does it
  // too. The flag tells a variable that was unset from one that was set but empty.
  struct Restore {
    bool had;
    std::string value;
    ~Restore() { had ? setenv("ASAN_OPTIONS", value.c_str(), 1) : unsetenv("ASAN_OPTIONS"); }
  } restore{before != nullptr, saved};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TempDir dir;
    GameProcess game(
        {"play", "--headless", "--automation", "--data-dir", dir.path(), "--scene", "Demo"});
    // The crash command is sent only once the game has said it is ready.
    ASSERT_EQ(game.ReadLine(), (json{{"ready", true}}));
    game.SendRaw(json{{"cmd", "crash"}, {"kind", c.kind}}.dump(), 10);
    EXPECT_EQ(game.Wait(), 128 + c.signal);
    const std::string record = ReadAll(dir.path() + "/crash.log");
    const std::string head = std::string(" fatal ") + c.name + " (signal " +
                             std::to_string(c.signal) + "); backtrace:\n";
    auto at = record.find(head);
    ASSERT_NE(at, std::string::npos) << record;
    // The time takes characters 0 to 19 with Z as the last, so the head, which starts with a
    // space, is found at 20. This also shows that nothing precedes the time in the file.
    EXPECT_EQ(at, 20u) << "a UTC time like 2026-01-02T03:04:05Z comes first: " << record;
    EXPECT_EQ(record[at - 1], 'Z');
    EXPECT_NE(record.find("fusecraft"), std::string::npos) << "frames of the binary: " << record;
    // The closing line shows that the handler got to the end of the record.
    EXPECT_NE(record.find("end of backtrace\n"), std::string::npos) << record;
  }

  // A link planted where the record goes is not followed.
  TempDir dir;
  // The target does not exist, so following the link would create it.
  fs::create_symlink(dir.path() + "/elsewhere", dir.path() + "/crash.log");
  GameProcess game(
      {"play", "--headless", "--automation", "--data-dir", dir.path(), "--scene", "Demo"});
  ASSERT_EQ(game.ReadLine(), (json{{"ready", true}}));
  // Without a kind the command is expected to end in SIGSEGV.
  game.SendRaw(R"({"cmd":"crash"})", 10);
  EXPECT_EQ(game.Wait(), 128 + SIGSEGV);
  EXPECT_FALSE(fs::exists(dir.path() + "/elsewhere"));
}

TEST(TerminationSignals, EndAnAutomationRunThroughTheQuitSequence) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    // Both runs share the data folder and the seed and differ in the clock alone.
    auto start = [&](const char* clock) {
      return std::make_unique<GameProcess>(
          std::vector<std::string>{"play", "--headless", "--automation", "--data-dir", dir.path(),
                                   "--seed", "3", "--fake-clock", clock});
    };
    auto game = start("2024-03-05T09:00:00+07:00");
    ASSERT_EQ(game->ReadLine(), (json{{"ready", true}}));
    ASSERT_EQ(game->Send({{"cmd", "step"}, {"frames", 300}})["ok"], true);
    // Moves the clock away from both start times, so the stored 15:00 can only be the moment of
    // quitting.
    ASSERT_EQ(game->Send({{"cmd", "clock"}, {"set", "2024-03-05T15:00:00+07:00"}})["ok"], true);
    // No further line comes: the run is waiting on its input when the signal arrives.
    game->Signal(signal);
    // An orderly end gives 0, not 128 plus the signal (143 for SIGTERM).
    EXPECT_EQ(game->Wait(20), 0);
    EXPECT_NE(ReadAll(dir.path() + "/fusecraft.log").find("quit after 300 frames"),
              std::string::npos);

    // The quit sequence stored the moment the game went away.
    game = start("2024-03-06T09:00:00+07:00");
    ASSERT_EQ(game->ReadLine(), (json{{"ready", true}}));
    json records = game->Send({{"cmd", "records"}});
    // The record is a string that itself holds JSON, hence the second parse.
    json save = json::parse(records.value("SaveGameData", "{}"));
    EXPECT_EQ(save["LastOfflineDateTime"], "2024-03-05T15:00:00+07:00");
  }
}

TEST(CommandLine, NumbersAndFoldersOutOfRangeAreErrors) {
  // 1e308 is a finite double and still refused, so the check has an upper bound.
  // 18446744073709551616 is 2^64, one above the largest 64-bit seed.
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--seconds", "inf"}, "not a number of seconds"},
      {{"--seconds", "nan"}, "not a number of seconds"},
      {{"--seconds", "-5"}, "not a number of seconds"},
      {{"--seconds", "0"}, "not a number of seconds"},
      {{"--seconds", "1e308"}, "not a number of seconds"},
      {{"--seconds", "2x"}, "not a number of seconds"},
      {{"--seed", "18446744073709551616"}, "not an integer from 0 to 18446744073709551615"},
      {{"--seed", "-1"}, "not an integer from 0"},
      {{"--seed", "1.5"}, "not an integer from 0"},
      {{"--data-dir", ""}, "must not be empty"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::vector<std::string> args = {"play", "--headless", "--data-dir", dir.path() + "/d"};
    // The case's options follow the usual ones, so in the last case --data-dir is given twice and
    // the empty value comes second.
    args.insert(args.end(), c.args.begin(), c.args.end());
    GameProcess run(args);
    EXPECT_NE(run.Wait(10), 0) << c.args[0] << " " << c.args[1];
    EXPECT_NE(ReadAll(run.stderrPath()).find(c.message), std::string::npos)
        << c.args[0] << " " << c.args[1] << ": " << ReadAll(run.stderrPath());
  }

  // Zero is a seed like any other: two runs with it replay the same.
  GameProcess zero(
      {"play", "--headless", "--data-dir", dir.path() + "/z", "--seed", "0", "--seconds", "0.1"});
  EXPECT_EQ(zero.Wait(), 0);
  // The log must name seed 0, which shows that zero is not taken to mean "no seed given".
  EXPECT_NE(ReadAll(dir.path() + "/z/fusecraft.log").find("(seed 0,"), std::string::npos);
}

}  // namespace
}  // namespace fc::test
