// Actions and the scene graph: nodes not yet running, callbacks that change the graph under
// the running action, the running count as a lock, and concurrent actions on one node.
#include "ActionsFixture.h"
#include "engine/core/Log.h"

using namespace engine;
using actions_test::ActionsTest;

class Control : public ActionsTest {};

TEST_F(Control, ActionsOnANodeNotYetRunningStartWhenItEnters) {
    Sprite* later = Sprite::create("later.png");
    int calls = 0;
    later->runAction(Sequence::create(CallFunc::create([&] { ++calls; }), MoveTo::create(0.5, {100, 0})));
    // Placed after runAction: the move starts from where the node is at its first step.
    later->setPosition(50, 0);
    frames(30);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(later->getPosition(), Vec2(50, 0));
    EXPECT_EQ(later->getNumberOfRunningActions(), 1u);
    scene->addChild(later);
    restartClock();
    advanceTo(0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(later->getPosition(), Vec2(50, 0));
    advanceTo(0.25);
    EXPECT_NEAR(later->getPositionX(), 75, 1e-3);
    advanceTo(0.5);
    EXPECT_EQ(later->getPosition(), Vec2(100, 0));
}

TEST_F(Control, ActionsKeepRunningOnHiddenNodes) {
    node->setVisible(false);
    node->setPosition(0, 0);
    run(MoveTo::create(0.5, {10, 0}));
    advanceTo(0.5);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
}

TEST_F(Control, CallbacksThatRemoveTheirNodeOrAnAncestor) {
    // RemoveSelf, a callback removing its own node, and one removing the node's parent: each
    // stops what follows in the sequence and every other action of the subtree, and the node
    // is freed at the end of the frame (ASan checks that nothing touches it afterwards).
    struct Way {
        const char* name;
        bool viaParent;
        std::function<FiniteTimeAction*(Node* self)> remover;
    };
    const Way ways[] = {
        {"RemoveSelf", false, [](Node*) { return RemoveSelf::create(); }},
        {"callback removes its node", false,
         [](Node* self) { return CallFunc::create([self] { self->removeFromParent(); }); }},
        {"callback removes the parent", true,
         [](Node* self) { return CallFunc::create([self] { self->getParent()->removeFromParent(); }); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Node* parent = Node::create();
        scene->addChild(parent);
        Node* self = Node::create();
        parent->addChild(self);
        WeakRef<Node> weakSelf(self), weakParent(parent);
        int after = 0, selfTicks = 0, parentTicks = 0;
        self->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(0.02), CallFunc::create([&] { ++selfTicks; }))));
        parent->runAction(RepeatForever::create(CallFunc::create([&] { ++parentTicks; })));
        self->runAction(Sequence::create(
            DelayTime::create(0.05),
            Spawn::create(Repeat::create(Sequence::create(way.remover(self)), 2), DelayTime::create(1)),
            CallFunc::create([&] { ++after; })));
        frames(4);  // 0.05 s: the removal; the node is freed when the action pass ends
        EXPECT_FALSE(weakSelf);
        EXPECT_EQ(bool(weakParent), !way.viaParent);
        EXPECT_GT(selfTicks, 0);
        int selfBefore = selfTicks, parentBefore = parentTicks;
        frames(120);
        EXPECT_EQ(after, 0);
        EXPECT_EQ(selfTicks, selfBefore);
        if (way.viaParent) {
            EXPECT_EQ(parentTicks, parentBefore);
        } else {
            EXPECT_EQ(parentTicks, parentBefore + 120);
            parent->removeFromParent();
        }
    }
    frames(1);
    EXPECT_EQ(director().getActionManager().targetCount(), 0u);
}

