/*
 * Covers how queued touches and keys travel from the dispatcher to listeners attached to scene
 * nodes. Tests queue events, run a frame so that they are delivered, and compare the names the
 * listeners wrote to a shared log. They fix the order of delivery, what happens when listeners or
 * nodes change during dispatch, how a touch is claimed, and that input stops during a scene fade.
 * Within a test the dispatcher keeps track of fingers that are down, so a touch left open affects
 * the steps that follow.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class InputTest : public EngineTest {
  protected:
    EventDispatcher& dispatcher() { return director().getEventDispatcher(); }
    // Points are given in GL coordinates (y up) and queued in view coordinates (y down).
    static Vec2 toView(Vec2 gl) { return {gl.x, 1024 - gl.y}; }
    void down(int id, Vec2 gl) { dispatcher().queueTouchBegan(id, toView(gl)); }
    void move(int id, Vec2 gl) { dispatcher().queueTouchMoved(id, toView(gl)); }
    void up(int id, Vec2 gl) { dispatcher().queueTouchEnded(id, toView(gl)); }
    // Both phases are queued before the frame runs, so one frame delivers began and ended, in that
    // order.
    void tap(Vec2 gl) {
        down(1, gl);
        up(1, gl);
        frames(1);
    }

    // An all-at-once listener on `node` that writes "<name>:<phase>" into `log`.
    EventListenerTouchAllAtOnce* record(Node* node, const std::string& name, bool cancelled = false) {
        auto* l = EventListenerTouchAllAtOnce::create();
        l->onTouchesBegan = [this, name](const std::vector<Touch*>&, Event*) {
            log.push_back(name + ":began");
        };
        l->onTouchesMoved = [this, name](const std::vector<Touch*>&, Event*) {
            log.push_back(name + ":moved");
        };
        l->onTouchesEnded = [this, name](const std::vector<Touch*>&, Event*) {
            log.push_back(name + ":ended");
        };
        if (cancelled)
            l->onTouchesCancelled = [this, name](const std::vector<Touch*>&, Event*) {
                log.push_back(name + ":cancelled");
            };
        dispatcher().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // Siblings with the same z are drawn in the order they were added, so with the default z the
    // later layer is in front and hears input first.
    Layer* layer(Node* parent, int z = 0) {
        Layer* l = Layer::create();
        parent->addChild(l, z);
        return l;
    }

    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(InputTest, ListenersRunFrontMostFirstInDrawOrder) {
    // Draw order: back (z -1 under the scene's own picture), base, base's negative-z child
    // (drawn before base), base's child, top (z 5); lifted (global z 1, inside base) last.
    Layer* base = layer(scene, 0);
    Layer* top = layer(scene, 5);
    Layer* back = layer(scene, -1);
    Node* under = Node::create();
    base->addChild(under, -3);
    Node* over = Node::create();
    base->addChild(over, 2);
    Node* lifted = Node::create();
    // The global z lifts this node over top, even though its parent base lies below top.
    lifted->setGlobalZOrder(1);
    base->addChild(lifted);
    // Registered in an order unrelated to drawing.
    for (auto [node, name] : std::vector<std::pair<Node*, const char*>>{{over, "over"},
                                                                        {back, "back"},
                                                                        {lifted, "lifted"},
                                                                        {top, "top"},
                                                                        {under, "under"},
                                                                        {base, "base"}}) {
        record(node, name);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [this, name = std::string(name)](KeyCode, Event*) {
            log.push_back(name + ":key");
        };
        dispatcher().addEventListenerWithSceneGraphPriority(keys, node);
    }
    down(1, {10, 10});
    dispatcher().queueKeyReleased(KeyCode::Back);
    frames(1);
    // This is the draw order back, under, base, over, top, lifted read backwards. The touch goes
    // through all the listeners before the key that was queued after it is handed out.
    EXPECT_EQ(log, (Log{"lifted:began", "top:began", "over:began", "base:began", "under:began", "back:began",
                        "lifted:key", "top:key", "over:key", "base:key", "under:key", "back:key"}));

    // A z change moves the node in the order.
    log.clear();
    // The listeners are not registered again; the order must follow the current z. At -5 top lies
    // even behind back at -1, so it is heard last. Finger 1 is still down from above, which is why
    // a move is delivered at all.
    top->setLocalZOrder(-5);
    move(1, {20, 20});
    frames(1);
    EXPECT_EQ(log,
              (Log{"lifted:moved", "over:moved", "base:moved", "under:moved", "back:moved", "top:moved"}));
}

TEST_F(InputTest, EveryEnabledListenerSeesEveryTouchAndDisabledOnesNothing) {
    Layer* screen = layer(scene, 0);
    Layer* popup = layer(scene, 101);
    record(screen, "screen");
    EventListenerTouchAllAtOnce* popupListener = record(popup, "popup");
    tap({100, 100});
    // The popup is in front but does not take the touch away: an all-at-once listener behind it
    // hears both phases. Blocking the screen under a popup thus takes a disabled listener, not
    // just a higher z.
    EXPECT_EQ(log, (Log{"popup:began", "screen:began", "popup:ended", "screen:ended"}));

    log.clear();
    popupListener->setEnabled(false);
    tap({100, 100});
    EXPECT_EQ(log, (Log{"screen:began", "screen:ended"}));

    log.clear();
    popupListener->setEnabled(true);
    tap({100, 100});
    EXPECT_EQ(log, (Log{"popup:began", "screen:began", "popup:ended", "screen:ended"}));
}

TEST_F(InputTest, ListenerSwitchedOffAndOnKeepsTheFingerDown) {
    Layer* screen = layer(scene);
    EventListenerTouchAllAtOnce* listener = record(screen, "screen");
    // The began handler turns input off, as a scene does while an animation runs.
    listener->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) {
        log.push_back("screen:began");
        listener->setEnabled(false);
    };
    down(7, {100, 100});
    move(7, {110, 100});
    frames(1);
    // The move was queued before the frame, but by the time it is handed out the listener is off,
    // so it is missed and not delivered later.
    EXPECT_EQ(log, (Log{"screen:began"}));

    listener->setEnabled(true);
    // A listener made while the finger is down follows it as well.
    record(layer(scene), "late");
    move(7, {120, 100});
    up(7, {130, 100});
    frames(1);
    // The dispatcher keeps the finger, not the listener, so both listeners get moves and the end
    // without a began of their own in this phase. The late layer was added last with the same z
    // and therefore comes first.
    EXPECT_EQ(log, (Log{"screen:began", "late:moved", "screen:moved", "late:ended", "screen:ended"}));
}

TEST_F(InputTest, TouchCarriesIdAndLocationsInViewAndGlCoordinates) {
    Layer* screen = layer(scene);
    auto* l = EventListenerTouchAllAtOnce::create();
    // Each row holds the id, the view y, the GL x and y, the previous GL y and the GL y at which
    // the touch started.
    std::vector<std::vector<float>> seen;
    auto keep = [&](const std::vector<Touch*>& touches, Event* event) {
        ASSERT_EQ(touches.size(), 1u);
        ASSERT_EQ(event->getType(), Event::Type::Touch);
        Touch* t = touches.front();
        seen.push_back({float(t->getId()), t->getLocationInView().y, t->getLocation().x, t->getLocation().y,
                        t->getPreviousLocation().y, t->getStartLocation().y});
    };
    // One handler serves all three phases, so the rows follow the order of the events.
    l->onTouchesBegan = keep;
    l->onTouchesMoved = keep;
    l->onTouchesEnded = keep;
    dispatcher().addEventListenerWithSceneGraphPriority(l, screen);
    dispatcher().queueTouchBegan(3, {50, 1000});  // view y 1000 is GL y 24
    dispatcher().queueTouchMoved(3, {60, 900});
    dispatcher().queueTouchEnded(3, {70, 800});
    frames(1);
    // On began, the previous and start positions equal the current one. In the last row view y 800
    // is GL 1024 - 800 = 224, the previous 124 comes from view y 900, and the start stays 24.
    EXPECT_EQ(seen, (std::vector<std::vector<float>>{
                        {3, 1000, 50, 24, 24, 24}, {3, 900, 60, 124, 24, 24}, {3, 800, 70, 224, 124, 24}}));
    EXPECT_EQ(dispatcher().activeTouchCount(), 0);
}

TEST_F(InputTest, CancelReachesOnlyListenersThatBindIt) {
    record(layer(scene), "plain");
    record(layer(scene), "binds", /*cancelled=*/true);
    down(1, {5, 5});
    dispatcher().queueTouchCancelled(1, toView({5, 5}));
    // A second began for a finger still down cancels the old touch first.
    down(2, {5, 5});
    down(2, {6, 6});
    frames(1);
    // The layer of binds was added later and comes first. The entries up to the first cancelled
    // belong to finger 1. Finger 2 then gives a began, a cancel for the old touch and a new began;
    // plain hears both begans but nothing of the cancel.
    EXPECT_EQ(log, (Log{"binds:began", "plain:began", "binds:cancelled", "binds:began", "plain:began",
                        "binds:cancelled", "binds:began", "plain:began"}));
    // Moves and ends of fingers that are not down are ignored.
    log.clear();
    move(9, {1, 1});
    up(9, {1, 1});
    frames(1);
    EXPECT_TRUE(log.empty());
}

