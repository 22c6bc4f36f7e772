// The windowed game as a player hears it: the real binary in a window under a virtual X server,
// with SDL's disk audio driver standing in for the speakers (it writes what the mixer plays to a
// file, in real time). A fresh install is driven over automation (consent, level, purchase,
// merge, fight, the settings switches, the background) and the written samples are read back
// between the steps: the file's size before and after each step marks where in the file it
// was heard.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/GameProcess.h"

namespace fc::test {
namespace {

using nlohmann::json;

// The file the disk driver writes, in the format the mixer opened it with.
class DiskAudio {
 public:
  // `format` as the game logs it: "s16le", "s32le", "f32le" or "u8".
  bool SetFormat(int rate, int channels, const std::string& format) {
    rate_ = rate;
    channels_ = channels;
    format_ = format;
    bytes_ = format == "u8"                           ? 1
             : format == "s16le"                      ? 2
             : format == "s32le" || format == "f32le" ? 4
                                                      : 0;
    return rate > 0 && channels > 0 && bytes_ > 0;
  }
  void SetPath(std::string path) { path_ = std::move(path); }

  // Bytes written so far.
  int64_t Size() const {
    std::error_code ec;
    auto n = std::filesystem::file_size(path_, ec);
    return ec ? 0 : static_cast<int64_t>(n);
  }
  int64_t BytesFor(double seconds) const {
    return static_cast<int64_t>(seconds * rate_) * channels_ * bytes_;
  }
  double SecondsOf(int64_t bytes) const {
    return static_cast<double>(bytes) / (static_cast<double>(rate_) * channels_ * bytes_);
  }

  // The samples of bytes [from, to), as floats in -1..1.
  std::vector<float> Read(int64_t from, int64_t to) const {
    const int64_t frame = static_cast<int64_t>(channels_) * bytes_;
    from -= from % frame;
    to -= to % frame;
    std::vector<float> out;
    if (to <= from) return out;
    std::ifstream in(path_, std::ios::binary);
    in.seekg(from);
    std::vector<unsigned char> raw(static_cast<size_t>(to - from));
    in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    raw.resize(static_cast<size_t>(in.gcount()));
    for (size_t i = 0; i + bytes_ <= raw.size(); i += static_cast<size_t>(bytes_)) {
      const unsigned char* p = &raw[i];
      if (format_ == "u8") {
        out.push_back((static_cast<float>(p[0]) - 128.f) / 128.f);
      } else if (format_ == "s16le") {
        out.push_back(static_cast<float>(static_cast<int16_t>(p[0] | (p[1] << 8))) / 32768.f);
      } else {
        uint32_t u = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
        float f;
        if (format_ == "f32le")
          std::memcpy(&f, &u, 4);
        else
          f = static_cast<float>(static_cast<int32_t>(u)) / 2147483648.f;
        out.push_back(f);
      }
    }
    return out;
  }

  // A stretch of the file: where it starts and ends, and what was heard there.
  struct Heard {
    double seconds = 0;
    double rms = 0;
    float peak = 0;
    int bursts = 0;  // sounds that rose out of silence (50 ms windows)
  };
  Heard Listen(int64_t from, int64_t to) const {
    std::vector<float> s = Read(from, to);
    Heard h;
    h.seconds = SecondsOf(to - from);
    double sum = 0;
    for (float v : s) {
      sum += static_cast<double>(v) * v;
      h.peak = std::max(h.peak, std::fabs(v));
    }
    h.rms = s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
    const size_t window = static_cast<size_t>(rate_ / 20) * static_cast<size_t>(channels_);
    bool quiet = true;
    for (size_t at = 0; window && at + window <= s.size(); at += window) {
      double w = 0;
      for (size_t i = at; i < at + window; ++i) w += static_cast<double>(s[i]) * s[i];
      double rms = std::sqrt(w / static_cast<double>(window));
      if (quiet && rms > kBurst) ++h.bursts;
      if (rms > kBurst) quiet = false;
      if (rms < kQuiet) quiet = true;
    }
    return h;
  }

  static constexpr double kAudible = 0.02;  // RMS of a stretch that is clearly heard
  static constexpr double kBurst = 0.02;
  static constexpr double kQuiet = 0.002;