TEST_F(Control, CallbackThatStopsAllActionsAndStartsAnother) {
    node->setPosition(0, 0);
    int after = 0;
    node->runAction(RotateBy::create(1, 90));
    node->runAction(Sequence::create(DelayTime::create(0.1), CallFunc::create([&] {
                                         node->stopAllActions();
                                         node->runAction(MoveBy::create(0.5, {10, 0}));
                                     }),
                                     CallFunc::create([&] { ++after; })));
    frames(7);  // 0.1 s
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    float rotation = node->getRotation();
    // The new move takes its first step on the next frame.
    EXPECT_EQ(node->getPositionX(), 0);
    frames(31);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getRotation(), rotation);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Control, CallbackThatReparentsItsNodeKeepsItsOtherActions) {
    Node* bowl = Node::create();
    bowl->setPosition(200, 100);
    bowl->setScale(2);
    scene->addChild(bowl);
    node->setPosition(0, 0);
    node->setRotation(0);
    node->runAction(RotateBy::create(1, 90));
    Vec2 worldAtSwitch;
    node->runAction(Sequence::create(MoveTo::create(0.5, {300, 300}), CallFunc::create([&] {
                                         worldAtSwitch =
                                             node->getParent()->convertToWorldSpace(node->getPosition());
                                         node->reparentKeepingWorldPosition(bowl, 5);
                                     }),
                                     MoveBy::create(0.25, {10, 0})));
    restartClock();
    advanceTo(0.5);
    EXPECT_EQ(node->getParent(), bowl);
    EXPECT_EQ(worldAtSwitch, Vec2(300, 300));
    Vec2 world = bowl->convertToWorldSpace(node->getPosition());
    EXPECT_NEAR(world.x, 300, 1e-3);
    EXPECT_NEAR(world.y, 300, 1e-3);
    advanceTo(1);
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
    // The move after the switch runs in the bowl's space: 10 bowl units are 20 on screen.
    world = bowl->convertToWorldSpace(node->getPosition());
    EXPECT_NEAR(world.x, 320, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Control, CallbackThatReplacesTheScene) {
    Scene* next = Scene::create();
    int after = 0;
    node->runAction(Sequence::create(CallFunc::create([&] { director().replaceScene(next); }),
                                     CallFunc::create([&] { ++after; }), DelayTime::create(1)));
    frames(2);
    EXPECT_EQ(director().getRunningScene(), next);
    EXPECT_EQ(after, 1);  // the old scene's sequence ran its step to the end of that frame
    frames(90);
}

TEST_F(Control, RunningCountServesAsALock) {
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    run(DelayTime::create(0.3));
    run(Sequence::create(ScaleTo::create(0.1, 2), ScaleTo::create(0.1, 1)));
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    advanceTo(0.2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    advanceTo(0.3 - 1.0 / 60);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    advanceTo(0.3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // A callback can read it from inside: its own sequence still counts.
    std::size_t seen = 99;
    run(Sequence::create(DelayTime::create(0.1),
                         CallFunc::create([&] { seen = node->getNumberOfRunningActions(); })));
    advanceTo(0.1);
    EXPECT_EQ(seen, 1u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Control, JumpAndRotateTogether) {
    node->setPosition(100, 100);
    node->setRotation(0);
    run(Spawn::create(JumpTo::create(1, {100, 100}, 50, 1), RotateTo::create(0.5, 20)));
    advanceTo(0.25);
    EXPECT_NEAR(node->getPositionY(), 137.5, 1e-3);
    EXPECT_NEAR(node->getRotation(), 10, 1e-3);
    advanceTo(0.5);
    EXPECT_NEAR(node->getPositionY(), 150, 1e-3);
    EXPECT_FLOAT_EQ(node->getRotation(), 20);
    advanceTo(1);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_FLOAT_EQ(node->getRotation(), 20);
}

TEST_F(Control, OverlappingHopsInPlaceAddUpAndLeaveNoDisplacement) {
    node->setPosition(123.4f, 567.8f);
    run(JumpBy::create(1, {0, 0}, 20, 1));
    advanceTo(0.25);
    node->runAction(JumpBy::create(1, {0, 0}, 7, 2));  // first step on the next frame
    // At 0.5 s: the first hop at t = 0.5 (20) plus the second at t = 0.25 - 1/60.
    advanceTo(0.5);
    double u = 0.25 - 1.0 / 60, f = std::fmod(2 * u, 1.0);
    EXPECT_NEAR(node->getPositionY(), 567.8 + 20 + 7 * 4 * f * (1 - f), 1e-3);
    advanceTo(1.0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    advanceTo(1.5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(node->getPositionX(), 123.4, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 567.8, 1e-3);

    // Moves by add up the same way, and a move to lands on top of them.
    node->setPosition(0, 0);
    run(MoveBy::create(0.5, {10, 0}));
    run(MoveBy::create(0.5, {0, 10}));
    run(MoveTo::create(0.5, {5, 5}));
    advanceTo(0.5);
    EXPECT_NEAR(node->getPositionX(), 15, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 15, 1e-4);
}

TEST_F(Control, OvershootingEasesExtrapolateTheirInnerAction) {
    // Back-in on a hop in place dips below the start first; elastic-in on a scale from 0
    // passes through negative scales; back-out on a move overshoots; all end exactly.
    Node* cob = Node::create();
    Node* bowl = Node::create();
    Node* tray = Node::create();
    for (Node* n : {cob, bowl, tray}) scene->addChild(n);
    cob->setPosition(50, 100);
    bowl->setScale(0);
    tray->setPosition(0, 0);
    run(EaseBackIn::create(JumpTo::create(1, {50, 100}, 100, 1)), cob);
    run(EaseElasticIn::create(ScaleTo::create(0.5, 1), 0.3), bowl);
    run(EaseBackOut::create(MoveBy::create(1.5, {1500, 0})), tray);
    double lowest = 1e9, smallest = 1e9, farthest = -1e9;
    for (int i = 0; i <= 90; ++i) {
        advanceTo(i / 60.0);
        lowest = std::min(lowest, double(cob->getPositionY()));
        smallest = std::min(smallest, double(bowl->getScaleX()));
        farthest = std::max(farthest, double(tray->getPositionX()));
        if (i == 15) {
            // t = 0.25: backIn = −0.0641366; the hop formula at f = t gives 400·f(1 − f).
            double e = ease::backIn(0.25 + 1e-7), f = std::fmod(e, 1.0);
            EXPECT_NEAR(cob->getPositionY(), 100 + 400 * f * (1 - f), 0.05);
            // t = 0.5 of the scale: elasticIn(0.5, 0.3) = −0.015625.
            EXPECT_NEAR(bowl->getScaleX(), -0.015625, 1e-4);
        }
    }
    EXPECT_LT(lowest, 100 - 20);
    EXPECT_LT(smallest, 0);
    EXPECT_GT(farthest, 1600);
    EXPECT_EQ(cob->getPosition(), Vec2(50, 100));
    EXPECT_EQ(bowl->getScaleX(), 1);
    EXPECT_EQ(tray->getPositionX(), 1500);
}

TEST_F(Control, FrameAnimationLoopsAndStopsOnTheFrameShown) {
    node->setTexture("idle.png");
    run(RepeatForever::create(Animate::create({"anim_1.png", "anim_2.png", "anim_3.png"}, 0.1)));
    EXPECT_EQ(node->getFileName(), "idle.png");
    const std::pair<double, const char*> expected[] = {
        {0, "anim_1.png"},    {0.05, "anim_1.png"}, {0.1, "anim_2.png"},  {0.2, "anim_3.png"},
        {0.3, "anim_1.png"},  {0.4, "anim_2.png"},  {0.95, "anim_1.png"}, {1.0, "anim_2.png"},
        {1.15, "anim_3.png"}, {1.25, "anim_1.png"}, {1.35, "anim_2.png"}};
    for (const auto& [time, file] : expected) {
        advanceTo(time);
        EXPECT_EQ(node->getFileName(), file) << time;
    }
    node->stopAllActions();
    frames(30);
    EXPECT_EQ(node->getFileName(), "anim_2.png");

    // On a node that is not a sprite it does nothing, harmlessly, and says so once.
    std::vector<std::string> lines;
    LogSink previous =
        setLogSink([&](LogLevel, std::string_view, std::string_view text) { lines.emplace_back(text); });
    setLogEcho(false);
    Node* plain = Node::create();
    scene->addChild(plain);
    run(RepeatForever::create(Animate::create({"a.png", "b.png"}, 0.2)), plain);
    advanceTo(1);
    setLogSink(previous);
    setLogEcho(true);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(lines, std::vector<std::string>{"Animate: the target is not a sprite; nothing is shown"});
}

TEST_F(Control, ActionsRunFromACallbackTakeTheirFirstStepOnTheNextFrame) {
    // Whatever the order the nodes' actions run in: an earlier node, the node itself, a later
    // node that already runs an action, and a node with none yet.
    Node* earlier = Node::create();
    scene->addChild(earlier);
    earlier->runAction(DelayTime::create(10));
    Node* later = Node::create();
    Node* fresh = Node::create();
    std::vector<int> calls(4, 0);
    auto count = [&](int i) { return CallFunc::create([&calls, i] { ++calls[std::size_t(i)]; }); };
    node->runAction(Sequence::create(DelayTime::create(0.1), CallFunc::create([&] {
                                         earlier->runAction(count(0));
                                         node->runAction(count(1));
                                         later->runAction(count(2));
                                         fresh->runAction(count(3));
                                     })));
    scene->addChild(later);
    scene->addChild(fresh);
    later->runAction(DelayTime::create(10));
    frames(7);  // 0.1 s: the callback runs
    EXPECT_EQ(calls, (std::vector<int>{0, 0, 0, 0}));
    frames(1);
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 1, 1}));
}