TEST_F(InputTest, ListenersFollowTheirNodesLifetime) {
    Node* parked = Node::create();  // not in the scene yet
    // Becomes false once the node is destroyed, so it shows the node's end without keeping it
    // alive.
    WeakRef<Node> parkedAlive(parked);
    // A created node belongs to the autorelease pool, which drains with the frame. This extra
    // reference carries it through the first tap and is given back once the scene holds the node.
    parked->retain();
    record(parked, "parked");
    tap({1, 1});
    EXPECT_TRUE(log.empty()) << "a node outside the running scene takes no input";

    scene->addChild(parked);
    parked->release();
    tap({1, 1});
    EXPECT_EQ(log, (Log{"parked:began", "parked:ended"}));

    // Re-parenting keeps the listener; removal with clean-up ends it.
    log.clear();
    Layer* other = layer(scene);
    parked->reparentKeepingWorldPosition(other, 0);
    tap({1, 1});
    EXPECT_EQ(log, (Log{"parked:began", "parked:ended"}));
    std::size_t before = dispatcher().listenerCount();
    parked->removeFromParent();
    // The listener is gone as soon as the node is removed, without waiting for a frame, and the
    // node dies with it since its parent held the last reference.
    EXPECT_EQ(dispatcher().listenerCount(), before - 1);
    EXPECT_FALSE(parkedAlive);
    log.clear();
    tap({1, 1});
    EXPECT_TRUE(log.empty());

    // Destruction without clean-up removes it too.
    Node* loose = Node::create();
    record(loose, "loose");
    before = dispatcher().listenerCount();
    frames(1);  // the pool drains and `loose` goes
    EXPECT_EQ(dispatcher().listenerCount(), before - 1);
}

