// What the command line starts: a play session (windowed, headless or automated) or a tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fc::app {

struct PlayOptions {
  bool headless = false;
  bool automation = false;
  std::string dataDir;
  uint64_t seed = 0;  // 0: seeded from the clock
  std::string fakeClock;
  double seconds = -1;
  std::string scene;
  std::string window = "540x960";
  std::string screenshot;
  int frames = 60;
  std::string assets;
};

struct ValidateOptions {
  std::string assets;
  bool json = false;
  std::vector<std::string> files;
};

int RunPlay(const PlayOptions& options);
int RunValidate(const ValidateOptions& options);

}  // namespace fc::app
