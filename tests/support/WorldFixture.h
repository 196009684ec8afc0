#pragma once

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

// A fresh world per test, stepped by hand; log lines are captured instead of printed.
class WorldTest : public ::testing::Test {
 protected:
  // Destroys the nodes while the derived fixture, which their components may use, still lives.
  void TearDown() override { world.reset(); }

  void stepFrames(int frames, float deltaTime = 1.0f / 60) {
    for (int i = 0; i < frames; ++i) world.step(deltaTime);
  }

  eng::LogCapture log;
  eng::World world;
};
