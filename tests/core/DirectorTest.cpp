/*
 * Drives scene switches frame by frame to check when a new scene takes over and when the old one
 * dies. A replacement request waits for the next frame or, during a fade, until that fade ends.
 * Weak references reveal a scene's death without prolonging its life. Pausing and the flip from
 * view to GL coordinates are checked too.
 */
#include <gtest/gtest.h>

#include "engine/core/Action.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
// Counts its steps; stands in for a scene's script.
struct Counting : ActionInterval {
    int* steps = nullptr;
    bool init(double d, int* s) {
        steps = s;
        return initWithDuration(d);
    }
    void update(double) override { ++*steps; }
    // A copy counts into the same integer as its original.
    Counting* clone() const override { return createAutoreleased<Counting>(duration_, steps); }
};
}  // namespace

class DirectorTest : public EngineTest {};

TEST_F(DirectorTest, FadeRunsBothScenesThenReleasesTheOldOne) {
    int oldSteps = 0, newSteps = 0;
    Node* oldNode = Node::create();
    scene->addChild(oldNode);
    oldNode->runAction(createAutoreleased<Counting>(100.0, &oldSteps));
    WeakRef<Scene> oldScene(scene);

    Scene* next = Scene::create();
    Node* newNode = Node::create();
    next->addChild(newNode);
    newNode->runAction(createAutoreleased<Counting>(100.0, &newSteps));
    director().replaceScene(next, 1.0f);
    EXPECT_EQ(director().getRunningScene(), scene);  // deferred to the frame
    frames(1);
    EXPECT_EQ(director().getRunningScene(), next);
    EXPECT_TRUE(director().isInTransition());
    EXPECT_FALSE(director().getEventDispatcher().isEnabled());
    frames(30);
    // Both scripts run during the fade; the new one from its start.
    EXPECT_EQ(newSteps, 30);
    // The switching frame stepped only the old script: 1 + 30 = 31, against 30.
    EXPECT_EQ(oldSteps, 31);
    EXPECT_TRUE(oldScene);
    frames(30);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_TRUE(director().getEventDispatcher().isEnabled());
    EXPECT_FALSE(oldScene);   // released when the fade ended
    EXPECT_EQ(oldSteps, 61);  // it entered one frame earlier
    EXPECT_EQ(newSteps, 60);
}

TEST_F(DirectorTest, SwitchRequestedDuringAFadeWaitsForItAndTheLastWins) {
    Scene* a = Scene::create();
    director().replaceScene(a, 0.5f);
    frames(2);
    Scene* b = Scene::create();
    Scene* c = Scene::create();
    WeakRef<Scene> weakB(b);
    // The request for c displaces this one, so b never runs and loses its last owner.
    director().replaceScene(b);
    director().replaceScene(c, 0.5f);
    // Twelve of the fade's 30 frames (0.5 s) have now passed; the 25 below carry on beyond its
    // end.
    frames(10);
    EXPECT_EQ(director().getRunningScene(), a);
    frames(25);
    EXPECT_EQ(director().getRunningScene(), c);
    EXPECT_FALSE(weakB);
}

TEST_F(DirectorTest, ReplaceWithoutFadeFromInsideACallback) {
    Node* n = Node::create();
    scene->addChild(n);
    WeakRef<Scene> first(scene);
    Scene* next = Scene::create();
    // Keeps the scene alive until the callback fires at 0.1 s; the pool drains at each frame end
    // before that.
    next->retain();
    n->scheduleOnce([&](float) { director().replaceScene(next); }, "go", 0.1f);
    frames(10);
    EXPECT_EQ(director().getRunningScene(), next);
    EXPECT_FALSE(first);
    next->release();
}

TEST_F(DirectorTest, ResumeWithoutPauseIsHarmlessAndPauseStopsTimers) {
    Node* n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "t", 0);
    director().resume();
    frames(2);
    director().pause();
    frames(2);
    director().resume();
    frames(2);
    // Two frames before the pause and two after it; the paused ones add nothing.
    EXPECT_EQ(ticks, 4);
}

TEST_F(DirectorTest, ViewToGLFlipsY) {
    Vec2 gl = director().convertToGL({10, 24});
    EXPECT_EQ(gl, Vec2(10, 1000));
}
