// The box scene played by touch: the shovel's entrance and touch locks, three scoops and
// pours on both routes and with each maker, releases short of the target, and what the
// scene records for the decoration scene.
#include <set>

#include "ServingFixture.h"
#include "engine/core/Sprite.h"
#include "game/app/Globals.h"
#include "game/scenes/serving/BoxContents.h"
#include "game/scenes/serving/PopconAddTheBox.h"
#include "game/scenes/serving/Popcorn_Decoration.h"
#include "support/PlaceTables.h"

using engine::Vec2;
using serving_test::ServingTest;

namespace {

// First, last and one middle point of each maker's table of places (in the maker's space).
struct MakerCase {
    int machineNo;
    const char* back;
    Vec2 first, middle, last;  // places of pieces 1, 25 and 51
};
const MakerCase kMakers[] = {
    {1, "scene2_pan_back.png", {71.98f, 118}, {147.85f, 116}, {158.83f, 146.95f}},
    {2, "machine_box_back.png", {45, 115}, {237, 192}, {306, 143}},
    {3, "scene2_pop_bowl_back.png", {121.66f, 160.74f}, {227.48f, 207.67f}, {217.5f, 228.63f}},
};

class PopconAddTheBoxTest : public ServingTest {
  protected:
    PopconAddTheBox* open() {
        box = enter<PopconAddTheBox>(&ScreenManager::onPopconAddTheBox);
        return box;
    }
    // The coloured popcorn a coloured cooking scene leaves: 50 names and draw orders 1 to 50.
    static void cookColoured(int names = 50) {
        WhichPopcorn = 2;
        GenerateSprite.clear();
        for (int i = 1; i <= names; ++i)
            GenerateSprite.push_back(std::string(serving::ColorCon1[(i - 1) / 10]) +
                                     std::to_string(i % 5 + 1) + ".png");
        for (int i = 1; i <= 50; ++i) Random_No1[i] = 51 - i;
    }
    engine::Sprite* shovel() const { return box->getShovel(); }
    // A place of the 768 x 1024 design on the running surface (x and y scaled apart).
    static engine::Rect onSurface(const engine::Rect& r) {
        const engine::Size surface = director().getVisibleSize();
        const float sx = surface.width / 768, sy = surface.height / 1024;
        return {r.origin.x * sx, r.origin.y * sy, r.size.width * sx, r.size.height * sy};
    }
    static engine::Rect scoopZone() { return onSurface(places::box::scoopZone); }
    static engine::Rect pourZone() { return onSurface(places::box::pourZone); }
    // Where the shovel must stand for its tip to lie just inside `zone`.
    Vec2 shovelPlaceFor(const engine::Rect& zone) const {
        const engine::Rect tip = onSurface({places::box::shovelTipOffset, places::box::shovelTipSize});
        const Vec2 tipOffset = shovel()->getBoundingBox().origin + tip.origin - shovel()->getPosition();
        return zone.origin + Vec2(5, 5) - tipOffset;
    }
    // Takes the shovel and drags it until its tip meets `zone` (not lifted).
    void dragShovelInto(const engine::Rect& zone) { dragTo(shovel()->getPosition(), shovelPlaceFor(zone)); }
    // A scoop, waited for until the shovel has settled (0.1 + 0.4 + 0.4 + 0.4 s).
    void scoop() {
        dragShovelInto(scoopZone());
        lift(shovel()->getPosition());
        seconds(1.4);
    }
    // The loaded shovel dropped on the box (the pour takes 0.1 + 0.5 s, then 2.2 + 1.0 s back).
    void dropInBox() {
        dragShovelInto(pourZone());
        lift(shovel()->getPosition());
    }
    void scoopAndPour() {
        scoop();
        ASSERT_TRUE(box->isShovelLoaded());
        dropInBox();
        seconds(4.0);
    }
    int visibleBoxPieces() const {
        int n = 0;
        for (int b = 0; b < 51; ++b) n += box->boxPiece(b)->isVisible();
        return n;
    }
    int visiblePanPieces() const {
        int n = 0;
        for (int i = 1; i <= 51; ++i) n += box->panPiece(i)->isVisible();
        return n;
    }
    PopconAddTheBox* box = nullptr;
};

TEST_F(PopconAddTheBoxTest, WholePlayOnBothRoutesWithEachMaker) {
    for (const MakerCase& maker : kMakers) {
        for (int route : {1, 2}) {
            SCOPED_TRACE("MachineNo " + std::to_string(maker.machineNo) + ", route " + std::to_string(route));
            trace.clear();
            MachineNo = maker.machineNo;
            GenerateSprite1.clear();
            if (route == 1) {
                WhichPopcorn = 1;
            } else {
                cookColoured();
            }
            ASSERT_NE(open(), nullptr);

            // The maker holds the cooked popcorn at its own table's places.
            EXPECT_EQ(box->getMakerBack()->getFileName(), maker.back);
            EXPECT_EQ(box->panPiece(1)->getPosition(), maker.first);
            EXPECT_EQ(box->panPiece(25)->getPosition(), maker.middle);
            EXPECT_EQ(box->panPiece(51)->getPosition(), maker.last);
            if (route == 2) {
                for (int i : {1, 17, 50}) {
                    EXPECT_EQ(box->panPiece(i)->getFileName(), GenerateSprite[std::size_t(i) - 1]);
                    EXPECT_EQ(box->panPiece(i)->getLocalZOrder(), Random_No1[i]);
                }
                EXPECT_EQ(box->panPiece(51)->getLocalZOrder(), 0);
            } else {
                EXPECT_EQ(box->panPiece(7)->getFileName().rfind("normal_popcorn_", 0), 0u);
            }
            EXPECT_EQ(box->getBoxBack()->getFileName(),
                      route == 1 ? "square_box_back.png" : "round_box_back.png");

            // What the decoration scene will rebuild.
            for (int b = 0; b < 51; ++b) {
                EXPECT_GE(Random_No2[b + 1], 1);
                EXPECT_LE(Random_No2[b + 1], 49);
                EXPECT_EQ(box->boxPiece(b)->getLocalZOrder(), Random_No2[b + 1]);
                EXPECT_FALSE(box->boxPiece(b)->isVisible());
            }
            if (route == 1) {
                EXPECT_TRUE(GenerateSprite1.empty());
            } else {
                ASSERT_EQ(GenerateSprite1.size(), 51u);
                for (int b = 0; b < 51; ++b)
                    EXPECT_EQ(box->boxPiece(b)->getFileName(), GenerateSprite1[std::size_t(b)]);
            }

            at(1.95);
            EXPECT_EQ(shovel()->getPosition(), Vec2(408, 786));
            const int kPanLeft[3] = {33, 16, 0};
            for (int pour = 1; pour <= 3; ++pour) {
                scoopAndPour();
                EXPECT_EQ(box->getPourCount(), pour);
                EXPECT_EQ(visibleBoxPieces(), 17 * pour);
                EXPECT_EQ(visiblePanPieces(), kPanLeft[pour - 1]);  // the thirds share pieces 17 and 34
            }
            EXPECT_EQ(visiblePanPieces(), 0);
            EXPECT_EQ(shovel()->getOpacity(), 254);
            EXPECT_EQ(played("Spill corn kernal.mp3"), 3);
            EXPECT_EQ(countWith("effect.play", "\"file\":\"Spill corn kernal.mp3\",\"loop\":true"), 3);

            seconds(2.5);  // 1.3 s, then the finish sequence's 1 s
            engine::MenuItemImage* next = box->getTopMenu().nextButton;
            ASSERT_TRUE(next->isVisible());
            tapNode(next);
            seconds(1.5);
            ASSERT_NE(current<Popcorn_Decoration>(), nullptr);
        }
    }
}

TEST_F(PopconAddTheBoxTest, TheShovelLandsAt1point9SecondsAndTouchesBeforeTheLockEndsAreIgnored) {
    ASSERT_NE(open(), nullptr);
    for (double t : {0.5, 1.2, 1.7}) {
        at(t);
        const Vec2 p = shovel()->getPosition();
        touchDown(p.x, p.y);
        frames(1);
        EXPECT_FALSE(box->isShovelDragged()) << t;
        touchUp(p.x, p.y);
        frames(1);
    }
    EXPECT_FALSE(box->getPointerHand()->isVisible());
    EXPECT_EQ(played("add popcorn.mp3"), 0);
    at(1.92);
    EXPECT_EQ(shovel()->getPosition(), Vec2(408, 786));
    EXPECT_TRUE(box->getPointerHand()->isVisible());
    EXPECT_EQ(played("add popcorn.mp3"), 1);
    EXPECT_FALSE(box->isTouchLocked());
    // The hint points 100 units above the shovel.
    EXPECT_NEAR(box->getPointerHand()->getPositionY(), 886, 10.5);
}

TEST_F(PopconAddTheBoxTest, ATouchThatDoesNotBeginOnTheShovelNeverMovesIt) {
    WhichPopcorn = 1;
    ASSERT_NE(open(), nullptr);
    at(2.0);
    // Down beside the shovel, then across it and onto the maker.
    const Vec2 rest = shovel()->getPosition();
    dragTo({60, 200}, rest, 4);
    touchMove(shovelPlaceFor(scoopZone()).x, shovelPlaceFor(scoopZone()).y);
    frames(1);
    lift(rest);
    EXPECT_EQ(shovel()->getPosition(), rest);
    EXPECT_FALSE(box->isShovelLoaded());
    // Right after a pour as well.
    scoopAndPour();
    const Vec2 after = shovel()->getPosition();
    dragTo({60, 200}, scoopZone().origin, 4);
    lift(scoopZone().origin);
    EXPECT_EQ(shovel()->getPosition(), after);
    EXPECT_EQ(box->getPourCount(), 1);
}

TEST_F(PopconAddTheBoxTest, ReleasingShortOfTheTargetSendsTheShovelBackWithItsLoad) {
    WhichPopcorn = 1;
    ASSERT_NE(open(), nullptr);
    at(2.0);
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "full" : "empty");
        if (full) {
            scoop();
            ASSERT_TRUE(box->isShovelLoaded());
        }
        // Straight to a place where the tip meets neither zone.
        const Vec2 from = shovel()->getPosition();
        dragTo(from, from + Vec2(100, 150), 1);
        ASSERT_TRUE(box->isShovelDragged());
        lift(shovel()->getPosition());
        // Input is ignored for 0.6 s while the shovel jumps back.
        seconds(0.3);
        EXPECT_TRUE(box->isTouchLocked());
        touchDown(shovel()->getPositionX(), shovel()->getPositionY());
        frames(1);
        touchUp(shovel()->getPositionX(), shovel()->getPositionY());
        frames(1);
        seconds(0.4);
        EXPECT_FALSE(box->isTouchLocked());
        EXPECT_EQ(shovel()->getPosition(), Vec2(408, 706));
        EXPECT_FALSE(box->isShovelDragged());
        EXPECT_EQ(box->isShovelLoaded(), full);
        EXPECT_EQ(shovel()->getTag(), full ? 10 : 0);
        EXPECT_TRUE(box->getPointerHand()->isVisible());
    }
    // The full shovel still pours from there.
    dropInBox();
    seconds(4.0);
    EXPECT_EQ(box->getPourCount(), 1);
}

