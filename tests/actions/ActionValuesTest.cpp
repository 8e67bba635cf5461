// The value of every single action at chosen times: before its first step, at its start, in
// the middle, at its end and after it. Expected values are worked out by hand from the
// documented formulas.
#include <functional>

#include "ActionsFixture.h"

using namespace engine;
using actions_test::ActionsTest;

namespace {

// One checkpoint of a case. The list order is the playing order: a single running action is
// advanced from sample to sample and never restarted, so times must rise, with -1 first where it
// is used.
struct Sample {
    double time;  // seconds since the first step; -1 = run but not yet stepped
    // Must hold as many numbers, in the same order, as the case's read function returns.
    std::vector<double> values;
};

// One table row. It stores functions rather than a node or an action, because the table is static
// and outlives each probe sprite; the test calls setUp, then make, then read once per sample.
struct Case {
    const char* name;
    // Puts the node in its starting state before the action exists. A sample at -1 must still show
    // this state.
    std::function<void(Node*)> setUp;
    std::function<Action*()> make;
    std::function<std::vector<double>(Node*)> read;
    std::vector<Sample> samples;
    // Absolute, and in the unit of whatever is read: pixels, degrees, scale factor or opacity
    // steps.
    double tolerance = 1e-3;
};

std::vector<double> position(Node* n) {
    return {n->getPositionX(), n->getPositionY()};
}
// Reads the angle as stored, without wrapping to one turn. RotateToAcrossZero relies on this: it
// expects 370, not 10.
std::vector<double> rotation(Node* n) {
    return {n->getRotation()};
}
// Reads both axes even for uniform scaling, so an action that changes only one of them fails.
std::vector<double> scale(Node* n) {
    return {n->getScaleX(), n->getScaleY()};
}
std::vector<double> opacity(Node* n) {
    return {double(n->getOpacity())};
}
std::vector<double> visible(Node* n) {
    return {n->isVisible() ? 1.0 : 0.0};
}
// Captures x and y by value because the returned function runs long after this call has ended;
// references would dangle.
auto at(float x, float y) {
    return [=](Node* n) { n->setPosition(x, y); };
}

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"MoveTo",
         at(10, 20),
         [] {
             // At 0.25 s half the time has passed: x = 10 + 90 · 0.5 = 55 and y = 20 + 20 · 0.5 =
             // 30. The sample at 1.0 checks that nothing drifts after the end.
             return MoveTo::create(0.5, {100, 40});
         },
         position,
         {{-1, {10, 20}}, {0, {10, 20}}, {0.25, {55, 30}}, {0.5, {100, 40}}, {1.0, {100, 40}}}},
        {"MoveTo0s",
         at(10, 20),
         [] {
             // With no duration there is no middle: the start holds until the first step, and that
             // step at time 0 already lands on the target.
             return MoveTo::create(0, {-5, 7});
         },
         position,
         {{-1, {10, 20}}, {0, {-5, 7}}, {0.5, {-5, 7}}}},
        {"MoveBy",
         at(10, 20),
         [] {
             // The argument is an offset, so the end is (10 + 30, 20 − 60) = (40, −40).
             return MoveBy::create(0.5, {30, -60});
         },
         position,
         {{0, {10, 20}}, {0.25, {25, -10}}, {0.5, {40, -40}}, {1.0, {40, -40}}}},
        // One jump of height 50: y = 4·50·t(1 − t) above the straight path.
        {"JumpTo",
         at(0, 0),
         [] {
             // At t = 0.25 the hop is 4 · 50 · 0.25 · 0.75 = 37.5, while x has covered a quarter
             // of 100.
             return JumpTo::create(1, {100, 0}, 50, 1);
         },
         position,
         {{0, {0, 0}}, {0.25, {25, 37.5}}, {0.5, {50, 50}}, {1.0, {100, 0}}, {1.5, {100, 0}}}},
        {"JumpToInPlace",
         at(30, 40),
         [] {
             // The target equals the start, so only the hop is left: at half time y = 40 + 20,
             // then back to 40.
             return JumpTo::create(1, {30, 40}, 20, 1);
         },
         position,
         {{0.5, {30, 60}}, {1.0, {30, 40}}}},
        // Two jumps: f = frac(2t), so the hops peak at t = 0.25 and 0.75.
        {"JumpByTwoJumps",
         at(0, 10),
         [] {
             // The hop is added to a rising path. At t = 0.25 the path is at 10 + 10 = 20 and the
             // hop adds its full 20, giving 40; at t = 0.5 the hop is 0 and y = 30.
             return JumpBy::create(1, {0, 40}, 20, 2);
         },
         position,
         {{0, {0, 10}}, {0.25, {0, 40}}, {0.5, {0, 30}}, {0.75, {0, 60}}, {1.0, {0, 50}}}},
        {"JumpByZeroHeight",
         at(5, 5),
         [] {
             return JumpBy::create(0.5, {0, 0}, 0, 1);
         },
         position,
         {{0.25, {5, 5}}, {0.5, {5, 5}}}},
        {"RotateTo",
         [](Node* n) { n->setRotation(0); },
         [] { return RotateTo::create(0.5, 90); },
         rotation,
         {{0, {0}}, {0.25, {45}}, {0.5, {90}}, {1.0, {90}}}},
        // The shortest way: 0 to 190 turns −170; 350 to 10 turns +20; −30 to 300 turns −30.
        {"RotateToShortWay",
         [](Node* n) { n->setRotation(0); },
         [] { return RotateTo::create(0.5, 190); },
         rotation,
         {{0.25, {-85}}, {0.5, {-170}}}},
        {"RotateToAcrossZero",
         [](Node* n) { n->setRotation(350); },
         [] { return RotateTo::create(0.5, 10); },
         rotation,
         {{0, {350}}, {0.25, {360}}, {0.5, {370}}}},
        {"RotateToFromNegative",
         [](Node* n) { n->setRotation(-30); },
         [] { return RotateTo::create(0.5, 300); },
         rotation,
         {{0.25, {-45}}, {0.5, {-60}}}},
        {"RotateToFromManyTurns",
         [](Node* n) { n->setRotation(725); },
         [] { return RotateTo::create(0.5, 0); },
         rotation,
         {{0, {5}}, {0.5, {0}}}},
        {"RotateBy",
         [](Node* n) { n->setRotation(10); },
         [] { return RotateBy::create(1, -360); },
         rotation,
         {{0, {10}}, {0.25, {-80}}, {0.5, {-170}}, {1.0, {-350}}, {2.0, {-350}}}},
        {"ScaleToUniform",
         [](Node* n) { n->setScale(1); },
         [] { return ScaleTo::create(0.5, 2); },
         scale,
         {{0, {1, 1}}, {0.25, {1.5, 1.5}}, {0.5, {2, 2}}, {1.0, {2, 2}}}},
        {"ScaleToPerAxis",
         [](Node* n) { n->setScale(1); },
         [] { return ScaleTo::create(0.5, 0.5f, 3); },
         scale,
         {{0.25, {0.75, 2}}, {0.5, {0.5, 3}}}},
        {"ScaleTo0s",
         [](Node* n) { n->setScale(0); },
         [] { return ScaleTo::create(0, 0.8f); },
         scale,
         {{-1, {0, 0}}, {0, {0.8, 0.8}}}},
        {"ScaleByUniform",
         [](Node* n) { n->setScale(2); },
         [] { return ScaleBy::create(0.5, 3); },
         scale,
         {{0, {2, 2}}, {0.25, {4, 4}}, {0.5, {6, 6}}, {1.0, {6, 6}}}},
        {"ScaleByPerAxis",
         [](Node* n) { n->setScale(1, 4); },
         [] { return ScaleBy::create(0.5, 2, 0.5f); },
         scale,
         {{0.25, {1.5, 3}}, {0.5, {2, 2}}}},
        {"FadeTo",
         [](Node* n) { n->setOpacity(255); },
         [] { return FadeTo::create(1, 55); },
         opacity,
         {{0, {255}}, {0.25, {205}}, {0.5, {155}}, {1.0, {55}}, {1.5, {55}}}},
        {"FadeIn",
         [](Node* n) { n->setOpacity(15); },
         [] { return FadeIn::create(1); },
         opacity,
         {{0, {15}}, {0.25, {75}}, {0.5, {135}}, {1.0, {255}}}},
        {"FadeOut",
         [](Node* n) { n->setOpacity(200); },
         [] { return FadeOut::create(0.5); },
         opacity,
         {{0, {200}}, {0.25, {100}}, {0.5, {0}}, {1.0, {0}}}},
        // Instants apply at the first step, never inside runAction.
        {"Show",
         [](Node* n) { n->setVisible(false); },
         [] { return Show::create(); },
         visible,
         {{-1, {0}}, {0, {1}}}},
        {"Hide",
         [](Node* n) { n->setVisible(true); },
         [] { return Hide::create(); },
         visible,
         {{-1, {1}}, {0, {0}}}},
        {"Place",
         at(1, 2),
         [] {
             return Place::create({70, 80});
         },
         position,
         {{-1, {1, 2}}, {0, {70, 80}}}},
    };
    return table;
}

}  // namespace

