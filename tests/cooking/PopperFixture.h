#pragma once
// The popper bowl scenes (plain and coloured) on the simulated clock at 768 x 1024, where a
// design point is a pixel: entering through the scene's switch, drops timed from the frame
// that takes them, and what the trace heard.
#include <cmath>
#include <functional>
#include <string>

#include "cooking/CookingFixture.h"
#include "engine/core/Director.h"
#include "game/frame/StepEffects.h"
#include "game/scenes/cooking/PopcornMaker3.h"

namespace popper_test {

using engine::Vec2;

template <class Scene>
class PopperTest : public cooking_test::PlaySceneTest {
  protected:
    // Opens the scene through its switch; returns it once its first hint has input on.
    Scene* enter(void (*enterScene)()) {
        scene = PlaySceneTest::enter<Scene>(enterScene);
        if (scene) waitForInput();
        return scene;
    }
    Scene* current() const { return PlaySceneTest::current<Scene>(); }

    // Steps frames until `done` holds (at most `limit` seconds).
    void waitUntil(const std::function<bool()>& done, double limit = 20) {
        EXPECT_TRUE(until(done, limit)) << "still waiting after " << limit << " s";
    }
    void waitForInput() {
        waitUntil([this] { return scene->isInputOn(); });
    }
    static Vec2 world(const engine::Node* node) { return centreOf(node); }
    // Drags `tool` to `to` and lets go; the clock (since) counts from the frame of the drop.
    void pourTool(engine::Sprite* tool, Vec2 to) {
        const Vec2 from = world(tool);
        touchDown(from.x, from.y);
        frames(1);
        bool dropped = false;
        for (int i = 1; i <= 20; ++i) {
            touchMove(from.x + (to.x - from.x) * float(i) / 20, from.y + (to.y - from.y) * float(i) / 20);
            frames(1);
            if (!dropped && tool->getTag() == 9) mark();
            dropped = tool->getTag() == 9;
        }
        touchUp(to.x, to.y);
        frames(1);
        ASSERT_TRUE(dropped);
        ASSERT_FALSE(scene->isInputOn());
    }
    // Oil and salt poured; returns at the first kernel step's hint.
    void pourOilAndSalt() {
        pourTool(scene->getOilBottle(), {480, 606});
        waitForInput();
        pourTool(scene->getSaltShaker(), {470, 600});
        waitForInput();
    }
    // The kernel bowl onto the popper; its box meets the drop zone long before the finger.
    void pourKernels() { pourTool(scene->getCornBowl(), {560, 652}); }

    // Seconds since `mark()`: the frame in which the last drop was taken.
    void mark(int framesAgo = 1) { t0 = director().getTotalTime() - framesAgo * kFrame; }
    double since() const { return director().getTotalTime() - t0; }
    void atSince(double t) {
        while (since() < t - 1e-6) frames(1);
    }
    double t0 = 0;

    int praise() const {
        int n = 0;
        for (const char* voice : play::kPraiseVoices) n += played(voice);
        return n;
    }
    // Next has led to the box scene.
    bool reachedTheBox() const { return runningScreen() == "PopconAddTheBox"; }
    // A star burst on `parent` at its centre.
    static bool hasBurst(const engine::Node* parent) {
        const engine::Size size = parent->getContentSize();
        for (const engine::Node* child : parent->getChildren())
            if (std::string(child->getDescription()) == "ParticleSystem" && child->getGlobalZOrder() == 1 &&
                near(child->getPosition(), {size.width / 2, size.height / 2}))
                return true;
        return false;
    }
    static bool near(Vec2 a, Vec2 b, float tolerance = 0.01f) {
        return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
    }

    Scene* scene = nullptr;
};

}  // namespace popper_test
