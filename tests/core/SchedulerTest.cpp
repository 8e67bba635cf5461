/*
 * Checks when node timers fire, measured in simulated frames of 1/60 s. A timer belongs to its
 * node: it waits until the node is in the running scene and is dropped when the node is removed.
 * Callbacks may cancel their own timer or remove their own node while they run, and the tick
 * counts show that nothing fires afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::kFrame;

class SchedulerTest : public EngineTest {};

TEST_F(SchedulerTest, IntervalsShorterThanAFrameCatchUp) {
    Node* n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    // The interval is shorter than a frame, so some frames tick twice, and each tick receives the
    // interval rather than the frame time.
    n->schedule(
        [&](float dt) {
            EXPECT_FLOAT_EQ(dt, 0.01f);
            ++ticks;
        },
        "lines", 0.01f);
    seconds(10);
    // 100 ticks a second whatever the frame rate (within one tick of rounding).
    EXPECT_NEAR(ticks, 1000, 1);
}

TEST_F(SchedulerTest, IntervalOfSixFramesFiresEverySixFrames) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<uint64_t> at;
    n->schedule([&](float) { at.push_back(director().getFrameCount()); }, "banner", 0.1f);
    frames(60);
    ASSERT_EQ(at.size(), 10u);
    // 0.1 s at 60 frames a second is six frames, with no drift over the ten firings.
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], 6u);
}

TEST_F(SchedulerTest, OneShotFiresOnceAfterItsDelay) {
    Node* n = Node::create();
    scene->addChild(n);
    int fired = 0;
    uint64_t frame = 0;
    n->scheduleOnce(
        [&](float) {
            ++fired;
            frame = director().getFrameCount();
        },
        "play", 0.5f);
    seconds(2);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(frame, 29u);  // the 30th frame (0-based count before the increment)
    EXPECT_FALSE(n->isScheduled("play"));
}

TEST_F(SchedulerTest, UnscheduleFromInsideItsOwnCallback) {
    Node* n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    n->schedule(
        [&](float) {
            if (++ticks == 3) n->unschedule("t");
        },
        "t", 0.01f);
    // Ten frames last about 0.167 s, enough for 16 ticks, so stopping at 3 proves the cancellation
    // held.
    frames(10);
    EXPECT_EQ(ticks, 3);
}

TEST_F(SchedulerTest, TimersWaitForTheNodeToEnterAndEndWithIt) {
    Node* n = Node::create();
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "t", 0);
    // Needed because the node has no parent during the next frames and the pool would destroy it.
    n->retain();
    frames(3);
    EXPECT_EQ(ticks, 0);  // not in the running scene yet
    scene->addChild(n);
    frames(3);
    EXPECT_EQ(ticks, 3);
    n->removeFromParent();  // with clean-up
    scene->addChild(n);
    frames(3);
    // Removal discarded the timer, so adding the node again does not revive it.
    EXPECT_EQ(ticks, 3);
    n->release();
}

TEST_F(SchedulerTest, ACallbackThatRemovesItsOwnNodeIsSafe) {
    Node* n = Node::create();
    scene->addChild(n);
    WeakRef<Node> weak(n);
    int ticks = 0;
    n->schedule(
        [&, n](float) {
            ++ticks;
            n->removeFromParent();
            n->setPosition(1, 1);  // still alive until the callback returns
        },
        "t", 0);
    frames(3);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(weak);
}

TEST_F(SchedulerTest, PerFrameUpdateSeesEveryFrame) {
    struct Counter : Node {
        int frames = 0;
        float total = 0;
        void update(float dt) override {
            ++frames;
            total += dt;
        }
    };
    auto* c = createAutoreleased<Counter>();
    // Requested before the node enters the scene, yet no frame is lost: 30 updates totalling 30/60
    // = 0.5 s.
    c->scheduleUpdate();
    scene->addChild(c);
    frames(30);
    EXPECT_EQ(c->frames, 30);
    EXPECT_NEAR(c->total, 0.5f, 1e-4);
}
