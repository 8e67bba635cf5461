#pragma once
// Instant actions: each applies its change once, at its first step (or, inside a sequence,
// when the sequence reaches it). None of them runs anything inside `runAction`.
#include <functional>

#include "engine/core/Action.h"
#include "engine/core/Geometry.h"

namespace engine {

// Makes the target visible.
class Show : public ActionInstant {
  public:
    static Show* create();
    bool init() { return true; }
    void update(double t) override;
    Show* clone() const override;
};

// Makes the target invisible (its actions and timers keep running).
class Hide : public ActionInstant {
  public:
    static Hide* create();
    bool init() { return true; }
    void update(double t) override;
    Hide* clone() const override;
};

// Puts the target at a position.
class Place : public ActionInstant {
  public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    void update(double t) override;
    Place* clone() const override;

  private:
    Vec2 position_;
};

// Calls a function. The function may start or stop actions on any node (its own target
// included), remove its target or an ancestor with clean-up, re-parent its target or replace
// the scene; the action that holds it stops stepping when it has been stopped that way.
class CallFunc : public ActionInstant {
  public:
    using Function = std::function<void()>;
    static CallFunc* create(Function function);
    bool init(Function function);
    void update(double t) override;
    CallFunc* clone() const override;

  private:
    Function function_;
};

// Removes the target from its parent, with clean-up by default (its actions, timers and
// listeners stop). Harmless on a node without a parent.
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    void update(double t) override;
    RemoveSelf* clone() const override;

  private:
    bool cleanup_ = true;
};

}  // namespace engine
