// The pan scene played on the simulated clock: the whole play to Next, the tool-step
// protocol's edge cases, the step sounds, the finish, and leaving in the middle of a pour.
#include <set>

#include "CookingFixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Random.h"
#include "engine/render/RenderTexture.h"
#include "game/app/Globals.h"
#include "game/app/ScreenManager.h"
#include "game/popups/RingAlertExtra.h"
#include "game/scenes/cooking/PopcornMaker1.h"

using engine::Vec2;

namespace {

class PanTest : public cooking_test::PlaySceneTest {
  protected:
    PopcornMaker1* enterPan() {
        pan = enter<PopcornMaker1>(&ScreenManager::onPopcornMaker1);
        return pan;
    }
    Vec2 P(float x, float y) const { return pan->designPoint(x, y); }
    Vec2 dropPoint() const { return centreOf(pan->getDropZone()); }
    bool inputOn() const { return pan->isInputOn(); }
    bool waitInput(double limit = 30) {
        return until([this] { return inputOn(); }, limit);
    }
    static bool near(Vec2 a, Vec2 b, float tolerance = 0.5f) {
        return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
    }
    static std::string picture(const engine::Sprite* s) { return s->getFileName(); }

    // The knob switched on and the oil bottle offered.
    void toOil() {
        ASSERT_TRUE(waitInput());
        tapNode(pan->getStoveKnob());
        ASSERT_TRUE(waitInput());
    }
    void pourOil() {
        toOil();
        drag(pan->getOilBottle(), dropPoint());
        ASSERT_TRUE(until([this] { return pan->getToolStep() == 2; }));
        ASSERT_TRUE(waitInput());
    }
    void shakeSalt() {
        pourOil();
        drag(pan->getSaltShaker(), dropPoint());
        ASSERT_TRUE(until([this] { return pan->getToolStep() == 3; }));
        ASSERT_TRUE(waitInput());
    }
    // Returns the time of the bowl's drop.
    double dropBowl() {
        shakeSalt();
        drag(pan->getCornBowl(), dropPoint(), 10, false);
        const double dropped = now();
        touchUp(dropPoint().x, dropPoint().y);
        frames(1);
        return dropped;
    }

