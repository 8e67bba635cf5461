#pragma once
// Widgets on a running scene, fed with touches in GL coordinates (y up) through the real
// dispatcher, one frame per call.
#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "support/EngineFixture.h"

namespace ui_testing {

using Log = std::vector<std::string>;

class UiTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        screen = engine::Layer::create();
        scene->addChild(screen);
        // The screen's own all-at-once listener, as every screen has one.
        auto* l = engine::EventListenerTouchAllAtOnce::create();
        l->onTouchesBegan = [this](const std::vector<engine::Touch*>&, engine::Event*) {
            log.push_back("screen:began");
        };
        l->onTouchesEnded = [this](const std::vector<engine::Touch*>&, engine::Event*) {
            log.push_back("screen:ended");
        };
        dispatcher().addEventListenerWithSceneGraphPriority(l, screen);
    }
    engine::EventDispatcher& dispatcher() { return director().getEventDispatcher(); }
    static engine::Vec2 toView(engine::Vec2 gl) { return {gl.x, 1024 - gl.y}; }
    void down(engine::Vec2 gl, int id = 1) {
        dispatcher().queueTouchBegan(id, toView(gl));
        frames(1);
    }
    void move(engine::Vec2 gl, int id = 1) {
        dispatcher().queueTouchMoved(id, toView(gl));
        frames(1);
    }
    void up(engine::Vec2 gl, int id = 1) {
        dispatcher().queueTouchEnded(id, toView(gl));
        frames(1);
    }
    void cancel(engine::Vec2 gl, int id = 1) {
        dispatcher().queueTouchCancelled(id, toView(gl));
        frames(1);
    }
    void tap(engine::Vec2 gl) {
        down(gl);
        up(gl);
    }
    // A callback that writes `name` into the log.
    std::function<void(engine::Ref*)> note(const std::string& name) {
        return [this, name](engine::Ref*) { log.push_back(name); };
    }

    engine::Layer* screen = nullptr;
    Log log;
};

}  // namespace ui_testing
