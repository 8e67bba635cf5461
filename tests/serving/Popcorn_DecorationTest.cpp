// The decoration scene played by touch: the box rebuilt from what the box scene recorded,
// tabs and thumbnails, stamps picked up and dragged, Next once after the fourth category,
// the photograph written at the first Next, eating by bites and the camera button.
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "ServingFixture.h"
#include "engine/core/Sprite.h"
#include "engine/render/ParticleSystem.h"
#include "game/app/Globals.h"
#include "game/popups/MyAds.h"
#include "game/scenes/serving/BoxContents.h"
#include "game/scenes/serving/Popcorn_Decoration.h"
#include "game/screens/LastScreen.h"
#include "support/FileSizeLimit.h"

using engine::Vec2;
using serving_test::ServingTest;

namespace {

enum { Stickers = 1, Fruit = 2, Candy = 3, Designs = 4 };

class Popcorn_DecorationTest : public ServingTest {
  protected:
    // What the box scene leaves: draw orders and, on the coloured route, 51 picture names.
    static void boxFilled(int route, int names = 51) {
        WhichPopcorn = route;
        GenerateSprite1.clear();
        for (int b = 1; b <= 51; ++b) Random_No2[b] = (b * 7) % 49 + 1;
        if (route == 2)
            for (int b = 0; b < names; ++b)
                GenerateSprite1.push_back(std::string(serving::ColorCon1[b % 5]) + std::to_string(b % 5 + 1) +
                                          ".png");
    }
    Popcorn_Decoration* open() {
        deco = enter<Popcorn_Decoration>(&ScreenManager::onPopcorn_Decoration);
        seconds(1.0);  // the fade in has ended
        return deco;
    }
    std::string photoPath() const {
        return engine::FileUtils::getInstance().getWritablePath() + Popcorn_Decoration::kPhotoFile;
    }
    // A point of the box back's space, on the surface.
    Vec2 boxToScreen(Vec2 p) const { return deco->getBoxBack()->convertToWorldSpace(p); }
    Vec2 stampToScreen(Vec2 p) const { return deco->getStampArea()->convertToWorldSpace(p); }
    void openTab(int tab) { tapNode(deco->tabButton(tab)); }
    void takeThumb(int tab, int tag) {
        engine::ui::Button* thumb = deco->thumbnail(tab, tag);
        ASSERT_NE(thumb, nullptr);
        seconds(0.2);  // the panel has scrolled to its top
        tapNode(thumb);
    }
    // Uses one category the way a player does (tab, thumbnail, and a tap on the box for the
    // stamps).
    void decorate(int tab) {
        openTab(tab);
        switch (tab) {
            case Stickers:
                takeThumb(Stickers, 3);
                break;
            case Fruit:
                takeThumb(Fruit, 2);
                tapAt(boxToScreen({150, 420}));
                break;
            case Candy:
                tapAt(boxToScreen({250, 400}));
                break;
            case Designs:
                takeThumb(Designs, 4);
                break;
        }
        frames(30);  // a stamp's 0.35 s turn gives input back
    }
    engine::MenuItemImage* next() const { return deco->getTopMenu().nextButton; }
    // Through Next to the end of the eating hint.
    void startEating() {
        for (int tab : {Stickers, Fruit, Candy, Designs}) decorate(tab);
        seconds(1.2);
        ASSERT_TRUE(next()->isVisible());
        tapNode(next());
        seconds(4.0);  // the eating hint has settled; input is back
    }
    void bite(int piece) { tapAt(onScreen(deco->boxPiece(piece))); }
    Popcorn_Decoration* deco = nullptr;
};

TEST_F(Popcorn_DecorationTest, WholePlayOnBothRoutesToTheFinalScreen) {
    for (int route : {1, 2}) {
        SCOPED_TRACE("route " + std::to_string(route));
        trace.clear();
        std::remove(photoPath().c_str());
        boxFilled(route);
        ASSERT_NE(open(), nullptr);
        const bool square = route == 1;
        const Vec2* slots = serving::boxSlots(square);

        // The box as the box scene left it.
        EXPECT_EQ(deco->getBoxBack()->getFileName(), square ? "square_box_back.png" : "round_box_back.png");
        EXPECT_EQ(deco->getBoxFront()->getFileName(), square ? "square_box_0.png" : "round_box_0.png");
        for (int i = 1; i <= 50; ++i) {
            EXPECT_EQ(deco->boxPiece(i)->getLocalZOrder(), Random_No2[i]);
            EXPECT_EQ(deco->boxPiece(i)->getPosition(), square ? slots[i] : slots[i - 1]);
            if (square)
                EXPECT_EQ(deco->boxPiece(i)->getFileName().rfind("normal_popcorn_", 0), 0u);
            else
                EXPECT_EQ(deco->boxPiece(i)->getFileName(), GenerateSprite1[std::size_t(i) - 1]);
        }

        decorate(Stickers);
        EXPECT_TRUE(deco->getBoxSticker()->isVisible());
        EXPECT_EQ(deco->getBoxSticker()->getFileName(), "sticker_3.png");
        decorate(Fruit);
        decorate(Candy);
        ASSERT_EQ(deco->getStamps().size(), 2u);
        EXPECT_EQ(deco->getStamps()[0]->getFileName(), "fruit_2.png");
        EXPECT_EQ(deco->getStamps()[0]->getTag(), 10);
        EXPECT_EQ(deco->getStamps()[1]->getFileName(), "candy_1.png");  // no candy was chosen
        EXPECT_EQ(deco->getStamps()[1]->getTag(), 20);
        EXPECT_FLOAT_EQ(deco->getStamps()[1]->getScale(), 0.55f);
        decorate(Designs);
        EXPECT_EQ(deco->getBoxFront()->getFileName(), square ? "square_box_4.png" : "round_box_4.png");
        seconds(1.2);
        ASSERT_TRUE(next()->isVisible());

        // Next: the photograph, the eating hint, the camera button after eight bites.
        tapNode(next());
        frames(2);
        struct stat st {};
        EXPECT_EQ(stat(photoPath().c_str(), &st), 0);
        EXPECT_EQ(deco->getPhase(), Popcorn_Decoration::Eating);
        EXPECT_FALSE(deco->getThumbPanel()->isVisible());
        EXPECT_FALSE(deco->tabButton(1)->isVisible());
        EXPECT_TRUE(deco->getMaskOverlay()->isVisible());
        EXPECT_FALSE(deco->getStampArea()->isVisible());
        EXPECT_FALSE(deco->boxPiece(1)->isVisible());
        EXPECT_EQ(countWith("picture.save",
                            "\"name\":\"RenderedImage.jpg\",\"width\":768,\"height\":1024,\"ok\":true"),
                  1);
        seconds(4.0);
        EXPECT_EQ(played("tap to eat.mp3"), 1);
        EXPECT_FALSE(deco->getEatHint()->isVisible());
        for (int k = 1; k <= 8; ++k) bite(k * 5);
        EXPECT_EQ(deco->getBites(), 8);
        EXPECT_EQ(played("eat_sound_effect.mp3"), 8);
        EXPECT_TRUE(deco->isCameraShown());
        seconds(1.5);
        ASSERT_TRUE(next()->isVisible());
        tapNode(next());
        EXPECT_EQ(played("camera.mp3"), 1);
        seconds(1.2);
        frames(40);  // the 0.5 s fade of the final screen
        LastScreen* last = current<LastScreen>();
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(last->hasPhoto());
        EXPECT_EQ(countWith("picture.save", "RenderedImage.jpg"), 1);  // eating wrote nothing
    }
}

TEST_F(Popcorn_DecorationTest, TheCategoriesInAnyOrderShowNextOnce) {
    const int orders[][4] = {{Designs, Stickers, Candy, Fruit}, {Fruit, Candy, Designs, Stickers}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order[0]);
        trace.clear();
        boxFilled(1);
        ASSERT_NE(open(), nullptr);
        for (int k = 0; k < 3; ++k) decorate(order[k]);
        seconds(1.5);
        EXPECT_FALSE(next()->isVisible());
        decorate(order[3]);
        EXPECT_FALSE(next()->isVisible());
        seconds(0.6);  // 1 s after the fourth
        EXPECT_TRUE(next()->isVisible());
        EXPECT_TRUE(next()->isEnabled());
        // More decorations do not run the finish again: each brings its own burst only.
        const int bursts = played("particle.mp3");
        openTab(Stickers);
        takeThumb(Stickers, 4);
        openTab(Designs);
        takeThumb(Designs, 2);
        seconds(1.5);
        EXPECT_EQ(played("particle.mp3"), bursts + 2);
    }
}

