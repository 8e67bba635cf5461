/*
 * Checks which menu item takes a touch and when its callback runs. A press picks the front-most
 * item under the finger, sliding can move the press to another item, and the callback waits for a
 * release on the pressed one. Callbacks and the screen's own listener write to one shared log, so
 * its entries show who got each touch and in what order. Tests that loop over cases clear it
 * before each tap.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Menu.h"

using namespace engine;
using ui_testing::Log;
using ui_testing::UiTest;

namespace {

// Pictures load as 100 x 100 stand-ins, so an item at (x, y) covers x ± 50, y ± 50.
class MenuTest : public UiTest {
  protected:
    MenuItemImage* item(const std::string& name, Vec2 at) {
        MenuItemImage* i = MenuItemImage::create("ui_test_" + name + ".png", "ui_test_" + name + ".png", note(name));
        i->setPosition(at);
        return i;
    }
    // Later items in the list lie above earlier ones. Item positions match the parent's
    // coordinates, since the menu stays where create() puts it.
    Menu* menuOf(std::initializer_list<MenuItem*> items, Node* parent, int z = 12) {
        Menu* m = Menu::create(items);
        parent->addChild(m, z);
        return m;
    }
};

TEST_F(MenuTest, PressShowsSelectedImageAndReleaseInsideActivatesOnce) {
    MenuItemImage* play = item("Play", {200, 200});
    play->setSelectedImage(Sprite::create("ui_test_Play_down.png"));
    menuOf({play}, screen);
    down({210, 190});
    EXPECT_TRUE(play->isSelected());
    EXPECT_TRUE(play->getSelectedImage()->isVisible());
    EXPECT_FALSE(play->getNormalImage()->isVisible());
    EXPECT_TRUE(log.empty()) << "activation waits for the release";
    move({230, 230});
    up({230, 230});
    EXPECT_EQ(log, (Log{"Play"})) << "the claimed touch never reached the screen's listener";
    EXPECT_FALSE(play->isSelected());
    EXPECT_TRUE(play->getNormalImage()->isVisible());
}

TEST_F(MenuTest, ReleaseOutsideOrCancelActivatesNothing) {
    MenuItemImage* a = item("A", {200, 200});
    MenuItemImage* b = item("B", {400, 200});
    menuOf({a, b}, screen);
    // Off the item: unselected, nothing on release.
    down({200, 200});
    move({200, 600});
    EXPECT_FALSE(a->isSelected());
    up({200, 600});
    // Sliding onto another item makes it the pressed one.
    down({200, 200});
    move({400, 210});
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    up({400, 210});
    // Cancelled.
    down({200, 200});
    cancel({200, 200});
    // The log is not cleared between the three touches, so this also shows that the first and the
    // last added nothing.
    EXPECT_EQ(log, (Log{"B"}));
    EXPECT_FALSE(a->isSelected());
}

struct Gate {
    const char* name;
    void (*apply)(Menu* menu, MenuItem* item, Node* holder);
};

TEST_F(MenuTest, OnlyVisibleEnabledItemsOfAVisibleEnabledMenuTakeATap) {
    const Gate gates[] = {
        {"item disabled", [](Menu*, MenuItem* i, Node*) { i->setEnabled(false); }},
        {"item hidden", [](Menu*, MenuItem* i, Node*) { i->setVisible(false); }},
        {"menu disabled", [](Menu* m, MenuItem*, Node*) { m->setEnabled(false); }},
        {"menu hidden", [](Menu* m, MenuItem*, Node*) { m->setVisible(false); }},
        {"ancestor hidden", [](Menu*, MenuItem*, Node* h) { h->setVisible(false); }},
        {"ancestor at scale 0", [](Menu*, MenuItem*, Node* h) { h->setScale(0); }},
    };
    for (const Gate& gate : gates) {
        SCOPED_TRACE(gate.name);
        // A new layer, menu and item each round keep one gate's change from reaching the next.
        Layer* holder = Layer::create();
        screen->addChild(holder);
        MenuItemImage* i = item("Item", {300, 300});
        Menu* m = menuOf({i}, holder);
        gate.apply(m, i, holder);
        log.clear();
        tap({300, 300});
        // Not claimed: the touch goes on to the screen.
        EXPECT_EQ(log, (Log{"screen:began", "screen:ended"}));
        holder->removeFromParent();
    }
}

TEST_F(MenuTest, DisablingOrHidingWhilePressedActivatesNothing) {
    MenuItemImage* i = item("Item", {300, 300});
    Menu* m = menuOf({i}, screen);
    down({300, 300});
    i->setEnabled(false);  // as a press pulse does
    up({300, 300});
    // Enabled again only after the release, so the item was off at the moment that counts and the
    // next press starts from a usable item.
    i->setEnabled(true);
    down({300, 300});
    m->setEnabled(false);  // TouchStatus(false) from elsewhere
    up({300, 300});
    m->setEnabled(true);
    down({300, 300});
    i->setVisible(false);
    up({300, 300});
    EXPECT_TRUE(log.empty());
    i->setVisible(true);
    // A full tap still works, so none of the three interrupted presses left the menu stuck.
    tap({300, 300});
    EXPECT_EQ(log, (Log{"Item"}));
}

TEST_F(MenuTest, HitTestsFollowRotationAndScale) {
    MenuItemImage* i = item("Bar", {400, 500});
    i->setScale(2.0f, 0.5f);  // 200 wide, 50 high
    menuOf({i}, screen);
    struct Case {
        float rotation;
        Vec2 point;
        bool hit;
    };
    // Unturned, the bar spans x 300 to 500 and y 475 to 525, so y = 535 and x = 510 miss. At 90°
    // it spans x 375 to 425 and y 400 to 600. At 45° both points lie about 85 from the centre:
    // (460, 440) is along the long axis, within its half length of 100, while (460, 560) is across
    // it, beyond the half height of 25.
    const Case cases[] = {
        {0, {490, 500}, true},  {0, {400, 535}, false},  {0, {510, 500}, false},
        {90, {400, 590}, true}, {90, {490, 500}, false},  // turned upright
        {45, {460, 440}, true}, {45, {460, 560}, false},  // clockwise: the long axis runs down-right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << "° at " << c.point.x << "," << c.point.y);
        i->setRotation(c.rotation);
        log.clear();
        tap(c.point);
        EXPECT_EQ(log, (c.hit ? Log{"Bar"} : Log{"screen:began", "screen:ended"}));
    }
}

TEST_F(MenuTest, FrontMostItemWinsAndOpacityZeroStillTakesTaps) {
    MenuItemImage* back = item("Back", {300, 300});
    MenuItemImage* front = item("Front", {320, 300});  // later: drawn above
    Menu* low = menuOf({back, front}, screen, 5);
    // x = 310 lies on both items: Back spans 250 to 350 and Front 270 to 370.
    tap({310, 300});
    EXPECT_EQ(log, (Log{"Front"}));

    // A menu at a higher z covers the other menu.
    MenuItemImage* top = item("Top", {300, 300});
    top->setOpacity(0);
    menuOf({top}, screen, 6);
    log.clear();
    tap({310, 300});
    EXPECT_EQ(log, (Log{"Top"}));
    low->setLocalZOrder(7);
    log.clear();
    tap({310, 300});
    EXPECT_EQ(log, (Log{"Front"}));
}

TEST_F(MenuTest, SwappedImagesAreNewSpritesThatKeepTheItemsState) {
    MenuItemImage* sound = item("Sound", {100, 100});
    sound->setOpacity(128);
    menuOf({sound}, screen);
    Sprite* mutedSelected = Sprite::create("ui_test_Mute.png");
    Sprite* muted = Sprite::create("ui_test_Mute.png");
    // Cut to 80 x 60 before it is handed over, because the item takes its content size from the
    // new normal picture.
    muted->setTextureRect(Rect(0, 0, 80, 60));
    sound->setSelectedImage(mutedSelected);
    sound->setNormalImage(muted);
    EXPECT_EQ(sound->getNormalImage(), muted);
    EXPECT_EQ(muted->getParent(), sound);
    EXPECT_EQ(sound->getContentSize(), Size(80, 60));
    EXPECT_EQ(muted->getOpacity(), 128);
    EXPECT_TRUE(muted->isVisible());
    EXPECT_FALSE(mutedSelected->isVisible());
    EXPECT_EQ(sound->getChildrenCount(), 2u) << "the old pictures are gone";
    // The smaller picture is the new hit area.
    tap({100 + 45, 100});
    // Narrowed from 100 to 80, the item now ends at x = 140: a tap at 145 would have hit the old
    // picture but misses this one, and 135 still hits.
    EXPECT_EQ(log, (Log{"screen:began", "screen:ended"}));
    log.clear();
    tap({100 + 35, 100});
    EXPECT_EQ(log, (Log{"Sound"}));
}

TEST_F(MenuTest, CallbackMayRemoveTheMenusLayer) {
    Layer* popup = Layer::create();
    screen->addChild(popup);
    WeakRef<Layer> alive(popup);
    MenuItemImage* close = MenuItemImage::create("ui_test_Close.png", "ui_test_Close.png", [&](Ref* sender) {
        log.push_back(sender == nullptr ? "null" : "close");
        // The layer may be freed from here on, so the callback must not run again; the second tap
        // below reaches the screen instead.
        popup->removeFromParent();
    });
    close->setPosition(200, 200);
    menuOf({close}, popup);
    tap({200, 200});
    frames(1);
    EXPECT_EQ(log, (Log{"close"}));
    EXPECT_FALSE(alive);
    tap({200, 200});
    EXPECT_EQ(log, (Log{"close", "screen:began", "screen:ended"}));
}

TEST_F(MenuTest, MenuAddedAgainAfterCleanUpTakesTapsAgain) {
    MenuItemImage* i = item("Item", {300, 300});
    Menu* m = menuOf({i}, screen);
    // Keeps the menu alive while it has no parent, as the screen may hold the last reference; the
    // release() after addChild() gives this one back.
    m->retain();
    m->removeFromParent();
    screen->addChild(m);
    m->release();
    tap({300, 300});
    EXPECT_EQ(log, (Log{"Item"}));
}

}  // namespace
