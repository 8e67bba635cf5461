#pragma once
// The two kernel-bowl scenes on the simulated clock, played by touches where the player
// sees their props.
#include <algorithm>
#include <string>

#include "cooking/CookingFixture.h"
#include "engine/core/Sprite.h"
#include "game/app/Globals.h"
#include "game/app/ScreenManager.h"
#include "game/scenes/preparation/PopconPutTheOtherBowl.h"
#include "game/scenes/preparation/PopconePutBowl.h"

namespace preparation_test {

// Where a node's anchor is drawn now.
inline engine::Vec2 worldOf(const engine::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                             : node->getPosition();
}
inline std::string pictureOf(const engine::Node* node) {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite ? sprite->getFileName() : "";
}

class PreparationTest : public cooking_test::PlaySceneTest {
  protected:
    // (x·scaleX, y·scaleY) on the current surface.
    static engine::Vec2 layerPoint(float x, float y) {
        const engine::Size size = director().getVisibleSize();
        return {x * size.width / 768, y * size.height / 1024};
    }
    static void expectNear(engine::Vec2 actual, engine::Vec2 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-3);
        EXPECT_NEAR(actual.y, expected.y, 1e-3);
    }
    void moveTo(engine::Vec2 p) {
        touchMove(p.x, p.y);
        frames(1);
    }
    void downAt(engine::Vec2 p) {
        touchDown(p.x, p.y);
        frames(1);
    }
    void upAt(engine::Vec2 p) {
        touchUp(p.x, p.y);
        frames(1);
    }
    // A touch that the listener hands over even while the layer's input is off, as a
    // listener may still deliver one during a lock.
    void deliverDespiteLock(PlayScene* scene) { scene->getTouchListener()->setEnabled(true); }
    int buttonSounds() const { return played("button.mp3"); }
};

// --- Scraping the cobs ---

class PutBowlTest : public PreparationTest {
  protected:
    PopconePutBowl* open() {
        scene = enter<PopconePutBowl>(&ScreenManager::onPopconePutBowl);
        return scene;
    }
    // Waits for the hint at the current cob, picks it up and carries it onto the bowl; the
    // cob is ready to be rubbed when this returns.
    void placeCob() {
        ASSERT_TRUE(until([&] { return scene->isInputOn() && !scene->isTouchLocked(); }));
        engine::Sprite* cob = scene->cob(scene->getCurrentCob());
        drag(cob, zoneCentre(), 12, false);
        ASSERT_TRUE(scene->isCobPlaced());
        upAt(zoneCentre());
        ASSERT_TRUE(until([&] { return scene->isInputOn(); }, 2));
    }
    engine::Vec2 zoneCentre() const {
        const engine::Rect zone = scene->getCobPlaceZone();
        return {zone.getMidX(), zone.getMidY()};
    }
    // The finger on kernel point k of the cob on the bowl, clear of every point after it.
    engine::Vec2 scrapePoint(int k) const {
        const engine::Vec2 p = scene->cobPoint(k);
        return {p.x - 2.5f * scale(), p.y + 7.5f * scale()};
    }
    float scale() const { return scene->getMinScale(); }
    // Rubs kernel points `from` to `to` (inclusive), one move each.
    void rub(int from, int to) {
        downAt(scrapePoint(from));
        for (int k = from; k <= to; ++k) moveTo(scrapePoint(k));
        upAt(scrapePoint(to));
    }
    int visiblePieces(int c) const {
        int n = 0;
        for (int k = 0; k < PopconePutBowl::kPiecesPerCob; ++k) n += scene->piece(c, k)->isVisible();
        return n;
    }
    // Kernels in the big bowl.
    int kernelsInBowl() const {
        int n = 0;
        for (const engine::Node* child : scene->getBigBowl()->getChildren())
            n += pictureOf(child).rfind("scene1_corn_bow", 0) == 0;
        return n;
    }
    PopconePutBowl* scene = nullptr;
};

// --- Colouring the five bowls ---

class OtherBowlTest : public PreparationTest {
  protected:
    PopconPutTheOtherBowl* open() {
        scene = enter<PopconPutTheOtherBowl>(&ScreenManager::onPopconPutTheOtherBowl);
        return scene;
    }
    // Input on in `phase`, with the big bowl and the current small bowl at rest.
    bool ready(int phase) const {
        const int b = std::min(scene->getCurrentBowl(), PopconPutTheOtherBowl::kBowls - 1);
        return scene->getBowlPhase() == phase && scene->isInputOn() && !scene->isTouchLocked() &&
               scene->getBigBowl()->getNumberOfRunningActions() == 0 &&
               scene->smallBowl(b)->getNumberOfRunningActions() == 0;
    }
    static engine::Vec2 mid(const engine::Rect& r) { return {r.getMidX(), r.getMidY()}; }

    // Phase 0: the big bowl dragged over the small one; returns once the shelf is in.
    void pourKernels() {
        ASSERT_TRUE(until([&] { return ready(0); }));
        drag(scene->getBigBowl(), mid(scene->getBigBowlPourZone()), 12, false);
        ASSERT_FALSE(scene->isInputOn());
        upAt(mid(scene->getBigBowlPourZone()));
        ASSERT_TRUE(until([&] { return ready(1) && scene->getShelf()->getNumberOfRunningActions() == 0; }));
    }
    // Phase 1: bottle i carried over the bowl; returns once the spatula waits.
    void pourColour(int i) {
        ASSERT_TRUE(until([&] { return ready(1) && scene->getShelf()->getNumberOfRunningActions() == 0; }));
        drag(scene->bottle(i), mid(scene->getBottlePourZone()), 12, false);
        upAt(mid(scene->getBottlePourZone()));
        ASSERT_TRUE(until([&] { return ready(2) && scene->getSpatula()->getNumberOfRunningActions() == 0; }));
    }
    // Where the finger has to be for the spatula's tip to sit on `p`.
    engine::Vec2 fingerForTipAt(engine::Vec2 p) const {
        const engine::Rect tip = scene->spatulaTip();
        const engine::Vec2 at = worldOf(scene->getSpatula());
        return {p.x + at.x - tip.getMidX(), p.y + at.y - tip.getMidY()};
    }
    // Phase 2: sweeps the tip over the bowl's kernels until the bowl is stirred.
    void stirBowl() {
        ASSERT_TRUE(until([&] { return ready(2) && scene->getSpatula()->getNumberOfRunningActions() == 0; }));
        const int b = scene->getCurrentBowl();
        downAt(worldOf(scene->getSpatula()));
        for (int move = 0; move < 2000 && scene->getBowlPhase() == 2; ++move)
            moveTo(fingerForTipAt(scene->bowlKernelPoint(b, move % PopconPutTheOtherBowl::kBowlKernels)));
        ASSERT_EQ(scene->getBowlPhase(), -1);
        upAt(worldOf(scene->getSpatula()));
    }
    void playBowl(int colour) {
        pourKernels();
        pourColour(colour);
        stirBowl();
    }
    PopconPutTheOtherBowl* scene = nullptr;
};

}  // namespace preparation_test