TEST_F(InputTest, CallbacksMayRemoveNodesListenersAndTheSceneWhileDispatching) {
    Layer* a = layer(scene, 3);
    Layer* b = layer(scene, 2);
    Layer* c = layer(scene, 1);
    WeakRef<Layer> aAlive(a), bAlive(b);
    // The pointers to the listeners are kept so that their handlers can be replaced below, after
    // registration.
    EventListenerTouchAllAtOnce* la = record(a, "a");
    record(b, "b");
    EventListenerTouchAllAtOnce* lc = record(c, "c");
    // The front-most listener removes its own node and the next one's (both destroyed), and
    // a later listener removes itself.
    la->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) {
        log.push_back("a:began");
        a->removeFromParent();
        b->removeFromParent();
        // The dispatcher holds on to the node whose callback is running; otherwise the rest of
        // this handler would run on a destroyed node and listener.
        log.push_back(aAlive ? "a kept during its callback" : "a gone");
    };
    lc->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) {
        log.push_back("c:began");
        // The listener removes itself while its own handler runs, and the second call then removes
        // by target when this one is already gone. Both must be harmless in the middle of a
        // dispatch.
        dispatcher().removeEventListener(lc);
        dispatcher().removeEventListenersForTarget(c);
    };
    down(1, {1, 1});
    up(1, {1, 1});
    frames(1);
    // b never appears, since it was removed before its turn came. No ended follows either: by then
    // all three listeners are gone, although the event had been queued before the frame.
    EXPECT_EQ(log, (Log{"a:began", "a kept during its callback", "c:began"}));
    EXPECT_FALSE(aAlive);
    EXPECT_FALSE(bAlive);

    // Replacing the scene from a callback: the switch happens at the end of the frame, so the
    // rest of the frame's events still reach the old scene, and then its listeners are gone.
    log.clear();
    Layer* d = layer(scene);
    EventListenerTouchAllAtOnce* ld = record(d, "d");
    ld->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) {
        log.push_back("d:began");
        director().replaceScene(Scene::create());
        // Removing another node of the old scene after asking for the switch must not disturb the
        // pending replacement.
        c->removeFromParent();
    };
    tap({1, 1});
    EXPECT_EQ(log, (Log{"d:began", "d:ended"}));
    EXPECT_NE(director().getRunningScene(), scene);
    // The listeners belonged to nodes of the old scene, so none may be left once the new, empty
    // scene is running.
    EXPECT_EQ(dispatcher().listenerCount(), 0u);
}