TEST_F(PopconAddTheBoxTest, AShovelOverTheWrongZoneDoesNothing) {
    WhichPopcorn = 1;
    ASSERT_NE(open(), nullptr);
    at(2.0);
    // Empty over the box.
    dragShovelInto(pourZone());
    EXPECT_TRUE(box->isShovelDragged());
    EXPECT_EQ(shovel()->getTag(), 0);
    lift(shovel()->getPosition());
    seconds(0.7);
    // Full over the maker.
    scoop();
    const int panBefore = visiblePanPieces();
    dragShovelInto(scoopZone());
    EXPECT_TRUE(box->isShovelDragged());
    EXPECT_EQ(shovel()->getTag(), 10);
    lift(shovel()->getPosition());
    seconds(0.7);
    EXPECT_EQ(visiblePanPieces(), panBefore);
    EXPECT_EQ(played("whoo_came.mp3"), 1);
    EXPECT_EQ(box->getPourCount(), 0);
}

TEST_F(PopconAddTheBoxTest, FlyingCopiesEndInTheBoxAndTheShovelCannotBeTakenAfterTheThirdPour) {
    WhichPopcorn = 1;
    ASSERT_NE(open(), nullptr);
    at(2.0);
    scoopAndPour();
    scoopAndPour();
    scoop();
    dropInBox();
    // The copies of all three pours were re-parented into the box at z 5 and hidden there.
    seconds(3.3);
    std::set<const engine::Node*> pieces;
    for (int b = 0; b < 51; ++b) pieces.insert(box->boxPiece(b));
    int copies = 0;
    for (engine::Node* child : box->getBoxBack()->getChildren())
        if (child->getLocalZOrder() == 5 && !pieces.count(child)) {
            ++copies;
            EXPECT_FALSE(child->isVisible());
        }
    EXPECT_EQ(copies, 51);
    // The pour ends 0.6 + 3.2 s after the drop; the finish sequence starts 1.3 s later and
    // shows Next 1 s after that.
    seconds(1.3);
    engine::MenuItemImage* next = box->getTopMenu().nextButton;
    EXPECT_FALSE(next->isVisible());
    const Vec2 gone = shovel()->getPosition();
    EXPECT_GT(gone.x, 768);
    touchDown(gone.x, gone.y);
    frames(1);
    EXPECT_FALSE(box->isShovelDragged());
    touchUp(gone.x, gone.y);
    seconds(1.0);
    EXPECT_FALSE(next->isVisible());
    seconds(0.7);
    EXPECT_TRUE(next->isVisible());
    EXPECT_TRUE(next->isEnabled());
}