TEST_F(Popcorn_DecorationTest, ChoosingOrTakingTheSameThumbnailAgainDoesNothing) {
    boxFilled(2);
    ASSERT_NE(open(), nullptr);
    // Design 0 is on the box from the start.
    openTab(Designs);
    int clicks = played("button.mp3");
    takeThumb(Designs, 0);
    EXPECT_EQ(played("button.mp3"), clicks);
    EXPECT_EQ(played("particle.mp3"), 0);
    EXPECT_EQ(deco->getBoxFront()->getFileName(), "round_box_0.png");
    struct Case {
        int tab, tag;
        bool particles;
    } cases[] = {{Stickers, 5, true}, {Designs, 2, true}, {Fruit, 3, false}, {Candy, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        openTab(c.tab);
        clicks = played("button.mp3");
        const int bursts = played("particle.mp3");
        takeThumb(c.tab, c.tag);
        EXPECT_EQ(played("button.mp3"), clicks + 1);
        EXPECT_EQ(played("particle.mp3"), bursts + (c.particles ? 1 : 0));
        takeThumb(c.tab, c.tag);
        EXPECT_EQ(played("button.mp3"), clicks + 1);
        EXPECT_EQ(played("particle.mp3"), bursts + (c.particles ? 1 : 0));
    }
    // Choosing fruit and candy alone counted nothing: only two categories are used.
    seconds(1.5);
    EXPECT_FALSE(next()->isVisible());
    // Only the open tab's thumbnails show.
    EXPECT_TRUE(deco->thumbnail(Candy, 9)->isVisible());
    EXPECT_FALSE(deco->thumbnail(Fruit, 6)->isVisible());
    EXPECT_FALSE(deco->thumbnail(Stickers, 5)->isEnabled());
    // The lower thumbnails are reached by scrolling the panel.
    engine::ui::Button* low = deco->thumbnail(Candy, 10);
    const Vec2 list = centreOf(deco->getThumbList());
    dragTo({list.x, list.y - 200}, {list.x, list.y + 200}, 10);
    lift({list.x, list.y + 200});
    seconds(1.0);
    clicks = played("button.mp3");
    tapNode(low);
    EXPECT_EQ(played("button.mp3"), clicks + 1);
    openTab(Stickers);  // the panel is back at its top
    seconds(0.2);
    EXPECT_NEAR(centreOf(deco->thumbnail(Stickers, 1)).y, centreOf(deco->thumbnail(Candy, 1)).y, 0.01);
}

TEST_F(Popcorn_DecorationTest, AStampIsPickedUpAndDraggedOnlyInsideTheBoxUnderItsOwnTab) {
    boxFilled(1);
    ASSERT_NE(open(), nullptr);
    openTab(Fruit);
    const Vec2 first = boxToScreen({150, 420});
    tapAt(first);
    frames(30);
    tapAt(boxToScreen({260, 380}));
    frames(30);
    ASSERT_EQ(deco->getStamps().size(), 2u);
    engine::Sprite* stamp = deco->getStamps()[0];

    // A tap on a stamp picks it up; it follows the finger inside the drag area.
    const Vec2 inside = boxToScreen({200, 460});
    dragTo(onScreen(stamp), inside);
    EXPECT_EQ(deco->getStamps().size(), 2u);
    EXPECT_EQ(deco->getSelectedStamp(), stamp);
    EXPECT_EQ(stamp->getLocalZOrder(), 57);
    EXPECT_NEAR(onScreen(stamp).x, inside.x, 0.5);
    EXPECT_NEAR(onScreen(stamp).y, inside.y, 0.5);
    // Out of the drag area (still inside the stamp area) it stays where it was.
    touchMove(boxToScreen({345, 460}).x, boxToScreen({345, 460}).y);
    frames(1);
    EXPECT_NEAR(onScreen(stamp).x, inside.x, 0.5);
    lift(inside);
    EXPECT_EQ(deco->getSelectedStamp(), nullptr);

    // Under another tab it does not move, and no stamp is made.
    for (int tab : {Candy, Stickers, Designs}) {
        SCOPED_TRACE(tab);
        openTab(tab);
        dragTo(onScreen(stamp), boxToScreen({120, 400}));
        lift(boxToScreen({120, 400}));
        EXPECT_NEAR(onScreen(stamp).x, inside.x, 0.5);
        EXPECT_EQ(deco->getStamps().size(), 2u);
    }
    // Any number of stamps; taps outside the stamp area make none.
    openTab(Candy);
    for (Vec2 p : {Vec2(80, 330), Vec2(300, 500), Vec2(120, 500)}) {
        tapAt(boxToScreen(p));
        frames(30);
    }
    tapAt(boxToScreen({-40, 420}));
    tapAt({700, 100});
    frames(30);
    EXPECT_EQ(deco->getStamps().size(), 5u);
}

TEST_F(Popcorn_DecorationTest, EatingBitesThroughTheOverlayAndTheEighthBiteShowsTheCamera) {
    boxFilled(1);
    ASSERT_NE(open(), nullptr);
    startEating();
    EXPECT_TRUE(deco->getTopMenu().topMenu->isEnabled());
    // A tap on no piece takes no bite.
    tapAt({700, 100});
    EXPECT_EQ(deco->getBites(), 0);
    // Whatever tab was active last (designs), a tap on a piece bites and makes no stamp;
    // the same piece twice is two bites.
    bite(10);
    bite(10);
    EXPECT_EQ(deco->getBites(), 2);
    EXPECT_EQ(deco->getStamps().size(), 2u);
    int crumbs = 0;
    for (const engine::Node* child : deco->getChildren())
        crumbs += dynamic_cast<const engine::ParticleSystem*>(child) && child->getLocalZOrder() == 14;
    EXPECT_EQ(crumbs, 2);
    for (int piece : {1, 2, 3, 4, 5}) bite(piece);
    EXPECT_FALSE(deco->isCameraShown());
    EXPECT_FALSE(next()->isVisible());
    bite(40);
    EXPECT_TRUE(deco->isCameraShown());
    EXPECT_TRUE(next()->isVisible());
    seconds(1.5);
    EXPECT_EQ(next()->getOpacity(), 255);
    // Later bites only erase.
    bite(41);
    EXPECT_EQ(deco->getBites(), 9);
    EXPECT_EQ(next()->getTag(), Popcorn_Decoration::Eating);
}

TEST_F(Popcorn_DecorationTest, AShortColouredListFallsBackToTheColourOfEachPiece) {
    boxFilled(2, 3);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(deco->boxPiece(3)->getFileName(), GenerateSprite1[2]);
    for (int i : {4, 10, 11, 27, 50}) {
        const std::string stem = serving::ColorCon1[(i - 1) / 10];
        EXPECT_EQ(deco->boxPiece(i)->getFileName().rfind(stem, 0), 0u) << i;
    }
}

TEST_F(Popcorn_DecorationTest, TheBannerIsLeftOutOfThePhotographAndNeverOutlivesTheScene) {
    isAdActive = true;
    boxFilled(1);
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(Popcorn_Decorationad1.get(), nullptr);
    EXPECT_EQ(Popcorn_Decorationad1->getParent(), deco);
    EXPECT_EQ(hostCalls("showAd"), 1);
    EXPECT_EQ(hostCalls("loadChartboost"), 0);
    startEating();
    EXPECT_EQ(Popcorn_Decorationad1.get(), nullptr);
    for (const engine::Node* child : deco->getChildren())
        EXPECT_EQ(dynamic_cast<const MyAds*>(child), nullptr);

    // Left with Home before Next: the global is cleared with the scene.
    open();
    ASSERT_NE(Popcorn_Decorationad1.get(), nullptr);
    deco->onHome(nullptr);
    seconds(1.5);
    EXPECT_EQ(Popcorn_Decorationad1.get(), nullptr);
    // A later visit without the banner photographs safely.
    isAdActive = false;
    open();
    EXPECT_EQ(Popcorn_Decorationad1.get(), nullptr);
    startEating();
    EXPECT_EQ(deco->getPhase(), Popcorn_Decoration::Eating);
}

TEST_F(Popcorn_DecorationTest, AFailedPhotographIsLoggedAndTheGameGoesOn) {
    boxFilled(1);
    // A directory where the picture should go: the save cannot replace it.
    ASSERT_EQ(mkdir(photoPath().c_str(), 0755), 0);
    ASSERT_NE(open(), nullptr);
    startEating();
    EXPECT_EQ(deco->getPhase(), Popcorn_Decoration::Eating);
    for (int piece = 1; piece <= 8; ++piece) bite(piece);
    seconds(1.5);
    tapNode(next());
    seconds(2.5);
    LastScreen* last = current<LastScreen>();
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(last->hasPhoto());
}

TEST_F(Popcorn_DecorationTest, APhotographThatDoesNotFitOnTheDiskLeavesTheLastOneWhole) {
    // The last game's photograph, then a disk that fills up before the new one is written
    // (no room at all, or 2 KiB: less than any photograph of the screen takes).
    engine::RefPtr<engine::Image> last(engine::Image::createBlank(96, 128));
    last->fill(30, 200, 60, 255);
    ASSERT_TRUE(last->saveToFile(photoPath(), engine::Image::Format::JPEG));
    std::ifstream in(photoPath(), std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (rlim_t room : {0, 2048}) {
        SCOPED_TRACE(room);
        trace.clear();
        boxFilled(1);
        ASSERT_NE(open(), nullptr);
        for (int tab : {Stickers, Fruit, Candy, Designs}) decorate(tab);
        seconds(1.2);
        ASSERT_TRUE(next()->isVisible());
        {
            testing_support::FileSizeLimit full(room);
            tapNode(next());
            frames(2);
        }
        EXPECT_EQ(countWith("picture.save", "\"name\":\"RenderedImage.jpg\""), 1);
        EXPECT_EQ(countWith("picture.save", "\"ok\":false"), 1);
        std::ifstream in2(photoPath(), std::ios::binary);
        const std::string after((std::istreambuf_iterator<char>(in2)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(after == before) << "the photograph is now " << after.size() << " bytes, was "
                                     << before.size();
        struct stat st {};
        EXPECT_NE(stat((photoPath() + ".tmp").c_str(), &st), 0);
        seconds(4.0);
        EXPECT_EQ(deco->getPhase(), Popcorn_Decoration::Eating);  // the game goes on
    }
}

TEST_F(Popcorn_DecorationTest, TheBackKeyOpensTheExitDialogOnlyWhileInputIsOn) {
    boxFilled(1);
    ASSERT_NE(open(), nullptr);
    auto dialogs = [this] {
        int n = 0;
        for (engine::Node* child : deco->getChildren())
            n += std::string(child->getDescription()) == "RingAlertExtra";
        return n;
    };
    for (int tab : {Stickers, Fruit, Candy, Designs}) decorate(tab);
    seconds(1.2);
    tapNode(next());
    seconds(1.0);  // the eating hint is moving; input is off
    backKey();
    EXPECT_EQ(dialogs(), 0);
    seconds(3.0);
    backKey();
    EXPECT_EQ(dialogs(), 1);
    EXPECT_FALSE(deco->getTopMenu().topMenu->isEnabled());
    // Closing it gives input back.
    RingIndex = 20;
    frames(2);
    EXPECT_TRUE(deco->getTopMenu().topMenu->isEnabled());
}

}  // namespace

namespace {

TEST_F(Popcorn_DecorationTest, ATallPhoneDecoratesAndEatsWithTheLayoutScaled) {
    setSurface(1080, 1920);
    boxFilled(2);
    ASSERT_NE(open(), nullptr);
    // P(384, 460) with yOffset (1.875 - 1.40625) x 339.
    EXPECT_NEAR(deco->getBoxBack()->getPositionY(), 158.90625f + 460 * 1.40625f, 0.01);
    startEating();
    EXPECT_EQ(deco->getPhase(), Popcorn_Decoration::Eating);
    for (int piece = 1; piece <= 8; ++piece) bite(piece * 6);
    EXPECT_TRUE(deco->isCameraShown());
    seconds(1.5);
    tapNode(next());
    seconds(2.5);
    EXPECT_NE(current<LastScreen>(), nullptr);
}

}  // namespace

namespace {

TEST_F(Popcorn_DecorationTest, HomeDuringTheEatingHintLeavesNoVoiceOrScriptBehind) {
    boxFilled(1);
    ASSERT_NE(open(), nullptr);
    for (int tab : {Stickers, Fruit, Candy, Designs}) decorate(tab);
    seconds(1.2);
    tapNode(next());
    seconds(0.1);
    // Input is off while the hint comes in; Home is what a pop-up or the host could still
    // lead to, so the scene's own Home is pressed directly.
    deco->onHome(nullptr);
    const int stops = int(events("effect.stopAll").size());
    seconds(5.0);
    EXPECT_EQ(played("tap to eat.mp3"), 0);
    EXPECT_EQ(int(events("effect.stopAll").size()), stops);
    EXPECT_EQ(runningScreen(), "LevelSelect");
    EXPECT_EQ(Popcorn_Decorationad1.get(), nullptr);
}

}  // namespace