// Adds nothing to the fixture; it only gives these tests their own suite name.
class ActionValues : public ActionsTest {};

TEST_F(ActionValues, EveryActionAtChosenTimes) {
    for (const Case& c : cases()) {
        // Names the row in each failure message, since all rows share the same assertion lines.
        SCOPED_TRACE(c.name);
        // A new sprite for each row keeps one case's final state out of the next.
        Sprite* n = Sprite::create("probe.png");
        scene->addChild(n);
        c.setUp(n);
        // Must follow setUp, as the expected values count from the state set there. Sample times
        // start again with each run.
        run(c.make(), n);
        for (const Sample& s : c.samples) {
            advanceTo(s.time);
            std::vector<double> got = c.read(n);
            // An assertion, not an expectation, because the loop below indexes both vectors by the
            // same i. A mismatch ends the whole test, including the rows still to come.
            ASSERT_EQ(got.size(), s.values.size());
            for (std::size_t i = 0; i < got.size(); ++i)
                EXPECT_NEAR(got[i], s.values[i], c.tolerance) << "at " << s.time << " s, value " << i;
        }
        n->removeFromParent();
    }
}

TEST_F(ActionValues, FinishedActionsStopCountingAndLandExactly) {
    // Alone on a node, "to" actions end exactly on their target: later code may compare.
    node->setPosition(3.3f, 7.7f);
    node->setRotation(12.5f);
    // The parts run together, with lengths 0.7, 0.4, 0.9 and 0.3 s, so the group lasts as long as
    // the rotation, 0.9 s.
    run(Spawn::create(MoveTo::create(0.7, {123.456f, -98.765f}), JumpTo::create(0.4, {0, 0}, 33, 2),
                      RotateBy::create(0.9, 33.3), ScaleTo::create(0.3, 0.37f)));
    advanceTo(0.2);
    // No part has ended at 0.2 s, and the group counts as one action, not four.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    advanceTo(0.9);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // The jump to (0, 0) and the move add up: the move's own delta lands on its target, and
    // the jump's delta (0, 0) − (3.3, 7.7) comes on top.
    EXPECT_NEAR(node->getPositionX(), 123.456f - 3.3f, 1e-4);
    EXPECT_NEAR(node->getPositionY(), -98.765f - 7.7f, 1e-4);
    // The sum is formed in double and then narrowed, so the comparison allows for a few units of
    // float rounding.
    EXPECT_FLOAT_EQ(node->getRotation(), float(12.5 + 33.3));
    // Exact equality is possible because no other part touches the scale. It also shows that the
    // value, reached at 0.3 s, is held until the group ends.
    EXPECT_EQ(node->getScaleX(), 0.37f);

    // A second node with the same start and the same move, but no jump to add its own delta.
    Node* other = Node::create();
    scene->addChild(other);
    other->setPosition(3.3f, 7.7f);
    run(MoveTo::create(0.7, {123.456f, -98.765f}), other);
    advanceTo(1.0);
    // Compared without tolerance: start plus a rounded float difference may miss the target by a
    // last digit, and that would fail here. The time is 0.3 s past the end, so overshooting would
    // show too.
    EXPECT_EQ(other->getPosition(), Vec2(123.456f, -98.765f));
}
