#pragma once
// Shared by the action tests: a running scene, a node in it, and a clock counted from the
// moment an action was run (its first step applies t = 0; each later frame adds 1/60 s).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Actions.h"
#include "engine/core/Sprite.h"
#include "support/EngineFixture.h"

namespace actions_test {

using testing_support::kFrame;

class ActionsTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        node = engine::Sprite::create("node.png");
        scene->addChild(node);
    }
    // Runs `action` on `target` and restarts the clock.
    void run(engine::Action* action, engine::Node* target = nullptr) {
        (target ? target : node)->runAction(action);
        restartClock();
    }
    // Counts from now: the next frame is the first step of actions run before it.
    void restartClock() { stepped_ = 0; }
    // Steps until `seconds` have passed since the first step (-1: no step at all yet).
    void advanceTo(double seconds) {
        int want = seconds < 0 ? 0 : 1 + int(std::lround(seconds * 60));
        for (; stepped_ < want; ++stepped_) director().step(kFrame);
    }

    engine::Sprite* node = nullptr;

  private:
    int stepped_ = 0;
};

// A test action that records what its owner asks of it.
class Probe : public engine::ActionInterval {
  public:
    static Probe* create(double duration, std::vector<std::string>* log, std::string name) {
        return engine::createAutoreleased<Probe>(duration, log, std::move(name));
    }
    bool init(double duration, std::vector<std::string>* log, std::string name) {
        initWithDuration(duration);
        log_ = log;
        name_ = std::move(name);
        return true;
    }
    Probe* clone() const override { return create(duration_, log_, name_); }
    void startWithTarget(engine::Node* target) override {
        ActionInterval::startWithTarget(target);
        log_->push_back(name_ + " start");
    }
    void update(double t) override {
        if (t == 1) log_->push_back(name_ + " end");
    }
    void stop() override {
        log_->push_back(name_ + " stop");
        ActionInterval::stop();
    }

  private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

}  // namespace actions_test
