/*
 * Plays touches on a screen and reads back one ordered log to see whether a button claimed each of
 * them. A click listener writes the button's name there, while a touch that nothing claims shows
 * up as "screen:began" and "screen:ended", so one comparison tells both who got the touch and who
 * did not. Tests that loop over cases clear the log each round; others compare the history of
 * several touches.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Action.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"

using namespace engine;
using ui_testing::Log;
using ui_testing::UiTest;

namespace {

// Turns its target to `degrees` over its duration (stands in for the game's rocking).
class TurnTo : public ActionInterval {
  public:
    static TurnTo* create(double seconds, float degrees) {
        auto* a = new TurnTo();
        a->initWithDuration(seconds);
        a->degrees_ = degrees;
        a->autorelease();
        return a;
    }
    TurnTo* clone() const override { return create(duration_, degrees_); }
    // Sets an absolute angle from the progress t, not a step added to the last one: with 90
    // degrees, t = 0.5 gives 45 and t = 1 gives 90, whatever the rotation was before.
    void update(double t) override { target_->setRotation(float(degrees_ * t)); }

  private:
    float degrees_ = 0;
};

class ButtonTest : public UiTest {
  protected:
    // Uses `name` both for the picture file and for the log entry a click leaves. With a parent,
    // `at` is in the parent's coordinates.
    ui::Button* button(const std::string& name, Vec2 at, Node* parent = nullptr) {
        ui::Button* b = ui::Button::create("ui_test_" + name + ".png");
        b->setPosition(at);
        b->addClickEventListener(note(name));
        (parent ? parent : screen)->addChild(b);
        return b;
    }
};

TEST_F(ButtonTest, ClickOnReleaseInsideWithZoomOnThePicture) {
    struct Case {
        float zoom;
        float pressedScale;
    };
    // The picture grows to 1 + zoom while pressed, so 0.1 gives 1.1 and 0 leaves it at 1.
    for (Case c : {Case{0.1f, 1.1f}, Case{0, 1}, Case{0.01f, 1.01f}, Case{0.001f, 1.001f}}) {
        SCOPED_TRACE(c.zoom);
        ui::Button* b = button("Level", {300, 300});
        b->setScale(2);
        b->setZoomScale(c.zoom);
        log.clear();
        down({300, 300});
        EXPECT_TRUE(b->isHighlighted());
        EXPECT_FLOAT_EQ(b->getRendererNormal()->getScale(), c.pressedScale);
        EXPECT_FLOAT_EQ(b->getScale(), 2) << "the button's own scale is the game's";
        EXPECT_TRUE(log.empty());
        up({390, 390});  // still inside the 200 x 200 button
        EXPECT_EQ(log, (Log{"Level"}));
        EXPECT_FLOAT_EQ(b->getRendererNormal()->getScale(), 1);
        // Released outside: no click.
        down({300, 300});
        up({500, 300});
        EXPECT_EQ(log, (Log{"Level"}));
        // The next round puts its button at the same point, so this one has to go first.
        b->removeFromParent();
    }
}

TEST_F(ButtonTest, PressedAndDisabledPicturesShowWhenGiven) {
    ui::Button* b = ui::Button::create("ui_test_n.png", "ui_test_p.png", "ui_test_d.png");
    b->setPosition(300, 300);
    screen->addChild(b);
    auto shown = [&] {
        std::string s;
        if (b->getRendererNormal()->isVisible()) s += "n";
        if (b->getRendererClicked()->isVisible()) s += "p";
        if (b->getRendererDisabled()->isVisible()) s += "d";
        return s;
    };
    EXPECT_EQ(shown(), "n");
    down({300, 300});
    EXPECT_EQ(shown(), "p");
    move({300, 900});  // off the button
    EXPECT_EQ(shown(), "n");
    up({300, 900});
    b->setEnabled(false);
    EXPECT_EQ(shown(), "d");

    // Without pressed and disabled pictures the normal one stands in.
    ui::Button* plain = ui::Button::create("ui_test_n.png", "", "");
    EXPECT_EQ(plain->getRendererClicked(), nullptr);
    EXPECT_EQ(plain->getRendererDisabled(), nullptr);
    plain->setEnabled(false);
    EXPECT_TRUE(plain->getRendererNormal()->isVisible());
}

TEST_F(ButtonTest, GatesDecideWhetherTheButtonClaimsTheTouch) {
    struct Gate {
        const char* name;
        void (*apply)(ui::Button* b, Node* holder);
        bool clicks;
    };
    // Transparency alone does not stop a click: at opacity 0 the button still takes the tap. The
    // last entry's cast to Widget holds because the holder below is itself a button.
    const Gate gates[] = {
        {"open", [](ui::Button*, Node*) {}, true},
        {"opacity 0", [](ui::Button* b, Node*) { b->setOpacity(0); }, true},
        {"touch disabled", [](ui::Button* b, Node*) { b->setTouchEnabled(false); }, false},
        {"disabled", [](ui::Button* b, Node*) { b->setEnabled(false); }, false},
        {"hidden", [](ui::Button* b, Node*) { b->setVisible(false); }, false},
        {"ancestor hidden", [](ui::Button*, Node* h) { h->setVisible(false); }, false},
        {"ancestor at scale 0", [](ui::Button*, Node* h) { h->setScale(0); }, false},
        {"ancestor widget disabled",
         [](ui::Button*, Node* h) { static_cast<ui::Widget*>(h)->setEnabled(false); }, false},
    };
    for (const Gate& gate : gates) {
        SCOPED_TRACE(gate.name);
        ui::Button* holder = ui::Button::create("ui_test_holder.png");  // a widget parent
        // At 768 x 1024 and centred on (384, 512), the holder has its corner at (0, 0), so the
        // child at (300, 300) lies under a tap at (300, 300).
        holder->setContentSize({768, 1024});
        holder->setPosition(384, 512);
        // Otherwise the holder, which covers the tap point too, could claim a touch the button
        // refuses, and the screen would log nothing.
        holder->setTouchEnabled(false);
        screen->addChild(holder);
        ui::Button* b = button("Box", {300, 300}, holder);
        gate.apply(b, holder);
        log.clear();
        tap({300, 300});
        EXPECT_EQ(log, (gate.clicks ? Log{"Box"} : Log{"screen:began", "screen:ended"}));
        holder->removeFromParent();
    }
}

TEST_F(ButtonTest, HitTestFollowsRunningActions) {
    ui::Button* b = button("Level", {400, 400});
    b->setScale(2.0f, 0.5f);  // 200 x 50
    b->runAction(TurnTo::create(0.5, 90));
    seconds(0.6);
    ASSERT_FLOAT_EQ(b->getRotation(), 90);
    // Upright, the button spans x 375 to 425 and y 300 to 500: (490, 400) misses and (400, 490)
    // hits, the reverse of the unturned shape.
    tap({490, 400});
    tap({400, 490});
    EXPECT_EQ(log, (Log{"screen:began", "screen:ended", "Level"}));
}

TEST_F(ButtonTest, ContentSizeSetsTheTouchAreaAndChildrenStay) {
    ui::Button* thumb = button("thumb", {300, 300});
    Sprite* icon = Sprite::create("ui_test_icon.png");
    icon->setPosition(59, 59.5f);
    thumb->addChild(icon);
    thumb->setContentSize({40, 40});
    EXPECT_EQ(thumb->getContentSize(), Size(40, 40));
    EXPECT_EQ(thumb->getRendererNormal()->getContentSize(), Size(100, 100)) << "the picture keeps its size";
    EXPECT_EQ(thumb->getRendererNormal()->getPosition(), Vec2(20, 20));
    EXPECT_EQ(icon->getParent(), thumb);
    // The touch area is now 280 to 320 each way. (315, 315) is inside; (330, 300) is outside,
    // though still on the picture, which spans 250 to 350.
    tap({315, 315});
    tap({330, 300});
    EXPECT_EQ(log, (Log{"thumb", "screen:began", "screen:ended"}));
}

TEST_F(ButtonTest, FrontMostClaimerWinsAcrossMenusAndButtons) {
    MenuItemImage* item = MenuItemImage::create("ui_test_Next.png", "ui_test_Next.png", note("menu"));
    item->setPosition(300, 300);
    screen->addChild(Menu::create({item}), 12);
    Layer* poster = Layer::create();
    screen->addChild(poster, 102);
    ui::Button* close = button("close", {300, 300}, poster);
    tap({300, 300});
    close->setTouchEnabled(false);  // as an overlay drawn over a list
    tap({300, 300});
    EXPECT_EQ(log, (Log{"close", "menu"}));
}

TEST_F(ButtonTest, ClickMayRemoveTheButtonsAncestors) {
    Layer* popup = Layer::create();
    screen->addChild(popup);
    WeakRef<ui::Button> alive;
    ui::Button* b = button("close", {300, 300}, popup);
    alive = b;
    // Takes the place of the listener set by button(), hence a single entry in the log. The entry
    // is written before the removal, which may free the button.
    b->addClickEventListener([&](Ref* sender) {
        log.push_back(sender == b ? "close" : "?");
        popup->removeFromParent();
    });
    tap({300, 300});
    frames(1);
    EXPECT_EQ(log, (Log{"close"}));
    EXPECT_FALSE(alive);
}

}  // namespace
