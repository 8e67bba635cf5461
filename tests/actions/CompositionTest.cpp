// Sequence, spawn, repeat and repeat forever: hand-overs on frame boundaries, 0 s members,
// long frames that pass over several members, callbacks exactly once, carried time, and the
// full 32-bit repeat count.
#include "ActionsFixture.h"

using namespace engine;
using actions_test::ActionsTest;
using actions_test::Probe;
using testing_support::kFrame;

class Composition : public ActionsTest {
  protected:
    // A callback that appends `text` to the log.
    CallFunc* note(const std::string& text) {
        return CallFunc::create([this, text] { log.push_back(text); });
    }
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(Composition, SequenceHandsOverOnExactFrameBoundaries) {
    // Steps of 0.25 s are exact in binary, so the boundaries fall exactly on frames.
    node->setPosition(0, 0);
    node->runAction(Sequence::create(MoveTo::create(0.5, {100, 0}), note("half"),
                                     MoveBy::create(0.5, {0, 40}), note("end")));
    director().step(0.25f);  // first step: t = 0
    director().step(0.25f);
    EXPECT_TRUE(log.empty());
    EXPECT_FLOAT_EQ(node->getPositionX(), 50);
    director().step(0.25f);  // 0.5 s: the move ends in this frame and the callback runs
    EXPECT_EQ(log, Log{"half"});
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    director().step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 20);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    director().step(0.25f);  // 1.0 s: done in this very frame
    EXPECT_EQ(log, (Log{"half", "end"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), Vec2(100, 40));
    director().step(0.25f);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(Composition, SequenceAtSixtyFramesPerSecond) {
    node->setPosition(0, 0);
    run(Sequence::create(DelayTime::create(0.5), note("a"), MoveTo::create(0.25, {30, 0}), note("b")));
    advanceTo(0.5 - 1.0 / 60);
    EXPECT_TRUE(log.empty());
    advanceTo(0.5);  // 30 frames of 1/60 s
    EXPECT_EQ(log, Log{"a"});
    advanceTo(0.75);
    EXPECT_EQ(log, (Log{"a", "b"}));
    EXPECT_EQ(node->getPosition(), Vec2(30, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Composition, ZeroSecondMembersRunWhenReachedAndOnlyOnce) {
    node->setPosition(0, 0);
    node->setVisible(false);
    // A call first in the sequence runs at its first step, not inside runAction.
    run(Sequence::create(note("first"), Show::create(), MoveTo::create(0, {50, 60}), note("second"),
                         DelayTime::create(0.5), Hide::create(), ScaleTo::create(0, 2), note("last")));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(node->isVisible());
    advanceTo(0);
    EXPECT_EQ(log, (Log{"first", "second"}));
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(50, 60));
    advanceTo(0.5);
    EXPECT_EQ(log, (Log{"first", "second", "last"}));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getScale(), 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    advanceTo(1);
    EXPECT_EQ(log.size(), 3u);

    // Nothing but 0 s members: all of it in the first step.
    run(Sequence::create(note("x"), Spawn::create(note("y"), MoveBy::create(0, {1, 1})), note("z")));
    advanceTo(0);
    EXPECT_EQ(log, (Log{"first", "second", "last", "x", "y", "z"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Composition, LongFrameFinishesEveryMemberPassedOverExactlyOnce) {
    Log probes;
    auto seq = Sequence::create(
        Probe::create(0.1, &probes, "a"),
        Sequence::create(Probe::create(0.1, &probes, "b"), Probe::create(0, &probes, "c")),
        Repeat::create(Probe::create(0.05, &probes, "r"), 2), Probe::create(1, &probes, "d"));
    node->runAction(seq);
    director().step(kFrame);
    EXPECT_EQ(probes, Log{"a start"});
    director().step(0.5f);  // passes over a, b, c and both loops of r, into d
    Log expected{"a start", "a end",   "a stop", "b start", "b end",   "b stop", "c start", "c end",
                 "c stop",  "r start", "r end",  "r stop",  "r start", "r end",  "r stop",  "d start"};
    EXPECT_EQ(probes, expected);
    director().step(5.0f);  // far past the end
    expected.insert(expected.end(), {"d end", "d stop"});
    EXPECT_EQ(probes, expected);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Composition, StoppedSequenceStopsItsRunningMemberAndStartsNoMore) {
    Log probes;
    node->runAction(Sequence::create(Probe::create(0.5, &probes, "a"), Probe::create(0.5, &probes, "b")));
    frames(10);
    node->stopAllActions();
    EXPECT_EQ(probes, (Log{"a start", "a stop"}));
    frames(60);
    EXPECT_EQ(probes.size(), 2u);
}

TEST_F(Composition, SpawnLastsAsLongAsItsLongestMember) {
    node->setPosition(0, 0);
    node->setRotation(0);
    run(Sequence::create(
        Spawn::create(MoveTo::create(0.5, {50, 0}), RotateTo::create(0.25, 30), note("in spawn")),
        note("after")));
    advanceTo(0);
    EXPECT_EQ(log, Log{"in spawn"});
    advanceTo(0.25);
    EXPECT_FLOAT_EQ(node->getRotation(), 30);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3);
    // The finished rotation leaves the property alone from now on.
    node->setRotation(5);
    advanceTo(0.5 - 1.0 / 60);
    EXPECT_EQ(node->getRotation(), 5);
    EXPECT_EQ(log.size(), 1u);
    advanceTo(0.5);
    EXPECT_EQ(log, (Log{"in spawn", "after"}));
    EXPECT_EQ(node->getPosition(), Vec2(50, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Composition, RepeatRunsEachLoopAndEndsOnTime) {
    node->setPosition(0, 0);
    int calls = 0;
    run(Repeat::create(Sequence::create(MoveBy::create(0.5, {10, 0}), CallFunc::create([&] { ++calls; })),
                       3));
    advanceTo(0.5);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
    advanceTo(0.75);
    EXPECT_NEAR(node->getPositionX(), 15, 1e-3);
    advanceTo(1.5);
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    advanceTo(3);
    EXPECT_EQ(calls, 3);

    // Five loops of a 0 s action: all in the first step.
    calls = 0;
    run(Repeat::create(CallFunc::create([&] { ++calls; }), 5));
    advanceTo(0);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Composition, RepeatForeverCarriesLeftoverTimeIntoTheNextLoop) {
    std::vector<double> at;
    double clock = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.3), CallFunc::create([&] { at.push_back(clock); }))));
    director().step(0.25f);  // first step
    for (int i = 0; i < 12; ++i) {
        clock += 0.25;
        director().step(0.25f);
    }
    // Loops end at 0.3, 0.6, ... 3.0 s: ten calls in 3 s, each in the frame that reaches it.
    // (Without the carry each loop would take two frames, 0.5 s.)
    ASSERT_EQ(at.size(), 10u);
    const std::vector<double> expected{0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 2.25, 2.5, 2.75, 3.0};
    EXPECT_EQ(at, expected);

    // A frame longer than several loops runs each of them.
    clock += 1.0;
    director().step(1.0f);
    EXPECT_EQ(at.size(), 13u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(Composition, RepeatForeverOfAnInstantRunsOncePerFrame) {
    int calls = 0;
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    frames(5);
    EXPECT_EQ(calls, 5);
    node->stopAllActions();
    frames(2);
    EXPECT_EQ(calls, 5);
}

TEST_F(Composition, FullRangeRepeatInsideASequenceRunsOnTime) {
    // 2.5 s, then 1.0 s together, then 4294967295 loops of a 0.9 s pulse.
    node->setScale(0);
    node->setRotation(0);
    auto pulse = Sequence::create(ScaleTo::create(0.5, 1, 0.9f), ScaleTo::create(0.2, 0.9f, 1),
                                  ScaleTo::create(0.2, 1));
    auto repeat = Repeat::create(pulse, 4294967295u);
    EXPECT_DOUBLE_EQ(repeat->getDuration(), 4294967295.0 * 0.9);
    run(Sequence::create(DelayTime::create(2.5),
                         Spawn::create(RotateBy::create(1, 360), ScaleTo::create(1, 1)), repeat));
    advanceTo(2.5);
    EXPECT_NEAR(node->getScale(), 0, 1e-6);
    advanceTo(3.0);
    EXPECT_NEAR(node->getScaleX(), 0.5, 1e-4);
    EXPECT_NEAR(node->getRotation(), 180, 1e-3);
    advanceTo(3.5);
    EXPECT_FLOAT_EQ(node->getRotation(), 360);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1);
    struct Expect {
        double time, sx, sy;
    };
    for (const Expect& e :
         {Expect{3.75, 1, 0.95}, Expect{4.0, 1, 0.9}, Expect{4.2, 0.9, 1}, Expect{4.4, 1, 1},
          Expect{4.9, 1, 0.9}, Expect{5.3, 1, 1}, Expect{21.5, 1, 1}, Expect{22.0, 1, 0.9}}) {
        advanceTo(e.time);
        EXPECT_NEAR(node->getScaleX(), e.sx, 1e-4) << e.time;
        EXPECT_NEAR(node->getScaleY(), e.sy, 1e-4) << e.time;
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // A million loops later, in one long frame, it is still in step: 22.0 + 900000 s is the
    // end of a loop's first scale again.
    director().step(900000.0f);
    EXPECT_NEAR(node->getScaleY(), 0.9, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(Composition, ClonesRunIndependently) {
    Node* other = Node::create();
    scene->addChild(other);
    node->setPosition(0, 0);
    other->setPosition(100, 0);
    int calls = 0;
    auto seq = Sequence::create(MoveBy::create(0.5, {10, 0}), CallFunc::create([&] { ++calls; }));
    run(seq);
    run(seq->clone(), other);
    advanceTo(0.5);
    EXPECT_EQ(calls, 2);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
    EXPECT_NEAR(other->getPositionX(), 110, 1e-4);
}
