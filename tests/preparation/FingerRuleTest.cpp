// The colouring scene's drags follow the finger that picked the item up: a second finger on
// the screen neither moves nor releases the big bowl, the bottle or the spatula.
#include "PreparationFixture.h"

using preparation_test::OtherBowlTest;
using preparation_test::worldOf;

namespace {

TEST_F(OtherBowlTest, OnlyTheFingerThatPickedAnItemUpMovesOrReleasesIt) {
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(until([&] { return ready(0); }));
    const engine::Vec2 from = centreOf(scene->getBigBowl());
    const engine::Vec2 at = worldOf(scene->getBigBowl());
    touchDown(from.x, from.y, 0);
    frames(1);
    ASSERT_TRUE(scene->isDraggingItem());
    // Another finger, moved towards the pour zone and lifted: nothing happens.
    touchDown(100, 100, 1);
    frames(1);
    touchMove(mid(scene->getBigBowlPourZone()).x, mid(scene->getBigBowlPourZone()).y, 1);
    frames(1);
    expectNear(worldOf(scene->getBigBowl()), at);
    touchUp(120, 120, 1);
    frames(1);
    EXPECT_TRUE(scene->isDraggingItem());
    // The first finger still carries the bowl, and its release ends the drag.
    touchMove(from.x - 30, from.y - 20, 0);
    frames(1);
    EXPECT_NEAR(centreOf(scene->getBigBowl()).x, from.x - 30, 1);
    EXPECT_NEAR(centreOf(scene->getBigBowl()).y, from.y - 20, 1);
    touchUp(from.x - 30, from.y - 20, 0);
    frames(1);
    EXPECT_FALSE(scene->isDraggingItem());
}

}  // namespace
