// The drop of a tool, the same in the three makers: the oil bottle is poured when its box
// first meets the hidden drop zone's box, wherever the finger is; it is then placed at the
// maker's pour point, and the finger's later moves and release change nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "CookingFixture.h"
#include "game/app/Globals.h"
#include "game/app/ScreenManager.h"
#include "game/scenes/cooking/CookingScene.h"
#include "game/scenes/cooking/PopcornMaker1.h"
#include "game/scenes/cooking/PopcornMaker2.h"
#include "game/scenes/cooking/PopcornMaker3.h"

using engine::Vec2;

namespace {

template <class Scene>
engine::Sprite* oilOf(CookingScene* scene) {
    return static_cast<Scene*>(scene)->getOilBottle();
}

struct Maker {
    const char* name;
    void (*open)();
    engine::Sprite* (*oil)(CookingScene*);
    // The control whose first tap brings the oil in (none: the oil comes in by itself).
    engine::Node* (*control)(CookingScene*);
    Vec2 pourPoint;  // where the dropped bottle stands, in surface pixels at 768 x 1024
};

const Maker kMakers[] = {
    {"pan",
     &ScreenManager::onPopcornMaker1,
     &oilOf<PopcornMaker1>,
     [](CookingScene* s) -> engine::Node* { return static_cast<PopcornMaker1*>(s)->getStoveKnob(); },
     {498, 800}},
    {"machine",
     &ScreenManager::onPopcornMaker2,
     &oilOf<PopcornMaker2>,
     [](CookingScene* s) -> engine::Node* { return static_cast<PopcornMaker2*>(s)->getShutter(); },
     {511, 922}},
    {"popper",
     &ScreenManager::onPopcornMaker3,
     &oilOf<PopcornMaker3>,
     [](CookingScene*) -> engine::Node* { return nullptr; },
     {597, 684}},
};

class ToolDropTest : public cooking_test::PlaySceneTest {
  protected:
    bool offered(CookingScene* scene, const engine::Node* node) {
        return until(
            [&] { return node->getTag() == 10 && scene->isInputOn() && !director().isInTransition(); });
    }
    static Vec2 placed(const engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    static bool near(Vec2 a, Vec2 b, float tolerance = 0.5f) {
        return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
    }
};

TEST_F(ToolDropTest, TheDropIsDecidedByTheToolsBoxNotTheFinger) {
    isAdActive = false;
    for (const Maker& maker : kMakers) {
        SCOPED_TRACE(maker.name);
        trace.clear();
        CookingScene* scene = enter<CookingScene>(maker.open);
        ASSERT_NE(scene, nullptr);
        if (engine::Node* control = maker.control(scene)) {
            ASSERT_TRUE(offered(scene, control));
            tapNode(control);
        }
        engine::Sprite* oil = maker.oil(scene);
        ASSERT_TRUE(offered(scene, oil));

        // Dragged from the right until the bottle's left edge is 1 pixel clear of the zone:
        // still held.
        const engine::Rect zone = scene->getDropZone()->getBoundingBox();
        const Vec2 beside{zone.getMaxX() + oil->getBoundingBox().size.width / 2 + 1, zone.getMidY()};
        drag(oil, beside, 10, false);
        EXPECT_TRUE(scene->isDraggingTool());
        EXPECT_EQ(oil->getTag(), 10);
        // Two pixels on the boxes overlap, the finger still well outside the zone: poured.
        const Vec2 finger{beside.x - 2, beside.y};
        touchMove(finger.x, finger.y);
        frames(1);
        EXPECT_FALSE(zone.containsPoint(finger));
        EXPECT_FALSE(scene->isDraggingTool());
        EXPECT_EQ(oil->getTag(), 9);
        EXPECT_FALSE(scene->isInputOn());
        EXPECT_TRUE(near(placed(oil), maker.pourPoint));

        touchMove(100, 100);
        frames(1);
        touchUp(100, 100);
        frames(1);
        EXPECT_TRUE(near(placed(oil), maker.pourPoint, 1));
        EXPECT_FALSE(scene->isInputOn());
    }
}

}  // namespace
