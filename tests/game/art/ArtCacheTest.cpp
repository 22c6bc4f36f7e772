// Generated art kept on disk: an entry comes back exactly as stored under its key; a missing,
// stale or damaged one is never trusted but made again and rewritten; the folder stays within
// its bound, the oldest entries going first; a folder that cannot be written loses nothing but
// the saving. The game's sounds go through it unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"
#include "src/art/ArtCache.h"
#include "src/art/audio/SoundLibrary.h"
#include "tests/support/GameProcess.h"

namespace game::art {
namespace {

namespace fs = std::filesystem;

std::vector<float> Ramp(size_t n, float scale = 1.f) {
  std::vector<float> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = scale * float(i) / float(n);
  return v;
}

// Rewrites one byte of a file at `at` (counted from the end when negative).
void Poke(const std::string& path, long at, char value) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(at, at < 0 ? std::ios::end : std::ios::beg);
  f.put(value);
}

TEST(ArtCacheTest, AnEntryComesBackAsStoredOnlyUnderItsKey) {
  fc::test::TempDir dir;
  ArtCache cache(dir.path() + "/art");
  const std::vector<float> data = Ramp(1000);
  ASSERT_TRUE(cache.Store("Audios/Bg", 7, data));
  EXPECT_EQ(cache.Load("Audios/Bg", 7), data);
  EXPECT_EQ(cache.Load("Audios/Bg", 8), std::nullopt) << "a stale key is not trusted";
  EXPECT_EQ(cache.Load("Audios/Other", 7), std::nullopt);
  // An empty output is an entry too.
  ASSERT_TRUE(cache.Store("Empty", 1, {}));
  EXPECT_EQ(cache.Load("Empty", 1), std::vector<float>{});
}

TEST(ArtCacheTest, DamagedEntriesAreMadeAgainAndRewritten) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> damage;
  };
  const Case cases[] = {
      {"missing", [](const std::string& p) { fs::remove(p); }},
      {"empty file", [](const std::string& p) { std::ofstream(p, std::ios::trunc); }},
      {"cut short", [](const std::string& p) { fs::resize_file(p, fs::file_size(p) - 4); }},
      {"cut inside a sample",
       [](const std::string& p) { fs::resize_file(p, fs::file_size(p) - 1); }},
      {"longer than its count",
       [](const std::string& p) { std::ofstream(p, std::ios::app) << "abcd"; }},
      {"another format", [](const std::string& p) { Poke(p, 0, 'X'); }},
      {"a flipped sample", [](const std::string& p) { Poke(p, -3, 0x55); }},
      {"a wrong count", [](const std::string& p) { Poke(p, 16, 0x02); }},
      {"a folder in its place",
       [](const std::string& p) {
         fs::remove(p);
         fs::create_directory(p);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fc::test::TempDir dir;
    ArtCache cache(dir.path());
    const std::vector<float> data = Ramp(257, 0.5f);  // a count of 0x101
    ASSERT_TRUE(cache.Store("Sound", 42, data));
    c.damage(cache.PathOf("Sound"));
    EXPECT_EQ(cache.Load("Sound", 42), std::nullopt);
    int made = 0;
    auto make = [&] {
      ++made;
      return data;
    };
    EXPECT_EQ(cache.GetOrMake("Sound", 42, make), data);
    EXPECT_EQ(made, 1);
    if (fs::is_directory(cache.PathOf("Sound"))) continue;  // cannot be replaced: made each time
    EXPECT_EQ(cache.GetOrMake("Sound", 42, make), data);
    EXPECT_EQ(made, 1) << "the rewritten entry serves the next load";
  }
}

TEST(ArtCacheTest, TheFolderStaysWithinItsBoundOldestFirst) {
  fc::test::TempDir dir;
  const std::vector<float> data = Ramp(1000);  // 4032 bytes an entry with its header
  ArtCache cache(dir.path(), 3 * 4032);
  const auto now = fs::file_time_type::clock::now();
  int age = 10;
  for (const char* name : {"a", "b", "c"}) {
    ASSERT_TRUE(cache.Store(name, 1, data));
    fs::last_write_time(cache.PathOf(name), now - std::chrono::minutes(age--));
  }
  EXPECT_TRUE(cache.Load("a", 1));
  // A fourth entry pushes out the oldest, whatever the order of the files in the folder.
  ASSERT_TRUE(cache.Store("d", 1, data));
  EXPECT_FALSE(fs::exists(cache.PathOf("a")));
  for (const char* name : {"b", "c", "d"}) EXPECT_TRUE(cache.Load(name, 1)) << name;
  // An entry larger than the whole bound is kept (the one just made is never evicted), alone.
  ASSERT_TRUE(cache.Store("big", 1, Ramp(5000)));
  EXPECT_TRUE(cache.Load("big", 1));
  for (const char* name : {"b", "c", "d"}) EXPECT_FALSE(cache.Load(name, 1)) << name;
  // Files that are not entries are left alone and not counted.
  std::ofstream(dir.path() + "/notes.txt") << std::string(100000, 'x');
  ASSERT_TRUE(cache.Store("e", 1, data));
  EXPECT_TRUE(fs::exists(dir.path() + "/notes.txt"));
}

TEST(ArtCacheTest, AFolderThatCannotBeWrittenOnlyLosesTheSaving) {
  fc::test::TempDir dir;
  std::ofstream(dir.path() + "/file") << "in the way";
  ArtCache cache(dir.path() + "/file/art");
  EXPECT_FALSE(cache.Store("Sound", 1, Ramp(10)));
  int made = 0;
  auto make = [&] {
    ++made;
    return Ramp(10);
  };
  EXPECT_EQ(cache.GetOrMake("Sound", 1, make), Ramp(10));
  EXPECT_EQ(cache.GetOrMake("Sound", 1, make), Ramp(10));
  EXPECT_EQ(made, 2);
}

TEST(ArtCacheTest, NothingIsWrittenThroughASymbolicLink) {
  fc::test::TempDir dir, elsewhere;
  const std::string target = elsewhere.path() + "/victim";
  std::ofstream(target) << "keep";
  // At the folder's name: refused.
  fs::create_directory_symlink(elsewhere.path(), dir.path() + "/linked");
  ArtCache linked(dir.path() + "/linked");
  EXPECT_FALSE(linked.Store("Sound", 1, Ramp(10)));
  // At the temporary file's name: the link goes, its target stays as it was.
  ArtCache cache(dir.path() + "/art");
  ASSERT_TRUE(cache.Store("Sound", 1, Ramp(10)));
  fs::create_symlink(target, cache.PathOf("Sound") + ".part");
  ASSERT_TRUE(cache.Store("Sound", 2, Ramp(10)));
  EXPECT_TRUE(cache.Load("Sound", 2));
  std::ifstream in(target);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "keep");
  EXPECT_EQ(fs::directory_iterator(elsewhere.path())->path().filename(), "victim");
}

