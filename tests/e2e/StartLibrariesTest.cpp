// What a start maps: the libraries only some runs use are opened when first needed, so a
// headless session that sends no request and plays no sound has none of them in its address
// space, and every other library of the start is still there.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/GameProcess.h"

namespace fc::test {
namespace {

std::string Maps(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(StartLibraries, AHeadlessSessionMapsOnlyWhatItUses) {
  TempDir dir;
  GameProcess game({"play", "--headless", "--automation", "--data-dir", dir.path(), "--seed", "1"});
  ASSERT_EQ(game.ReadLine(), (nlohmann::json{{"ready", true}}));
  game.Send({{"cmd", "step"}, {"frames", 30}});
  const std::string maps = Maps(game.pid());
  struct Case {
    const char* library;
    bool mapped;
  };
  const Case cases[] = {
      {"libcurl", false},         // no service host: no request, no transfer library
      {"libSDL2_mixer", false},   // never: the game mixes its own sound
      {"libplplot", false},       // only the simulator's reports
      {"libcpp-httplib", false},  // only `fusecraft serve`
      {"libcrypto", false},       // only the cross-promotion downloads' file names
      {"libsqlite3", true},       // the records are open
  };
  for (const Case& c : cases)
    EXPECT_EQ(maps.find(std::string("/") + c.library) != std::string::npos, c.mapped) << c.library;
  EXPECT_EQ(game.Send({{"cmd", "quit"}}), (nlohmann::json{{"ok", true}}));
  EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
}  // namespace fc::test
