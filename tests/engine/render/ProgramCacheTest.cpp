// Linked programs kept between runs: a stored program comes back only under its key and whole;
// a damaged, foreign or truncated file is no program; the folder keeps its newest files; a
// folder that cannot be written costs only the saving. (The driver side, binaries taken back by
// a real context, is checked by the windowed end-to-end test.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/gl/GLProgramCache.h"
#include "tests/support/GameProcess.h"

namespace fc::test {
namespace {

namespace fs = std::filesystem;
using gl::DecodeProgramFile;
using gl::EncodeProgramFile;
using gl::ProgramCache;
using gl::StoredProgram;

const StoredProgram kProgram{0x8b3du, {1, 2, 3, 4, 5, 6, 7, 8, 9}};

TEST(ProgramCacheTest, AFileHoldsItsProgramOnlyUnderItsKeyAndWhole) {
  const uint64_t key = gl::ProgramKey({"vendor", "renderer", "vertex", "fragment"});
  const std::vector<uint8_t> good = EncodeProgramFile(key, kProgram);
  ASSERT_EQ(DecodeProgramFile(good, key), kProgram);

  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    uint64_t key;
  };
  std::vector<uint8_t> flipped = good, truncated = good, longer = good, magic = good;
  flipped.back() ^= 0x40;
  truncated.pop_back();
  longer.push_back(0);
  magic[0] = 'X';
  const Case cases[] = {
      {"another key", good, key + 1},
      {"a changed byte of the program", flipped, key},
      {"cut short", truncated, key},
      {"bytes after the program", longer, key},
      {"not such a file", magic, key},
      {"only the start of a header", std::vector<uint8_t>(good.begin(), good.begin() + 12), key},
      {"empty", {}, key},
      {"a header without a program", EncodeProgramFile(key, StoredProgram{1, {}}), key},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeProgramFile(c.file, c.key), std::nullopt) << c.name;
}

TEST(ProgramCacheTest, KeysTellTheirPartsApart) {
  EXPECT_NE(gl::ProgramKey({"ab", "c"}), gl::ProgramKey({"a", "bc"}));
  EXPECT_NE(gl::ProgramKey({"mesa", "vs", "fs"}), gl::ProgramKey({"mesa 2", "vs", "fs"}));
  EXPECT_EQ(gl::ProgramKey({"x", "y"}), gl::ProgramKey({"x", "y"}));
}

TEST(ProgramCacheTest, StoredProgramsComeBackAndADamagedFileIsNone) {
  TempDir dir;
  ProgramCache cache(dir.path() + "/programs");
  EXPECT_EQ(cache.Load(7), std::nullopt);  // no folder yet
  ASSERT_TRUE(cache.Store(7, kProgram));
  EXPECT_EQ(cache.Load(7), kProgram);
  EXPECT_EQ(cache.Load(8), std::nullopt);
  // Storing again replaces the file whole; no partial file is left behind.
  StoredProgram other{2, {9, 9}};
  ASSERT_TRUE(cache.Store(7, other));
  EXPECT_EQ(cache.Load(7), other);
  EXPECT_FALSE(fs::exists(cache.PathOf(7) + ".part"));
  std::ofstream(cache.PathOf(7), std::ios::binary | std::ios::trunc) << "garbage";
  EXPECT_EQ(cache.Load(7), std::nullopt);
}

TEST(ProgramCacheTest, TheFolderKeepsItsNewestFiles) {
  TempDir dir;
  ProgramCache cache(dir.path());
  const size_t total = ProgramCache::kMaxFiles + 3;
  for (uint64_t k = 0; k < total; ++k) {
    ASSERT_TRUE(cache.Store(k, kProgram));
    // Distinct times, oldest first, whatever the file system's clock resolution.
    fs::last_write_time(cache.PathOf(k),
                        fs::file_time_type::clock::now() - std::chrono::hours(total - k));
  }
  ASSERT_TRUE(cache.Store(total, kProgram));
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, ProgramCache::kMaxFiles);
  EXPECT_EQ(cache.Load(total), kProgram);
  for (uint64_t k = 0; k < 4; ++k) EXPECT_EQ(cache.Load(k), std::nullopt) << k;
}

TEST(ProgramCacheTest, AFolderThatCannotBeWrittenOnlyLosesTheSaving) {
  TempDir dir;
  // A file where the folder should be, and a symbolic link in its place: neither is written.
  std::ofstream(dir.path() + "/file") << "x";
  ProgramCache blocked(dir.path() + "/file/programs");
  EXPECT_FALSE(blocked.Store(1, kProgram));
  EXPECT_EQ(blocked.Load(1), std::nullopt);
  fs::create_directory(dir.path() + "/target");
  fs::create_directory_symlink(dir.path() + "/target", dir.path() + "/link");
  ProgramCache linked(dir.path() + "/link");
  EXPECT_FALSE(linked.Store(1, kProgram));
  EXPECT_TRUE(fs::is_empty(dir.path() + "/target"));
}

}  // namespace
}  // namespace fc::test