TEST(ArtCacheTest, KeysTellTheirPartsApart) {
  EXPECT_EQ(ArtKey({"sound", "Audios/Bg"}), ArtKey({"sound", "Audios/Bg"}));
  EXPECT_NE(ArtKey({"ab", "c"}), ArtKey({"a", "bc"}));
  EXPECT_NE(ArtKey({"a", ""}), ArtKey({"a"}));
  EXPECT_NE(synth::SoundKey("Audios/Bg"), synth::SoundKey("Audios/Win"));
  EXPECT_FALSE(BuildIdentity().empty());
  EXPECT_EQ(BuildIdentity(), BuildIdentity());
}

// The game's sounds through the cache: the first load stores the synthesized clip, a later run
// reads it back sample for sample, and a damaged entry gives the synthesized clip again.
TEST(ArtCacheTest, SoundsComeBackSampleForSample) {
  fc::test::TempDir dir;
  auto cache = std::make_shared<ArtCache>(dir.path());
  const std::vector<float> made = synth::Synthesize("Audios/Merge")->data();
  auto load = [&] {
    fc::Resources::ClearCache();
    synth::RegisterSounds(cache);
    auto clip = fc::Resources::Load<fc::AudioClip>("Audios/Merge");
    return clip ? clip->data() : std::vector<float>{};
  };
  EXPECT_EQ(load(), made);
  EXPECT_EQ(cache->Load("Audios/Merge", synth::SoundKey("Audios/Merge")), made);
  EXPECT_EQ(load(), made);
  Poke(cache->PathOf("Audios/Merge"), -1, 0x7f);
  EXPECT_EQ(load(), made);
  EXPECT_EQ(fc::Resources::Load<fc::AudioClip>("Audios/NoSuchSound"), nullptr);
  fc::Resources::ClearCache();
  synth::RegisterSounds();
}

}  // namespace
}  // namespace game::art
