// The pan scene played on the simulated clock: the whole play to Next, the tool-step
// protocol's edge cases, the step sounds, the finish, and leaving in the middle of a pour.
#include <set>
#include <vector>

#include "CookingFixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Random.h"
#include "engine/render/RenderTexture.h"
#include "engine/storage/FileUtils.h"
#include "game/app/Globals.h"
#include "game/app/ScreenManager.h"
#include "game/popups/RingAlertExtra.h"
#include "game/scenes/cooking/PopcornMaker1.h"
#include "support/PlaceTables.h"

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
        EXPECT_TRUE(near(pan->kernel(k)->getPosition(), places::pan::kernelRest(k))) << k;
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
        EXPECT_TRUE(near(pan->kernel(k)->getPosition(), places::pan::kernelRest(51 - k))) << k;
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

// Released short of the zone: home in 0.5 s with its resting picture, touches ignored on
// the way, the hand back 0.3 s after it arrives, and it can be picked up again.
TEST_F(PanTest, AToolReleasedShortOfTheZoneGoesHomeAndIsOfferedAgain) {
    ASSERT_NE(enterPan(), nullptr);
    toOil();
    engine::Sprite* oil = pan->getOilBottle();
    drag(oil, {450, 500}, 5, false);
    EXPECT_TRUE(pan->isDraggingTool());
    EXPECT_EQ(picture(oil), "scene3_oil2.png");
    // The hand points at the drop hint, bobbing 10 up and down.
    EXPECT_TRUE(pan->getPointerHand()->isVisible());
    const Vec2 hand = pan->getPointerHand()->getPosition();
    EXPECT_NEAR(hand.x, P(240, 692).x, 0.5);
    EXPECT_NEAR(hand.y, P(240, 692).y, 10.5);
    touchUp(450, 500);
    frames(1);
    const double released = now();
    EXPECT_FALSE(pan->isDraggingTool());
    EXPECT_FALSE(inputOn());
    EXPECT_FALSE(pan->getPointerHand()->isVisible());
    at(released + 0.25);
    drag(oil, dropPoint(), 3);  // ignored: input is off
    EXPECT_EQ(pan->getToolStep(), 1);
    EXPECT_EQ(oil->getTag(), 10);
    at(released + 0.5);
    EXPECT_TRUE(near(oil->getPosition(), P(650, 406)));
    EXPECT_EQ(picture(oil), "scene3_oil1.png");
    at(released + 0.78);
    EXPECT_FALSE(inputOn());
    at(released + 0.82);
    EXPECT_TRUE(inputOn());
    EXPECT_TRUE(pan->getPointerHand()->isVisible());
    EXPECT_TRUE(near(pan->getPointerHand()->getPosition(), P(649, 639), 11));  // bobbing by 10

    drag(oil, dropPoint());
    EXPECT_EQ(oil->getTag(), 9);
    EXPECT_TRUE(until([this] { return loopsStarted("pour_milk.mp3") == 1; }, 1));
}

// The oil runs its pour path twice: from the drop point through points 1 to 5, then again.
TEST_F(PanTest, EachOilPassRunsFromPourPathOneToTheDropPoint) {
    ASSERT_NE(enterPan(), nullptr);
    toOil();
    drag(pan->getOilBottle(), dropPoint());
    std::vector<int> visits;  // the pour points the bottle stood on, in order
    for (int f = 0; f < 60 * 6; ++f) {
        for (int i = 1; i <= 5; ++i) {
            const Vec2 point = places::pan::pourPoint(i);
            if (near(pan->getOilBottle()->getPosition(), P(point.x, point.y)) &&
                (visits.empty() || visits.back() != i))
                visits.push_back(i);
        }
        frames(1);
    }
    EXPECT_EQ(visits, (std::vector<int>{5, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5}));
}

