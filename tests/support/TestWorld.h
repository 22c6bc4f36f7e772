// A headless world for tests: its own engine, a fake clock, a seeded random source, an in-memory
// log capture and fixed 1/60 s frames.
#pragma once

#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fc::test {

class TestWorld {
 public:
  explicit TestWorld(const char* fakeNow = "2024-03-05T09:00:00", int offsetMinutes = 420,
                     uint64_t seed = 12345);
  ~TestWorld();

  Engine& engine() { return *engine_; }
  FakeClock& clock() { return *clock_; }
  MemorySink& log() { return *log_; }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Step(1.0 / 60.0);
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
  // An empty active scene to create objects in.
  Scene& OpenScene(const std::string& name = "Test");

 private:
  std::shared_ptr<FakeClock> clock_;
  std::shared_ptr<MemorySink> log_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace fc::test