TEST_F(PopconAddTheBoxTest, AShortColouredListFallsBackToTheColourOfEachPiece) {
    MachineNo = 2;
    cookColoured(7);  // a cooking scene left after seven pieces
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(box->panPiece(7)->getFileName(), GenerateSprite[6]);
    for (int i : {8, 10, 11, 31, 50}) {
        const std::string stem = serving::ColorCon1[(i - 1) / 10];
        EXPECT_EQ(box->panPiece(i)->getFileName().rfind(stem, 0), 0u) << i;
    }
    EXPECT_EQ(GenerateSprite1.size(), 51u);
}

TEST_F(PopconAddTheBoxTest, HomeOrTheBackKeyMidPourLeavesNothingBehind) {
    WhichPopcorn = 1;
    ASSERT_NE(open(), nullptr);
    at(2.0);
    scoop();
    dropInBox();
    seconds(0.8);  // the spill sound loops, copies are flying; input is off
    auto dialogs = [this] {
        int n = 0;
        for (engine::Node* child : box->getChildren())
            n += std::string(child->getDescription()) == "RingAlertExtra";
        return n;
    };
    backKey();
    EXPECT_EQ(dialogs(), 0);
    // Input comes back at the end of the pour; the back key then opens one exit dialog.
    seconds(3.0);
    backKey();
    backKey();
    EXPECT_EQ(dialogs(), 1);
    EXPECT_EQ(AlertIndexEx, 51);
    // A second pour, then Home in the middle of it.
    RingIndex = 20;
    frames(2);
    scoop();
    dropInBox();
    seconds(0.8);
    const std::size_t stopsBefore = events("effect.stopAll").size();
    box->onHome(nullptr);
    EXPECT_GT(events("effect.stopAll").size(), stopsBefore);
    seconds(3.0);  // the scene and its actions are gone
    EXPECT_EQ(runningScreen(), "LevelSelect");
}

}  // namespace

namespace {

TEST_F(PopconAddTheBoxTest, ATallPhonePlaysToNextWithTheLayoutScaled) {
    setSurface(1080, 1920);
    MachineNo = 3;
    cookColoured();
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(box->getBoxBack()->getPosition(), Vec2(563 * 1.40625f, 388 * 1.875f));
    EXPECT_FLOAT_EQ(box->getBoxBack()->getScale(), 0.8f * 1.40625f);
    at(1.95);
    EXPECT_EQ(shovel()->getPosition(), Vec2(408 * 1.40625f, 786 * 1.875f));
    for (int pour = 1; pour <= 3; ++pour) scoopAndPour();
    EXPECT_EQ(visibleBoxPieces(), 51);
    seconds(2.5);
    engine::MenuItemImage* next = box->getTopMenu().nextButton;
    ASSERT_TRUE(next->isVisible());
    tapNode(next);
    seconds(1.5);
    EXPECT_EQ(runningScreen(), "Popcorn_Decoration");
}

}  // namespace
