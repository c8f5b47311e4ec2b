#pragma once

#include "engine/core/Runtime.h"
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>

namespace TweenTesting {

inline constexpr double kFrame = 1.0 / 60;

/// A runtime stepped in whole 1/60 s frames, and float tweens on plain variables.
class TweenFixture : public ::testing::Test {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime.Frame(kFrame);
  }
  /// A float tween on `value` from its current value to `end`.
  Engine::Tween ToValue(float& value, float end, float duration) {
    return Engine::Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration);
  }

  Engine::Runtime runtime;
};

}  // namespace TweenTesting