// Touches that are refused: a second tap on the knob, the knob through steps 1 to 3, a tool
// that is not offered, and fingers other than the one holding the tool.
TEST_F(PanTest, RefusedTouchesChangeNothing) {
    ASSERT_NE(enterPan(), nullptr);
    ASSERT_TRUE(waitInput());
    engine::Sprite* knob = pan->getStoveKnob();
    // A salt shaker brought on screen before its step is not offered (no touchable tag).
    engine::Sprite* salt = pan->getSaltShaker();
    salt->setPosition(P(603, 344));
    drag(salt, dropPoint(), 3);
    EXPECT_FALSE(pan->isDraggingTool());
    EXPECT_TRUE(near(salt->getPosition(), P(603, 344)));
    EXPECT_EQ(played("button.mp3"), 0);
    salt->setPosition(P(1200, 344));

    // The knob's second tap is refused until step 4, while the tools' hints have input on.
    tapNode(knob);
    EXPECT_EQ(played("button.mp3"), 1);
    tapNode(knob);
    EXPECT_EQ(played("button.mp3"), 1);
    ASSERT_TRUE(waitInput());
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(pan->getToolStep(), step);
        const int taps = played("button.mp3");
        tapNode(knob);
        EXPECT_EQ(played("button.mp3"), taps);
        EXPECT_EQ(knob->getTag(), 9);
        EXPECT_FALSE(pan->getTapHint()->isVisible());
        engine::Sprite* tool = step == 1 ? pan->getOilBottle() : step == 2 ? salt : pan->getCornBowl();
        if (step == 1) {
            // Two fingers: only the finger that picked the bottle up moves it.
            const Vec2 from = centreOf(tool);
            touchDown(from.x, from.y, 0);
            frames(1);
            touchDown(100, 100, 1);
            frames(1);
            touchMove(120, 120, 1);
            frames(1);
            EXPECT_TRUE(near(centreOf(tool), from, 1));
            touchMove(from.x - 20, from.y + 10, 0);
            frames(1);
            EXPECT_TRUE(near(centreOf(tool), {from.x - 20, from.y + 10}, 1));
            touchUp(120, 120, 1);
            frames(1);
            EXPECT_TRUE(pan->isDraggingTool());
            touchUp(from.x - 20, from.y + 10, 0);
            frames(1);
            EXPECT_FALSE(pan->isDraggingTool());
            ASSERT_TRUE(waitInput());
        }
        ASSERT_EQ(tool->getTag(), 10);
        drag(tool, dropPoint());
        ASSERT_EQ(tool->getTag(), 9);
        ASSERT_TRUE(until([&] { return pan->getToolStep() == step + 1; }, 20));
        ASSERT_TRUE(waitInput());
    }
    EXPECT_EQ(knob->getTag(), 10);
    EXPECT_TRUE(pan->getTapHint()->isVisible());
}

// DelaySound loops overlap until one 99 stops them all; DelayParticle 2 has no voice, 1
// exactly one; other numbers do nothing; bursts leave once their stars have died.
TEST_F(PanTest, StepSoundsAndBursts) {
    ASSERT_NE(enterPan(), nullptr);
    ASSERT_TRUE(waitInput());
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    trace.clear();
    pan->DelaySound(1);
    pan->DelaySound(1);
    ASSERT_EQ(loopsStarted("pour_milk.mp3"), 2);
    std::vector<unsigned> ids;
    for (const std::string& line : events("effect.play")) {
        const std::size_t at = line.find("\"id\":");
        ids.push_back(unsigned(std::stoul(line.substr(at + 5))));
    }
    frames(30);
    for (unsigned id : ids) EXPECT_TRUE(audio.isEffectPlaying(id)) << id;
    pan->DelaySound(99);
    for (unsigned id : ids) EXPECT_FALSE(audio.isEffectPlaying(id)) << id;

    trace.clear();
    for (int n : {0, 8, 98, 100, -1}) pan->DelaySound(n);
    for (int n : {0, 3, -1}) pan->DelayParticle(n, pan->getPanBack(), {10, 10});
    EXPECT_TRUE(events("effect.play").empty());
    EXPECT_TRUE(events("effect.stopAll").empty());

    auto bursts = [this] {
        int n = 0;
        for (const engine::Node* child : pan->getPanBack()->getChildren())
            if (std::string(child->getDescription()) == "ParticleSystem") {
                EXPECT_EQ(child->getGlobalZOrder(), 1);
                ++n;
            }
        return n;
    };
    pan->DelayParticle(2, pan->getPanBack(), {10, 10});
    EXPECT_EQ(played("particle.mp3"), 1);
    EXPECT_EQ(int(events("effect.play").size()), 1);
    pan->DelayParticle(1, pan->getPanBack(), {10, 10});
    EXPECT_EQ(played("particle.mp3"), 2);
    EXPECT_EQ(int(events("effect.play").size()), 3);  // and one praise voice
    EXPECT_EQ(bursts(), 2);
    seconds(3);
    EXPECT_EQ(bursts(), 0);
}

// During the kernel pour the back key, the menu and Home do nothing; the back key at a hint
// opens one exit dialog, whose close gives input back.
TEST_F(PanTest, TheBackKeyAndMenuAreDeadDuringThePourAndOpenOneDialogAtAHint) {
    ASSERT_NE(enterPan(), nullptr);
    ASSERT_TRUE(waitInput());
    auto dialogs = [this] {
        int n = 0;
        for (const engine::Node* child : pan->getChildren())
            if (std::string(child->getDescription()) == "RingAlertExtra") ++n;
        return n;
    };
    trace.clear();
    backKey();
    backKey();
    EXPECT_EQ(dialogs(), 1);
    EXPECT_EQ(AlertIndexEx, 51);
    EXPECT_EQ(played("button.mp3"), 1);
    EXPECT_FALSE(inputOn());
    EXPECT_FALSE(pan->getTopMenu().topMenu->isEnabled());
    RingIndex = 20;  // the dialog closed
    frames(1);
    EXPECT_TRUE(inputOn());
    EXPECT_TRUE(pan->getTopMenu().topMenu->isEnabled());
    for (engine::Node* child : pan->getChildren())
        if (auto* dialog = dynamic_cast<RingAlertExtra*>(child)) dialog->removeFromParent();

    const double dropped = dropBowl();
    at(dropped + 2);
    trace.clear();
    backKey();
    tapNode(pan->getTopMenu().menuButton);
    tapNode(pan->getTopMenu().homeButton);
    EXPECT_EQ(dialogs(), 0);
    EXPECT_FALSE(pan->getTopMenu().homeButton->isVisible());
    EXPECT_EQ(played("button.mp3"), 0);
    EXPECT_EQ(runningScreen(), "PopcornMaker1");
}

