// Video decoding, the decode-ahead and probing backends, and the player's clock, against clips
// the tests encode themselves and files that are no playable video.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoBackend.h"
#include "engine/video/VideoPlayer.h"
#include "tests/engine/net/NetTestSupport.h"
#include "tests/engine/video/VideoTestSupport.h"
#include "tests/support/TestWorld.h"

namespace fc {
namespace {

using nettest::ScratchDir;
using videotest::GreyAt;
using videotest::GreyOf;
using videotest::WaitFor;
using videotest::WriteClip;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A WAV file of a tenth of a second of silence: a container the library opens, with no picture.
std::string SilentWav() {
  const uint32_t rate = 8000, samples = 800, dataBytes = samples * 2;
  std::string w;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(char((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](uint16_t v) {
    w.push_back(char(v & 0xff));
    w.push_back(char(v >> 8));
  };
  w += "RIFF";
  u32(36 + dataBytes);
  w += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  w += "data";
  u32(dataBytes);
  w.append(dataBytes, '\0');
  return w;
}

class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.OpenScene();
    clip = dir.File("clip.mp4");
    WriteClip(clip, kFrames);
  }
  int Warnings() {
    int n = 0;
    for (const auto& line : world.log().Since(0))
      if (line.level == LogLevel::Warning && line.text.find("[VideoPlayer]") != std::string::npos)
        ++n;
    return n;
  }
  VideoPlayer* MakePlayer(const std::string& path) {
    auto* player = GameObject::Create("Video")->AddComponent<VideoPlayer>();
    player->url = path;
    return player;
  }

  static constexpr int kFrames = 5;  // at 10 a second: a loop of half a second
  test::TestWorld world;
  ScratchDir dir;
  std::string clip;
};

TEST_F(VideoTest, DecoderGivesEveryPictureInOrderThenItsEndAndRewinds) {
  VideoDecoder decoder;
  std::string error;
  ASSERT_TRUE(decoder.Open(clip, &error)) << error;
  EXPECT_EQ(decoder.width(), 32);
  EXPECT_EQ(decoder.height(), 32);
  EXPECT_DOUBLE_EQ(decoder.frameRate(), 10.0);
  VideoFrame f;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < kFrames; ++i) {
      ASSERT_TRUE(decoder.Next(f, &error)) << "pass " << pass << " picture " << i << ": " << error;
      EXPECT_EQ(f.width, 32);
      EXPECT_EQ(f.pixels.size(), 32u * 32u * 4u);
      EXPECT_NEAR(f.pts, i * 0.1, 1e-6);
      EXPECT_NEAR(GreyAt(f.pixels, 32, 32), GreyOf(i, kFrames), 6) << i;
      EXPECT_EQ(f.pixels[3], 255);  // opaque
    }
    EXPECT_FALSE(decoder.Next(f, &error));
    EXPECT_EQ(error, "") << "a clean end";
    ASSERT_TRUE(decoder.Rewind(&error)) << error;
  }
  EXPECT_TRUE(VideoDecoder::Probe(clip, &error)) << error;
}

// Where the top-level box `type` of an MP4 file starts (npos when there is none).
size_t BoxAt(const std::string& mp4, const char* type) {
  size_t p = 0;
  while (p + 8 <= mp4.size()) {
    const uint32_t n = uint32_t(uint8_t(mp4[p])) << 24 | uint32_t(uint8_t(mp4[p + 1])) << 16 |
                       uint32_t(uint8_t(mp4[p + 2])) << 8 | uint32_t(uint8_t(mp4[p + 3]));
    if (mp4.compare(p + 4, 4, type) == 0) return p;
    if (n < 8) break;
    p += n;
  }
  return std::string::npos;
}

