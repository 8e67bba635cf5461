#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

using namespace engine;
using ui_testing::Log;
using ui_testing::UiTest;

namespace {

void expectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

class ScrollViewTest : public UiTest {
  protected:
    // A list like the maker choice: a horizontal view of 768 x 900 at (0, 150) whose inner
    // container (1766.4 x 1024) is taller than the view.
    ui::ScrollView* makerList() {
        ui::ScrollView* list = ui::ScrollView::create();
        list->setDirection(ui::ScrollView::Direction::Horizontal);
        list->setPosition(0, 150);
        list->setContentSize({768, 900});
        list->setInnerContainerSize({1766.4f, 1024});
        list->setScrollBarEnabled(false);
        screen->addChild(list);
        return list;
    }
    ui::Button* buttonIn(ui::ScrollView* list, const std::string& name, Vec2 at) {
        ui::Button* b = ui::Button::create("ui_test_" + name + ".png");
        b->setZoomScale(0.001f);
        b->setPosition(at);
        b->addClickEventListener(note(name));
        list->addChild(b);
        return b;
    }
};

TEST_F(ScrollViewTest, InnerContainerStartsAtTheTopLeftAndIsNeverSmallerThanTheView) {
    ui::ScrollView* list = makerList();
    expectNear(list->getInnerContainerPosition(), {0, 900 - 1024});
    EXPECT_EQ(list->getInnerContainerSize(), Size(1766.4f, 1024));

    // A vertical list narrower than its view (the thumbnail panel).
    ui::ScrollView* thumbs = ui::ScrollView::create();
    thumbs->setContentSize({300, 500});
    thumbs->setInnerContainerSize({150, 1050});
    EXPECT_EQ(thumbs->getInnerContainerSize(), Size(300, 1050));
    expectNear(thumbs->getInnerContainerPosition(), {0, 500 - 1050});
    // The inner size may come first.
    ui::ScrollView* early = ui::ScrollView::create();
    early->setInnerContainerSize({150, 1050});
    early->setContentSize({300, 500});
    EXPECT_EQ(early->getInnerContainerSize(), Size(300, 1050));
    expectNear(early->getInnerContainerPosition(), {0, 500 - 1050});
    // Shorter than the view on both axes: the view's size, at the origin.
    thumbs->setInnerContainerSize({100, 100});
    EXPECT_EQ(thumbs->getInnerContainerSize(), Size(300, 500));
    expectNear(thumbs->getInnerContainerPosition(), {0, 0});
}

TEST_F(ScrollViewTest, ButtonsClickUnlessTheViewWasDragged) {
    ui::ScrollView* list = makerList();
    buttonIn(list, "maker1", {384, 410});  // on screen at (384, 150 - 124 + 410) = (384, 436)
    Vec2 onScreen{384, 436};
    tap(onScreen);
    EXPECT_EQ(log, (Log{"maker1"}));

    // A wobble under the threshold still clicks and moves nothing.
    float small = ui::ScrollView::dragThreshold() - 1;
    down(onScreen);
    move(onScreen + Vec2(-small, 0));
    up(onScreen + Vec2(-small, 0));
    EXPECT_EQ(log, (Log{"maker1", "maker1"}));
    expectNear(list->getInnerContainerPosition(), {0, -124});

    // A drag: the container follows the finger past the threshold, and no click.
    down(onScreen);
    move(onScreen + Vec2(-20, 0));  // crosses the threshold: the drag starts here
    move(onScreen + Vec2(-120, 5));
    EXPECT_TRUE(list->isDragging());
    frames(7);  // held still before lifting: no glide
    up(onScreen + Vec2(-120, 5));
    EXPECT_EQ(log, (Log{"maker1", "maker1"}));
    expectNear(list->getInnerContainerPosition(), {-100, -124});

    // A drag that starts on the view's background is the view's own and reaches no listener.
    log.clear();
    down({700, 800});
    move({600, 800});
    up({600, 800});
    EXPECT_TRUE(log.empty());
}

TEST_F(ScrollViewTest, AButtonRemovedUnderTheFingerLeavesTheViewFreeForTheNextDrag) {
    ui::ScrollView* list = makerList();
    ui::Button* b = buttonIn(list, "maker1", {384, 410});
    down({384, 436});
    b->removeFromParent();  // its listener hears no more of this finger
    move({300, 436});
    up({300, 436});
    EXPECT_FALSE(list->isDragging());
    down({600, 600}, 2);
    move({580, 600}, 2);
    move({500, 600}, 2);
    frames(7);
    up({500, 600}, 2);
    expectNear(list->getInnerContainerPosition(), {-80, -124});
}

TEST_F(ScrollViewTest, ATouchOutsideTheViewDoesNotReachClippedChildren) {
    ui::ScrollView* list = makerList();
    buttonIn(list, "below", {384, 150});  // container y 150 → screen y 176: spans 126 to 226
    buttonIn(list, "right", {1352, 410});
    tap({384, 200});  // the part of the button inside the view (which starts at y 150)
    tap({384, 140});  // the part clipped away
    EXPECT_EQ(log, (Log{"below", "screen:began", "screen:ended"}));
    log.clear();
    list->jumpToRight();
    tap({1352 - (1766.4f - 768), 436});
    EXPECT_EQ(log, (Log{"right"}));
}

TEST_F(ScrollViewTest, ProgrammaticScrollIsLinearAndRunsWhileDisabled) {
    ui::ScrollView* list = makerList();
    buttonIn(list, "maker1", {384, 410});
    list->setEnabled(false);
    list->setTouchEnabled(false);
    list->scrollToRight(1.5f, false);
    float end = 768 - 1766.4f;
    frames(45);
    expectNear(list->getInnerContainerPosition(), {end / 2, -124}, 0.05f);
    frames(45);
    expectNear(list->getInnerContainerPosition(), {end, -124});
    EXPECT_FALSE(list->isAutoScrolling());
    list->scrollToLeft(1.0f, false);
    frames(15);
    expectNear(list->getInnerContainerPosition(), {end * 0.75f, -124}, 0.05f);
    frames(45);
    expectNear(list->getInnerContainerPosition(), {0, -124});

    // Disabled: no drag and no clicks on its buttons; the touches go on to the screen.
    down({384, 436});
    move({200, 436});
    up({200, 436});
    EXPECT_EQ(log, (Log{"screen:began", "screen:ended"}));
    expectNear(list->getInnerContainerPosition(), {0, -124});
    list->setEnabled(true);
    list->setTouchEnabled(true);
    log.clear();
    tap({384, 436});
    EXPECT_EQ(log, (Log{"maker1"}));
}

TEST_F(ScrollViewTest, BounceLetsTheContainerPastItsEndsAndSpringsBack) {
    for (bool bounce : {true, false}) {
        SCOPED_TRACE(bounce);
        ui::ScrollView* list = ui::ScrollView::create();
        list->setContentSize({300, 400});
        list->setInnerContainerSize({300, 1000});
        list->setBounceEnabled(bounce);
        screen->addChild(list);
        // Pull down at the top: the container's top would leave the view's top.
        down({150, 300});
        move({150, 280});  // past the threshold
        move({150, 180});  // 100 further down
        expectNear(list->getInnerContainerPosition(), {0, bounce ? -650.0f : -600.0f});
        up({150, 180});
        if (bounce) {
            EXPECT_TRUE(list->isAutoScrolling());
            seconds(0.3);
        }
        expectNear(list->getInnerContainerPosition(), {0, -600});
        list->removeFromParent();
    }
}

TEST_F(ScrollViewTest, AFlickGlidesOnAndStopsAtTheEnd) {
    ui::ScrollView* list = makerList();
    // The drag starts on the first move (past the threshold), then the container follows
    // three moves of 60 units, one per frame; the finger lifts on the next frame. Its speed
    // over those 4 frames is 180 / (4/60 s) = 2700 units per second, which glides
    // 2700 · 0.8 / 3 = 720 units further.
    down({700, 500});
    for (int i = 1; i <= 4; ++i) move({700 - 60.0f * float(i), 500});
    up({460, 500});
    EXPECT_TRUE(list->isAutoScrolling());
    seconds(0.8);
    EXPECT_FALSE(list->isAutoScrolling());
    expectNear(list->getInnerContainerPosition(), {-180 - 720, -124}, 0.01f);
    // Flung hard: it stops at the right end.
    down({700, 500});
    for (int i = 1; i <= 4; ++i) move({700 - 150.0f * float(i), 500});
    up({100, 500});
    seconds(1);
    expectNear(list->getInnerContainerPosition(), {768 - 1766.4f, -124});
    // A touch stops a glide where it is.
    list->jumpToLeft();
    down({700, 500});
    for (int i = 1; i <= 4; ++i) move({700 - 60.0f * float(i), 500});
    up({460, 500});
    frames(5);
    down({300, 300});
    float stopped = list->getInnerContainerPosition().x;
    up({300, 300});
    frames(10);
    EXPECT_EQ(list->getInnerContainerPosition().x, stopped);
    EXPECT_LT(stopped, -240);
}

TEST_F(ScrollViewTest, DragsConvertThroughScaledAncestorsAndScaleZeroTakesNothing) {
    Layer* dialog = Layer::create();
    dialog->setScale(2);  // scales about the screen's centre
    screen->addChild(dialog);
    ui::ScrollView* list = ui::ScrollView::create();
    list->setContentSize({200, 200});
    list->setInnerContainerSize({200, 600});
    list->setPosition(284, 412);  // view centre at the dialog's centre (384, 512)
    dialog->addChild(list);
    down({384, 512});
    move({384, 532});
    move({384, 612});  // 80 screen pixels past the threshold point: 40 units
    frames(7);
    up({384, 612});
    expectNear(list->getInnerContainerPosition(), {0, -400 + 40});

    dialog->setScale(0);
    log.clear();
    tap({384, 512});
    EXPECT_EQ(log, (Log{"screen:began", "screen:ended"}));
}

struct ScissorRecorder : Renderer {
    std::vector<Rect> pushed;
    int depth = 0;
    void pushScissor(const Rect& r) override {
        pushed.push_back(r);
        ++depth;
    }
    void popScissor() override { --depth; }
};

TEST_F(ScrollViewTest, DrawingIsClippedToTheViewInWorldUnits) {
    Layer* panel = Layer::create();
    panel->setScale(0.5f);
    screen->addChild(panel);
    ui::ScrollView* list = ui::ScrollView::create();
    list->setContentSize({400, 200});
    list->setPosition(384, 512);
    panel->addChild(list);
    ScissorRecorder recorder;
    director().setRenderer(&recorder);
    frames(1);
    director().setRenderer(nullptr);
    ASSERT_EQ(recorder.pushed.size(), 1u);
    EXPECT_EQ(recorder.depth, 0);
    Rect r = recorder.pushed[0];
    EXPECT_NEAR(r.getMinX(), 384, 1e-3);
    EXPECT_NEAR(r.getMinY(), 512, 1e-3);
    EXPECT_NEAR(r.size.width, 200, 1e-3);
    EXPECT_NEAR(r.size.height, 100, 1e-3);
}

}  // namespace