    PopcornMaker1* pan = nullptr;
};

TEST_F(PanTest, ThePanIsPlayedFromTheKnobToNext) {
    ASSERT_NE(enterPan(), nullptr);
    EXPECT_EQ(indexScene, 1);
    // The pan jumps on after 1.7 s; input comes on 0.3 s later with the tap hint on the knob.
    at(1.9);
    EXPECT_FALSE(inputOn());
    EXPECT_EQ(pan->getToolStep(), 1);
    at(2.05);
    EXPECT_TRUE(inputOn());
    EXPECT_TRUE(near(pan->getPanBack()->getPosition(), P(284, 550)));
    EXPECT_TRUE(pan->getTapHint()->isVisible());
    EXPECT_EQ(pan->getStoveKnob()->getTag(), 10);

    tapNode(pan->getStoveKnob());
    EXPECT_EQ(pan->getStoveKnob()->getOpacity(), 254);
    EXPECT_EQ(picture(pan->getStoveKnob()), "scene2_stove4.png");
    EXPECT_FALSE(pan->getTapHint()->isVisible());
    EXPECT_FALSE(inputOn());
    ASSERT_TRUE(waitInput());
    EXPECT_EQ(pan->getStoveFlame()->getOpacity(), 255);
    EXPECT_EQ(played("add oil.mp3"), 1);
    EXPECT_TRUE(near(pan->getOilBottle()->getPosition(), P(650, 406)));
    EXPECT_TRUE(pan->getPointerHand()->isVisible());
    EXPECT_EQ(pan->getOilBottle()->getTag(), 10);

    // Oil: held picture, the hand moves to the drop hint, the pour loops until it stops.
    drag(pan->getOilBottle(), dropPoint(), 10, false);
    EXPECT_EQ(pan->getOilBottle()->getTag(), 9);
    EXPECT_FALSE(pan->getPointerHand()->isVisible());
    EXPECT_TRUE(near(pan->getOilBottle()->getPosition(), P(498, 800)));
    touchUp(0, 0);
    frames(1);
    ASSERT_TRUE(until([this] { return loopsStarted("pour_milk.mp3") == 1; }, 2));
    ASSERT_TRUE(until([this] { return pan->getToolStep() == 2; }));
    EXPECT_EQ(pan->getOilInPan()->getOpacity(), 255);
    EXPECT_EQ(picture(pan->getOilBottle()), "scene3_oil1.png");
    EXPECT_GE(stops(), 1);

    ASSERT_TRUE(waitInput());
    EXPECT_EQ(played("add salt.mp3"), 1);
    drag(pan->getSaltShaker(), dropPoint());
    ASSERT_TRUE(until([this] { return pan->getToolStep() == 3; }));
    EXPECT_EQ(loopsStarted("add_powder.mp3"), 1);
    EXPECT_EQ(pan->getSaltInPan()->getOpacity(), 255);
    ASSERT_TRUE(waitInput());
    EXPECT_EQ(played("add corn kernels.mp3"), 1);

    // Kernels: the bowl tilts at the pour point, the overlay comes on, fifty kernels fall.
    drag(pan->getCornBowl(), dropPoint(), 10, false);
    const double dropped = now();
    touchUp(dropPoint().x, dropPoint().y);
    frames(1);
    at(dropped + 0.6);
    EXPECT_TRUE(pan->getMask().isOn());
    EXPECT_EQ(pan->getCornBowl()->getLocalZOrder(), 1);
    EXPECT_EQ(loopsStarted("Spill corn kernal.mp3"), 1);
    at(dropped + 5.9);
    EXPECT_FALSE(pan->getMask().isOn());
    EXPECT_EQ(pan->getCornBowl()->getLocalZOrder(), 12);
    // Before the popping, kernel k rests on target k, having landed on entry 1 to 4.
    at(dropped + 8.7);
    for (int k = 1; k <= PopcornMaker1::kKernels; ++k) {
        EXPECT_TRUE(pan->kernel(k)->isVisible());
        EXPECT_TRUE(near(pan->kernel(k)->getPosition(), pan->cornTarget(k))) << k;
    }
    const engine::Size front = pan->getPanFront()->getContentSize();
    EXPECT_TRUE(near(pan->getPanLid()->getPosition(), {front.width / 2, front.height / 2}));  // lid on
    // Popping: piece k lands on target 51 − k, pictures 1 to 4 only.
    ASSERT_TRUE(until([this] { return pan->getToolStep() == 4; }, 10));
    const double lastPop = now();
    EXPECT_NEAR(lastPop - dropped, 15.0, 0.3);
    EXPECT_EQ(loopsStarted("Popcorn_Poppig.mp3"), 1);
    std::set<std::string> pictures;
    for (int k = 1; k <= PopcornMaker1::kKernels; ++k) {
        EXPECT_TRUE(near(pan->kernel(k)->getPosition(), pan->cornTarget(51 - k))) << k;
        pictures.insert(picture(pan->kernel(k)));
    }
    for (const std::string& p : pictures)
        EXPECT_TRUE(p == "normal_popcorn_1.png" || p == "normal_popcorn_2.png" ||
                    p == "normal_popcorn_3.png" || p == "normal_popcorn_4.png")
            << p;
    ASSERT_TRUE(waitInput(2));
    EXPECT_TRUE(pan->getTapHint()->isVisible());

    // Knob off: the finish shows Next 1 s after the pan lands (2.7 s after the tap).
    tapNode(pan->getStoveKnob());
    const double off = now();
    EXPECT_EQ(picture(pan->getStoveKnob()), "scene2_stove5.png");
    engine::MenuItemImage* next = pan->getTopMenu().nextButton;
    at(off + 3.6);
    EXPECT_FALSE(next->isVisible());
    EXPECT_TRUE(next->isEnabled());
    EXPECT_FALSE(inputOn());
    const int voicesBefore = int(events("effect.play").size());
    ASSERT_TRUE(until([&] { return next->isVisible(); }, 0.3));
    EXPECT_NEAR(now() - off, 3.7, 0.05);
    EXPECT_TRUE(near(pan->getPanBack()->getPosition(), P(384, 512)));
    EXPECT_TRUE(inputOn());
    EXPECT_TRUE(pan->getTopMenu().topMenu->isEnabled());
    EXPECT_EQ(int(events("effect.play").size()) - voicesBefore, 2);  // "particle.mp3" and a voice

    tapNode(next);
    at(now() + 0.5);
    EXPECT_EQ(runningScreen(), "PopconAddTheBox");
}

}  // namespace
