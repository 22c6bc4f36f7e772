// The automation driver: every line of the input is a command to an engine without a scene.
#include <sstream>

#include "engine/automation/Driver.h"
#include "engine/core/Engine.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fc::Engine engine;
  fc::AutomationDriver driver(engine);
  // Frames are counted, not run: the bounds of the commands are what is under test.
  driver.stepFrame = [] {};
  std::istringstream in(fuzz::Text(data, size));
  std::string line;
  while (!driver.quitRequested() &&
         fc::ReadBoundedLine(in, &line, fc::AutomationDriver::kMaxLineBytes))
    driver.HandleLine(line);
  return 0;
}