// Leaving with Home in the middle of the pour (sounds looping): nothing sounds in the next
// scene and the old scene's script touches nothing once it is gone.
TEST_F(PanTest, LeavingMidPourLeavesNoSoundAndNoScript) {
    ASSERT_NE(enterPan(), nullptr);
    const double dropped = dropBowl();
    at(dropped + 3);
    ASSERT_EQ(loopsStarted("Spill corn kernal.mp3"), 1);
    engine::WeakRef<engine::Node> old(pan);
    trace.clear();
    pan->onHome(nullptr);
    EXPECT_EQ(stops(), 1);
    seconds(12);  // past the end of the pour and the popping
    EXPECT_FALSE(old);
    EXPECT_EQ(runningScreen(), "LevelSelect");
    for (const std::string& line : events("effect.play"))
        EXPECT_NE(line.find("button.mp3"), std::string::npos) << line;
}

// Missing pictures and particle descriptions give the engine's stand-ins: the scene still
// plays to its finish.
TEST_F(PanTest, MissingAssetsKeepTheScenePlayable) {
    engine::FileUtils::getInstance().clearAssetSearchPaths();
    engine::FileUtils::getInstance().addAssetSearchPath(data.path());
    ASSERT_NE(enterPan(), nullptr);
    const double dropped = dropBowl();
    at(dropped + 15.5);
    ASSERT_TRUE(waitInput());
    tapNode(pan->getStoveKnob());
    ASSERT_TRUE(until([this] { return pan->getTopMenu().nextButton->isVisible(); }, 5));
}

// Layout factors and the overlay's size: truncated to whole pixels, at the exact centre.
TEST_F(PanTest, LayoutAndOverlayFollowTheSurface) {
    struct Case {
        float width, height, minScale, yOffset;
    } cases[] = {{1536, 2048, 2.0f, 0},
                 {1080, 1920, 1.40625f, 158.90625f},
                 {767.5f, 1023.5f, 767.5f / 768, (1023.5f / 1024 - 767.5f / 768) * 339}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        setSurface(c.width, c.height);
        ASSERT_NE(enterPan(), nullptr);
        EXPECT_FLOAT_EQ(pan->getMinScale(), c.minScale);
        EXPECT_NEAR(pan->getYOffset(), c.yOffset, 1e-3);
        const engine::RenderTexture* overlay = pan->getMask().maskOverlay;
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getPixelsWide(), int(c.width));
        EXPECT_EQ(overlay->getPixelsHigh(), int(c.height));
        EXPECT_EQ(overlay->getPosition().x, c.width / 2);
        EXPECT_EQ(overlay->getPosition().y, c.height / 2);
        EXPECT_EQ(overlay->getLocalZOrder(), 10);
        EXPECT_FALSE(overlay->isVisible());
    }
}

// The frame in the pan scene: Next from the start in debug builds, the sound state at entry
// and its toggle, the menu's fold with a double tap refused, more-games offline.
TEST_F(PanTest, TheFrameDebugNextSoundMenuAndMoreGames) {
    isDebug = true;
    settings().setBool("isSound", false);
    ASSERT_NE(enterPan(), nullptr);
    const frame::TopMenu& menu = pan->getTopMenu();
    EXPECT_TRUE(menu.nextButton->isVisible());
    EXPECT_TRUE(menu.nextButton->isEnabled());
    EXPECT_GT(menu.nextButton->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(countWith("music.play", "bg_popcorn.mp3"), 0);
    EXPECT_FALSE(engine::AudioEngine::getInstance().isBackgroundMusicPlaying());
    ASSERT_TRUE(waitInput());

    // Two taps on the menu button within its 0.2 s pulse: the second is refused.
    tapNode(menu.menuButton);
    tapNode(menu.menuButton);
    EXPECT_TRUE(menu.isMenuOpen);
    EXPECT_EQ(played("button.mp3"), 1);
    seconds(0.3);
    EXPECT_TRUE(menu.soundButton->isVisible());
    EXPECT_TRUE(menu.soundButton->isEnabled());
    tapNode(menu.soundButton);
    EXPECT_TRUE(settings().getBool("isSound"));
    EXPECT_EQ(countWith("music.play", "bg_popcorn.mp3"), 1);

    // More-games offline: the pulse and the sound only; input stays on.
    const int taps = played("button.mp3");
    tapNode(menu.moreAppsButton);
    EXPECT_EQ(played("button.mp3"), taps + 1);
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(hostCalls("showMoreApps"), 0);
}

}  // namespace