 private:
  std::string path_;
  std::string format_;
  int rate_ = 0, channels_ = 0, bytes_ = 0;
};

std::ostream& operator<<(std::ostream& o, const DiskAudio::Heard& h) {
  return o << "{" << h.seconds << " s, rms " << h.rms << ", peak " << h.peak << ", bursts "
           << h.bursts << "}";
}

class WindowedSound : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb = FindOnPath("xvfb-run");
    if (xvfb.empty()) {
      if (std::getenv("CI")) FAIL() << "xvfb-run (package xvfb) is needed for the windowed tests";
      GTEST_SKIP()
          << "xvfb-run is not installed (package xvfb): the windowed sound test cannot run";
    }
  }

  // Starts a fresh install in a small window (fewer pixels to draw: more frames a second) with
  // SDL's audio driver set to `driver`.
  void Start(const std::string& driver) {
    GameProcess::Launch launch;
    launch.prefix = {xvfb, "-a", "-s", "-screen 0 1080x1920x24"};
    launch.env = {{"SDL_AUDIODRIVER", driver}, {"SDL_DISKAUDIOFILE", dir.path() + "/out.raw"}};
    audio.SetPath(dir.path() + "/out.raw");
    game = std::make_unique<GameProcess>(
        std::vector<std::string>{"play", "--automation", "--window", "180x320", "--data-dir",
                                 dir.path() + "/data", "--seed", "7", "--fake-clock",
                                 "2024-03-05T09:00:00+07:00"},
        launch);
    ASSERT_EQ(game->ReadLine(90), (json{{"ready", true}}));
  }

  json Send(const json& cmd) { return game->Send(cmd); }
  std::vector<std::string> LogLines() {
    std::vector<std::string> out;
    const json answer = Send({{"cmd", "log"}, {"since", 0}});
    for (const auto& l : answer["lines"]) out.push_back(l["text"]);
    return out;
  }
  std::string Stderr() {
    std::ifstream in(game->stderrPath());
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // Consent, then the first level with no popup over it.
  void ReachTheLevel() {
    ASSERT_EQ(Send({{"cmd", "waitFor"}, {"name", "PopupGDPR_BtnAccpet"}, {"timeout", 5}})["ok"],
              true);
    ASSERT_EQ(Send({{"cmd", "tap"}, {"name", "PopupGDPR_BtnAccpet"}})["ok"], true);
    json s;
    for (int i = 0; i < 40; ++i) {
      Send({{"cmd", "step"}, {"frames", 30}});
      s = Send({{"cmd", "state"}});
      if (s["scene"] == "LevelBase" && s.value("battle", false) && s["popups"].empty()) return;
      for (const auto& popup : s["popups"])
        Send({{"cmd", "tap"}, {"name", popup.get<std::string>() + "_BtnClose"}});
    }
    FAIL() << "the level did not show: " << s.dump();
  }

  // Runs `cmd` and then frames until at least `seconds` of sound were written after it and
  // `gameSeconds` of frames were stepped; the stretch of the file from before the command on.
  // (The device writes in real time, frames take what drawing takes: neither follows the other.)
  // With `maxGameSeconds`, no more frames than that are stepped: the rest of the sound is waited
  // for with a command that steps none, so a fight lasts as long however fast frames are drawn.
  std::pair<int64_t, int64_t> During(const json& cmd, double seconds, double gameSeconds = 0,
                                     double maxGameSeconds = 0) {
    int64_t from = audio.Size();
    json answer = Send(cmd);
    EXPECT_EQ(answer["ok"], true) << cmd.dump() << " → " << answer.dump();
    const int frames = static_cast<int>(std::ceil(gameSeconds * 60));
    const int most = maxGameSeconds > 0 ? static_cast<int>(std::floor(maxGameSeconds * 60)) : -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int stepped = 0; (audio.Size() - from < audio.BytesFor(seconds) || stepped < frames) &&
                          std::chrono::steady_clock::now() < deadline;) {
      if (most >= 0 && stepped + 3 > most) {
        Send({{"cmd", "audio"}});
        continue;
      }
      Send({{"cmd", "step"}, {"frames", 3}});
      stepped += 3;
    }
    return {from, audio.Size()};
  }
  DiskAudio::Heard Heard(std::pair<int64_t, int64_t> stretch, double skipSeconds = 0) {
    return audio.Listen(std::min(stretch.first + audio.BytesFor(skipSeconds), stretch.second),
                        stretch.second);
  }
  // Frames until `seconds` of sound were written; what was heard then.
  DiskAudio::Heard Listen(double seconds) {
    return Heard(During({{"cmd", "step"}, {"frames", 1}}, seconds));
  }

