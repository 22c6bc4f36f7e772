// Shared fixture for the tween tests: a headless world with an open scene, an event recorder and
// a plain float to animate.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "tests/support/TestWorld.h"

namespace fc::test {

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() { world.OpenScene(); }

  // A float tween of `value` with a linear ease, so times map to values plainly.
  TweenPtr Linear(float to, float duration) {
    auto t = TweenTo<float>([this] { return value; }, [this](float v) { value = v; }, to, duration);
    t->SetEase(Ease::Linear);
    return t;
  }
  std::function<void()> Note(std::string what) {
    return [this, what] { events.push_back(what); };
  }

  TestWorld world;
  float value = 0;
  std::vector<std::string> events;
};

}  // namespace fc::test
