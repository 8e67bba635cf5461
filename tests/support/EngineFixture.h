#pragma once
// A clean director per test, a running scene, and a simulated clock of fixed 1/60 s frames.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Node.h"

namespace testing_support {

constexpr float kFrame = 1.0f / 60.0f;

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::reset();
        director().setFrameSize(768, 1024);
        scene = engine::Scene::create();
        director().runWithScene(scene);
    }
    void TearDown() override { engine::Director::reset(); }

    static engine::Director& director() { return engine::Director::instance(); }
    // Runs n frames of 1/60 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) director().step(kFrame);
    }
    // Runs frames until `seconds` of simulated time have passed (rounded to whole frames).
    void seconds(double s) { frames(int(s * 60 + 0.5)); }

    engine::Scene* scene = nullptr;
};

}  // namespace testing_support