  std::string xvfb;
  TempDir dir;
  DiskAudio audio;
  std::unique_ptr<GameProcess> game;
};

TEST_F(WindowedSound, MusicEffectsSwitchesAndBackgroundReachTheDevice) {
  Start("disk");
  ASSERT_NO_FATAL_FAILURE(ReachTheLevel());
  // The format the mixer opened the device with, as the game logs it.
  std::vector<std::string> log = LogLines();
  const std::regex opened(R"(audio: disk device at (\d+) Hz, (\d+) channels, (\w+),)");
  std::smatch m;
  auto line = std::find_if(log.begin(), log.end(),
                           [&](const std::string& l) { return std::regex_search(l, m, opened); });
  ASSERT_NE(line, log.end()) << "no device line in the log; stderr:\n" << Stderr();
  std::regex_search(*line, m, opened);
  ASSERT_TRUE(audio.SetFormat(std::stoi(m[1]), std::stoi(m[2]), m[3])) << *line;

  // The level shows with its music.
  DiskAudio::Heard music = Listen(1.0);
  EXPECT_GT(music.rms, DiskAudio::kAudible) << music;

  // Music off: silence, so each effect after it is heard on its own.
  auto off = During({{"cmd", "settings"}, {"music", false}}, 0.8);
  DiskAudio::Heard silence = Heard(off, 0.3);
  EXPECT_EQ(silence.peak, 0.f) << "music off, nothing else playing: " << silence;

  // A purchase (its click is dropped for the purchase sound), and a merge of the bought Ranger
  // onto the first-open one: a new level, with its sound.
  DiskAudio::Heard purchase =
      Heard(During({{"cmd", "tap"}, {"name", "BuyRangerButton"}}, 0.6, 0.5));
  EXPECT_GT(purchase.peak, 0.1f) << purchase;
  EXPECT_EQ(purchase.bursts, 1) << purchase;
  json board = Send({{"cmd", "state"}})["board"];
  ASSERT_EQ(board["0"], (json{{"level", 0}, {"race", 0}})) << board.dump();
  ASSERT_EQ(board["4"], (json{{"level", 0}, {"race", 0}})) << board.dump();
  DiskAudio::Heard merge =
      Heard(During({{"cmd", "drag"}, {"fromCell", 0}, {"toCell", 4}}, 0.6, 0.5));
  board = Send({{"cmd", "state"}})["board"];
  ASSERT_EQ(board["4"], (json{{"level", 1}, {"race", 0}})) << "no merge: " << board.dump();
  EXPECT_GT(merge.peak, 0.1f) << merge;
  const json shown = Send({{"cmd", "popups"}});
  for (const auto& popup : shown["popups"])
    Send({{"cmd", "tap"}, {"name", popup.get<std::string>() + "_BtnClose"}});
  DiskAudio::Heard settled = Heard(During({{"cmd", "step"}, {"frames", 1}}, 1.5), 1.2);
  EXPECT_EQ(settled.peak, 0.f) << "after the merge sound: " << settled;

  // The fight: strikes and shots, one after another.
  DiskAudio::Heard fight = Heard(During({{"cmd", "tap"}, {"name", "FightButton"}}, 1.2, 1.5, 2.0));
  EXPECT_GE(fight.bursts, 2) << fight;
  EXPECT_GT(fight.peak, 0.1f) << fight;

  // Sound off as well, while the fight goes on: nothing (a strike in flight ends within 0.3 s),
  // nor the fight's end.
  const int64_t muted = audio.Size();
  ASSERT_EQ(Send({{"cmd", "settings"}, {"sound", false}})["ok"], true);
  EXPECT_EQ(Send({{"cmd", "state"}})["playing"], true)
      << "the fight ended before the sound went off";
  DiskAudio::Heard mute =
      Heard({muted, During({{"cmd", "step"}, {"frames", 1}}, 1.0, 0, 0.6).second}, 0.5);
  EXPECT_EQ(mute.peak, 0.f) << "music and sound off: " << mute;

  // Sound on again, the music still off: the fight's end is heard (its fanfare outlasts the
  // last strikes), then the victory wheel's ticks while it turns.
  ASSERT_EQ(Send({{"cmd", "settings"}, {"sound", true}})["ok"], true);
  json state;
  for (int i = 0; i < 300; ++i) {
    state = Send({{"cmd", "state"}});
    if (state["outcome"] != "none") break;
    Send({{"cmd", "step"}, {"frames", 5}});
  }
  ASSERT_EQ(state["outcome"], "victory") << state.dump();
  DiskAudio::Heard win = Listen(0.4);
  EXPECT_GT(win.peak, 0.05f) << "at the victory: " << win;
  ASSERT_EQ(
      Send({{"cmd", "waitFor"}, {"name", "PopupVictory_moreGemButton"}, {"timeout", 10}})["ok"],
      true);
  const int64_t spun = audio.Size();
  ASSERT_EQ(Send({{"cmd", "tap"}, {"name", "PopupVictory_moreGemButton"}})["ok"], true);
  EXPECT_EQ(Send({{"cmd", "audio"}})["loops"], (json{"Audios/FortuneWheel"}));
  DiskAudio::Heard wheel = Heard({spun, During({{"cmd", "step"}, {"frames", 1}}, 0.6).second});
  EXPECT_GT(wheel.peak, 0.05f) << "the wheel turning: " << wheel;

  // Music on, sound off: the music alone, back from its beginning.
  DiskAudio::Heard back =
      Heard(During({{"cmd", "settings"}, {"music", true}, {"sound", false}}, 1.2), 0.2);
  EXPECT_GT(back.rms, DiskAudio::kAudible) << back;
  EXPECT_EQ(Send({{"cmd", "audio"}})["musicPlaying"], true);
  ASSERT_EQ(Send({{"cmd", "settings"}, {"sound", true}})["ok"], true);

  // In the background nothing is heard; back in front, the music goes on.
  DiskAudio::Heard away = Heard(During({{"cmd", "pause"}}, 1.0), 0.1);
  EXPECT_EQ(away.peak, 0.f) << "in the background: " << away;
  DiskAudio::Heard front = Heard(During({{"cmd", "resume"}}, 1.0));
  EXPECT_GT(front.rms, DiskAudio::kAudible) << front;

  // Every sound the run asked for exists.
  for (const std::string& l : LogLines())
    EXPECT_EQ(l.find("[Audio] no clip named"), std::string::npos) << l;
  EXPECT_EQ(Send({{"cmd", "quit"}})["ok"], true);
  EXPECT_EQ(game->Wait(30), 0) << Stderr();
}