// Each file is played under both backends. One that does not probe as a video fails with
// exactly one warning, raises errorReceived once and never makes a texture; one that does
// prepares without a warning.
TEST_F(VideoTest, FilesThatAreNoPlayableVideoFailWithOneWarning) {
  const std::string whole = ReadAll(clip);
  struct File {
    std::string name, bytes;
    bool mustFail;
  };
  std::vector<File> files = {
      {"missing", "", true},
      {"empty", "", true},
      {"text", "this is not a video at all\n", true},
      {"audio only", SilentWav(), true},
  };
  std::mt19937 random(7);
  std::string noise(4096, '\0');
  for (char& c : noise) c = char(random() & 0xff);
  files.push_back({"noise", noise, true});
  WriteClip(dir.File("none.mp4"), 0);
  files.push_back({"no pictures", ReadAll(dir.File("none.mp4")), true});
  // Cut all along the file: the index comes last, so every cut before its sample tables end
  // leaves no playable file; a cut in the trailing metadata may still play.
  const size_t index = BoxAt(whole, "moov");
  ASSERT_NE(index, std::string::npos);
  for (size_t cut = 1; cut < whole.size(); cut += 61)
    files.push_back({"cut at " + std::to_string(cut), whole.substr(0, cut), cut <= index + 8});
  files.push_back({"the last byte cut", whole.substr(0, whole.size() - 1), false});

  for (const char* backendName : {"null", "decoding"}) {
    world.engine().Get<VideoSystem>().SetBackend(
        std::string(backendName) == "null" ? MakeNullVideoBackend() : MakeDecodingVideoBackend());
    for (size_t i = 0; i < files.size(); ++i) {
      const File& file = files[i];
      SCOPED_TRACE(std::string(backendName) + ": " + file.name);
      const std::string path = dir.File("bad" + std::to_string(i) + ".mp4");
      if (file.name != "missing") WriteAll(path, file.bytes);
      std::string why;
      const bool plays = VideoDecoder::Probe(path, &why);
      if (file.mustFail) {
        EXPECT_FALSE(plays);
      }
      EXPECT_EQ(why.empty(), plays);
      const int before = Warnings();
      VideoPlayer* player = MakePlayer(path);
      int errors = 0, prepared = 0;
      player->errorReceived = [&](VideoPlayer&, const std::string&) { ++errors; };
      player->prepareCompleted = [&](VideoPlayer&) { ++prepared; };
      player->Play();
      ASSERT_TRUE(WaitFor([&] {
        world.Frames(1);
        return player->failed() || player->isPrepared();
      }));
      world.Frames(10);
      EXPECT_EQ(player->failed(), !plays);
      EXPECT_EQ(Warnings() - before, plays ? 0 : 1);
      EXPECT_EQ(errors, plays ? 0 : 1);
      EXPECT_EQ(prepared, plays ? 1 : 0);
      EXPECT_EQ(player->isPlaying(), plays);
      EXPECT_EQ(player->texture() != nullptr, plays);
      EXPECT_EQ(player->error().empty(), plays);
      GameObject::Destroy(player->gameObject());
      world.Frames(1);
    }
  }
}

// Bytes of the clip overwritten here and there: decoding goes on or fails, never crashes, and
// tells at most one warning.
TEST_F(VideoTest, DamagedClipsNeverCrashTheDecoder) {
  const std::string whole = ReadAll(clip);
  world.engine().Get<VideoSystem>().SetBackend(MakeDecodingVideoBackend());
  std::mt19937 random(11);
  for (int round = 0; round < 24; ++round) {
    std::string bytes = whole;
    const int hits = 1 + round % 6;
    for (int h = 0; h < hits; ++h) bytes[random() % bytes.size()] = char(random() & 0xff);
    const std::string path = dir.File("damaged" + std::to_string(round) + ".mp4");
    WriteAll(path, bytes);
    VideoDecoder decoder;
    std::string why;
    if (decoder.Open(path, &why)) {
      VideoFrame f;
      for (int i = 0; i < 3 * kFrames && decoder.Next(f, &why); ++i) {
      }
    }
    const int before = Warnings();
    VideoPlayer* player = MakePlayer(path);
    player->Play();
    ASSERT_TRUE(WaitFor([&] {
      world.Frames(1);
      return player->failed() || player->framesShown() >= 1;
    })) << round;
    world.Frames(60);
    EXPECT_LE(Warnings() - before, 1) << round;
    GameObject::Destroy(player->gameObject());
    world.Frames(1);
  }
}

TEST_F(VideoTest, DecodingStreamQueuesPicturesInOrderAcrossLoops) {
  auto backend = MakeDecodingVideoBackend(2);
  auto stream = backend->Open(clip);
  ASSERT_TRUE(WaitFor([&] { return stream->state() != VideoStream::State::Preparing; }));
  ASSERT_EQ(stream->state(), VideoStream::State::Prepared);
  EXPECT_EQ(stream->width(), 32);
  EXPECT_DOUBLE_EQ(stream->frameRate(), 10.0);
  VideoFrame f;
  // Nothing is due before its time.
  EXPECT_FALSE(stream->TakeFrame(-1.0, f));
  for (int i = 0; i < 3 * kFrames; ++i) {
    ASSERT_TRUE(WaitFor([&] { return stream->TakeFrame(i * 0.1 + 1e-4, f); })) << i;
    EXPECT_NEAR(f.pts, i * 0.1, 1e-6) << i;
    EXPECT_NEAR(GreyAt(f.pixels, 32, 32), GreyOf(i % kFrames, kFrames), 6) << i;
  }
  EXPECT_EQ(stream->problem(), "");
}

TEST_F(VideoTest, StreamsStopPromptlyWhateverTheyAreDoing) {
  auto backend = MakeDecodingVideoBackend(2);
  // Destroyed while opening, and while waiting on a full queue: each join returns (a hang
  // here is the fault).
  for (int i = 0; i < 20; ++i) backend->Open(clip).reset();
  auto stream = backend->Open(clip);
  ASSERT_TRUE(WaitFor([&] { return stream->state() == VideoStream::State::Prepared; }));
  stream.reset();
  // A player destroyed or disabled while playing stops its stream with it.
  world.engine().Get<VideoSystem>().SetBackend(MakeDecodingVideoBackend());
  VideoPlayer* player = MakePlayer(clip);
  player->Play();
  world.Frames(3);
  player->gameObject()->SetActive(false);
  EXPECT_FALSE(player->isPrepared());
  GameObject::Destroy(player->gameObject());
  world.Frames(1);
}