TEST_F(InputTest, ClaimedTouchGoesOnlyToItsClaimer) {
    Layer* screen = layer(scene, 0);
    Layer* front = layer(scene, 10);
    Layer* back = layer(scene, -10);
    record(screen, "screen");
    auto claimer = [&](Node* node, const std::string& name, bool claims) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this, name, claims](Touch* t, Event*) {
            log.push_back(name + ":asked");
            // Only a touch starting left of x 100 is claimed, and only by a listener made with
            // claims set. Returning false passes the touch on to the next listener.
            return claims && t->getLocation().x < 100;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        dispatcher().addEventListenerWithSceneGraphPriority(l, node);
    };
    claimer(front, "front", false);
    claimer(back, "back", true);  // behind the screen, yet asked before any all-at-once listener
    down(1, {50, 50});
    move(1, {500, 50});
    up(1, {500, 50});
    frames(1);
    // The claim is settled at began and then holds: the move to x 500 still goes to back, although
    // a touch starting there would not be claimed. The front listener is asked once and never
    // again, and screen hears nothing.
    EXPECT_EQ(log, (Log{"front:asked", "back:asked", "back:moved", "back:ended"}));

    log.clear();
    tap({500, 50});  // no one claims
    // After both refuse, the touch falls through to the all-at-once listener, and the refusing
    // ones do not hear its end.
    EXPECT_EQ(log, (Log{"front:asked", "back:asked", "screen:began", "screen:ended"}));
}

TEST_F(InputTest, InputIsOffDuringAFade) {
    Layer* screen = layer(scene);
    record(screen, "old");
    auto* item = EventListenerTouchOneByOne::create();
    item->onTouchBegan = [this](Touch* t, Event*) {
        log.push_back("item:asked");
        // Finger 1 at x 10 is claimed, while finger 3 at x 100 is refused and goes on to the old
        // screen.
        return t->getLocation().x < 15;
    };
    item->onTouchEnded = [this](Touch*, Event*) { log.push_back("item:ended"); };
    item->onTouchCancelled = [this](Touch*, Event*) { log.push_back("item:cancelled"); };
    dispatcher().addEventListenerWithSceneGraphPriority(item, screen);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode, Event*) { log.push_back("key"); };
    dispatcher().addEventListenerWithSceneGraphPriority(keys, screen);

    down(1, {10, 10});    // claimed by the item
    down(3, {100, 100});  // heard by the screen
    frames(1);
    Scene* next = Scene::create();
    // Registered before the switch, so a stray event during the fade would show up in the log as
    // new.
    record(layer(next), "new");
    director().replaceScene(next, 1.0f);
    frames(1);
    ASSERT_TRUE(director().isInTransition());
    EXPECT_FALSE(dispatcher().isEnabled());
    up(1, {10, 10});
    down(2, {20, 20});  // dropped, and never tracked
    dispatcher().queueKeyReleased(KeyCode::Back);
    frames(1);
    EXPECT_EQ(dispatcher().activeTouchCount(), 0) << "fingers down at the switch are forgotten";
    // The item is asked once for each finger and claims the first, the screen hears the second. At
    // the switch the claimed touch is cancelled; the screen's listener binds no cancel, so finger
    // 3 ends without an entry. The up, the new finger and the key queued during the fade leave no
    // trace.
    EXPECT_EQ(log, (Log{"item:asked", "item:asked", "old:began", "item:cancelled"}));

    // Slightly longer than the one-second fade, so that it has surely ended.
    seconds(1.1);
    ASSERT_FALSE(director().isInTransition());
    log.clear();
    // Finger 2 went down during the fade and finger 3 before it; neither may reach the new scene
    // halfway through a gesture.
    for (int id : {2, 3}) {
        move(id, {30, 30});
        up(id, {30, 30});
    }
    frames(1);
    EXPECT_TRUE(log.empty()) << "fingers from before or during the fade stay unknown";
    tap({40, 40});
    EXPECT_EQ(log, (Log{"new:began", "new:ended"}));
}

}  // namespace
