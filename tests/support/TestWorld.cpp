/*
 * Installs a fake clock and a log capture for the whole process while one object lives, so two of
 * them should not overlap.
 */
#include "tests/support/TestWorld.h"

#include "engine/core/Random.h"

namespace fc::test {

TestWorld::TestWorld(const char* fakeNow, int offsetMinutes, uint64_t seed) {
  auto start = DateTime::Parse(fakeNow).value_or(DateTime::MinValue());
  clock_ = std::make_shared<FakeClock>(start, offsetMinutes);
  Clock::Use(clock_);
  log_ = std::make_shared<MemorySink>();
  Log::AddSink(log_);
  engine_ = std::make_unique<Engine>();
  // The engine's own random source.
  Random::InitState(seed);
}

TestWorld::~TestWorld() {
  // The engine goes first, while the clock and log it was built with are still installed.
  engine_.reset();
  Log::RemoveSink(log_);
  Clock::Use(nullptr);
}

Scene& TestWorld::OpenScene(const std::string& name) {
  auto& sm = engine_->scenes();
  if (!sm.IsRegistered(name)) sm.Register(name, [](Scene&) {});
  sm.LoadScene(name);
  // Completes the requested load, so activeScene() is the new scene.
  sm.ProcessFrame();
  return *sm.activeScene();
}

}  // namespace fc::test