TEST_F(WindowedSound, NoAudioDeviceIsOneWarningAndASilentGame) {
  Start("no-such-driver");
  ASSERT_NO_FATAL_FAILURE(ReachTheLevel());
  ASSERT_EQ(Send({{"cmd", "tap"}, {"name", "BuyRangerButton"}})["ok"], true);
  ASSERT_EQ(Send({{"cmd", "tap"}, {"name", "FightButton"}})["ok"], true);
  Send({{"cmd", "wait"}, {"seconds", 1}});
  int warnings = 0;
  for (const std::string& l : LogLines())
    if (l.find("audio") != std::string::npos || l.find("Audio") != std::string::npos) {
      EXPECT_NE(l.find("audio: no audio device"), std::string::npos) << l;
      ++warnings;
    }
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(Send({{"cmd", "audio"}})["controller"], true);
  // A switch value that is not a boolean is refused, and no switch changes.
  EXPECT_EQ(Send({{"cmd", "settings"}, {"music", false}, {"sound", "off"}})["ok"], false);
  EXPECT_EQ(Send({{"cmd", "settings"}}),
            (json{{"ok", true}, {"music", true}, {"sound", true}, {"vibration", false}}));
  EXPECT_EQ(Send({{"cmd", "quit"}})["ok"], true);
  EXPECT_EQ(game->Wait(30), 0) << Stderr();
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/out.raw"));
}

}  // namespace
}  // namespace fc::test