TEST_F(VideoTest, NullBackendProbesAValidClipAndShowsItsFirstPicture) {
  VideoPlayer* player = MakePlayer(clip);
  player->textureName = "video/probed";
  int prepared = 0;
  player->prepareCompleted = [&](VideoPlayer&) { ++prepared; };
  player->Play();
  // Known at once: the probe runs in Play.
  EXPECT_TRUE(player->isPrepared());
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(prepared, 1);
  world.Seconds(2);
  EXPECT_EQ(player->framesShown(), 1);
  ASSERT_NE(player->texture(), nullptr);
  EXPECT_EQ(FindTexture("video/probed"), player->texture());
  EXPECT_NEAR(GreyAt(player->texture()->pixels(), 32, 32), GreyOf(0, kFrames), 6);
  EXPECT_EQ(Warnings(), 0);
}

// A stream whose pictures are always ready: picture i, grey i, due at i / rate.
class FakeStream : public VideoStream {
 public:
  explicit FakeStream(int* live) : live_(live) { ++*live_; }
  ~FakeStream() override { --*live_; }
  State state() override { return State::Prepared; }
  std::string problem() override { return ""; }
  int width() const override { return 4; }
  int height() const override { return 4; }
  double frameRate() const override { return 10; }
  size_t queued() override { return 1; }
  bool TakeFrame(double clock, VideoFrame& into) override {
    if (next_ / 10.0 > clock + 1e-9) return false;
    while ((next_ + 1) / 10.0 <= clock + 1e-9) ++next_;  // the late ones are dropped
    into.width = into.height = 4;
    into.pts = next_ / 10.0;
    into.pixels.assign(64, uint8_t(next_ % 256));
    ++next_;
    return true;
  }

 private:
  int* live_;
  int next_ = 0;
};

class FakeBackend : public IVideoBackend {
 public:
  explicit FakeBackend(int* live) : live_(live) {}
  const char* name() const override { return "fake"; }
  std::unique_ptr<VideoStream> Open(const std::string&) override {
    return std::make_unique<FakeStream>(live_);
  }

 private:
  int* live_;
};

TEST_F(VideoTest, PlayerShowsPicturesAtTheClipsRateInRealTime) {
  int live = 0;
  world.engine().Get<VideoSystem>().SetBackend(std::make_unique<FakeBackend>(&live));
  VideoPlayer* player = MakePlayer("any");
  player->textureName = "video/fake";
  int prepared = 0;
  player->prepareCompleted = [&](VideoPlayer&) { ++prepared; };
  player->Prepare();
  EXPECT_TRUE(player->isPrepared());
  EXPECT_FALSE(player->isPlaying());
  world.Seconds(1);
  EXPECT_EQ(player->framesShown(), 1) << "prepared, not playing: the first picture only";
  player->Play();
  auto shown = [&] { return int(player->texture()->pixels()[0]); };
  struct Step {
    double seconds;
    int picture;
  } steps[] = {{0.05, 0}, {0.05, 1}, {0.09, 1}, {0.02, 2}, {0.5, 7}};
  for (const Step& s : steps) {
    player->Advance(s.seconds);
    EXPECT_EQ(shown(), s.picture) << "at " << player->time();
  }
  // A second of 60 game frames shows the clip's 10 pictures, whatever the game's time scale.
  Time::SetTimeScale(0);
  const int64_t before = player->framesShown();
  world.Seconds(1);
  EXPECT_NEAR(double(player->framesShown() - before), 10.0, 1.0);
  Time::SetTimeScale(1);
  // A long stall does not race through what it missed: it goes on from the picture shown.
  player->Advance(5.0);
  const int afterStall = shown();
  player->Advance(0.1);
  EXPECT_EQ(shown(), (afterStall + 1) % 256);
  EXPECT_EQ(FindTexture("video/fake"), player->texture());
  EXPECT_EQ(prepared, 1);

  // Disabled, the stream goes; enabled again, a new one prepares and plays on; the texture
  // keeps its picture meanwhile.
  player->gameObject()->SetActive(false);
  EXPECT_EQ(live, 0);
  EXPECT_NE(player->texture(), nullptr);
  player->gameObject()->SetActive(true);
  EXPECT_EQ(live, 1);
  EXPECT_EQ(prepared, 2);
  EXPECT_TRUE(player->isPlaying());
  player->Stop();
  EXPECT_EQ(live, 0);
  player->gameObject()->SetActive(false);
  player->gameObject()->SetActive(true);
  EXPECT_EQ(live, 0) << "stopped stays stopped";
}

}  // namespace
}  // namespace fc
