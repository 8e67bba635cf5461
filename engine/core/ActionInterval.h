#pragma once
// Interval actions: moves, jumps, rotations, scales, fades, delays, and the compositions
// (sequence, spawn, repeat, repeat forever).
//
// Every action follows the step rules of Action.h. On top of them:
// - Actions that read their target (every "to" action, and scale by) read it when they
//   begin: on their first update after being started. An action run on a node that is not
//   yet in the running scene therefore starts from the node's state on its first step, and
//   a member of a sequence from the state the earlier members left.
// - Moves and jumps, "to" and "by" alike, apply the change since their previous update, so
//   concurrent ones add up: two hops in place on one node leave it where it was, and a move
//   to a point lands there unless something else moved the node meanwhile (the changes then
//   add up). Rotate by does the same. Rotate to, scale and fade actions set the value
//   outright from their start value; of two running at once on one property, the one
//   stepped later in the frame wins.
// - Given t outside [0, 1] (an overshooting ease), every action extrapolates its formula.
// - Compositions keep their time in double seconds. A member is started when its
//   composition reaches it; a member that is passed over (even several in one long frame)
//   gets update(1) and stop exactly once, so every callback fires exactly once. 0 s members
//   finish as soon as they are reached. A member whose end lies within 1e-9 s of the
//   composition's time counts as finished, so a member that ends on a frame boundary hands
//   over in that frame.
#include <cstdint>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Geometry.h"

namespace engine {

// Follows one float property that an action changes by offsets from its start value while
// other actions may change it too: the changes made by others since the last update are
// added to the start, so concurrent changes add up, and an action that runs alone ends
// exactly on its start value plus its full offset.
struct OffsetTrack {
    double start = 0;
    double others = 0;  // changes made by others since begin
    float last = 0;     // the value set by the last update
    void begin(float value) {
        start = value;
        others = 0;
        last = value;
    }
    // The value for `offset` from the start, given the property's current value.
    float next(float current, double offset) {
        others += double(current) - double(last);
        last = float(start + others + offset);
        return last;
    }
};

// Base of the actions that read their target when they begin (see above).
class TargetInterval : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void update(double t) final;

  protected:
    // Reads the target's start state.
    virtual void begin() {}
    // Applies progress t to the target.
    virtual void apply(double t) = 0;

  private:
    bool begun_ = false;
};

// Moves by a delta.
class MoveBy : public TargetInterval {
  public:
    static MoveBy* create(double duration, const Vec2& delta);
    bool init(double duration, const Vec2& delta);
    MoveBy* clone() const override;

  protected:
    void begin() override;
    void apply(double t) override;
    Vec2 delta_;
    double dx_ = 0, dy_ = 0;  // the delta of this run
    OffsetTrack x_, y_;
};

// Moves to a point: the delta from the position it begins at.
class MoveTo : public MoveBy {
  public:
    static MoveTo* create(double duration, const Vec2& position);
    bool init(double duration, const Vec2& position);
    MoveTo* clone() const override;

  protected:
    void begin() override;
    Vec2 end_;
};

// Travels by a delta in a straight line while hopping `jumps` times: the height above the
// straight path is 4·height·f·(1 − f), f the fractional part of t·jumps.
class JumpBy : public TargetInterval {
  public:
    static JumpBy* create(double duration, const Vec2& delta, double height, int jumps);
    bool init(double duration, const Vec2& delta, double height, int jumps);
    JumpBy* clone() const override;

  protected:
    void begin() override;
    void apply(double t) override;
    Vec2 delta_;
    double height_ = 0;
    int jumps_ = 1;
    double dx_ = 0, dy_ = 0;  // the delta of this run
    OffsetTrack x_, y_;
};

// Jumps to a point: a jump by the delta from the position it begins at.
class JumpTo : public JumpBy {
  public:
    static JumpTo* create(double duration, const Vec2& position, double height, int jumps);
    bool init(double duration, const Vec2& position, double height, int jumps);
    JumpTo* clone() const override;

  protected:
    void begin() override;
    Vec2 end_;
};

// Turns to an angle (degrees, clockwise) the shortest way: the start angle is taken modulo
// 360 and the turn is the difference brought into [−180, 180]. The final rotation equals
// the target modulo 360 (from 0 to 190 it turns −170 and reads −170 at the end).
class RotateTo : public TargetInterval {
  public:
    static RotateTo* create(double duration, double degrees);
    bool init(double duration, double degrees);
    RotateTo* clone() const override;

  protected:
    void begin() override;
    void apply(double t) override;
    double end_ = 0;
    double start_ = 0;
    double diff_ = 0;
};

// Turns by an angle (degrees, clockwise), as a delta.
class RotateBy : public TargetInterval {
  public:
    static RotateBy* create(double duration, double degrees);
    bool init(double duration, double degrees);
    RotateBy* clone() const override;

  protected:
    void begin() override;
    void apply(double t) override;
    double angle_ = 0;
    OffsetTrack rotation_;
};

// Scales to a uniform or per-axis scale.
class ScaleTo : public TargetInterval {
  public:
    static ScaleTo* create(double duration, float scale);
    static ScaleTo* create(double duration, float scaleX, float scaleY);
    bool init(double duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;

  protected:
    void begin() override;
    void apply(double t) override;
    float endX_ = 1, endY_ = 1;  // the target scale (scale by: the factors)
    float startX_ = 1, startY_ = 1;
    float finalX_ = 1, finalY_ = 1;  // the scale this run ends on
};

// Scales by a factor (uniform or per axis) of the scale it begins at.
class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(double duration, float factor);
    static ScaleBy* create(double duration, float factorX, float factorY);
    ScaleBy* clone() const override;

  protected:
    void begin() override;
};

// Fades the node's own opacity to a value (rounded to the nearest step, clamped to 0-255).
class FadeTo : public TargetInterval {
  public:
    static FadeTo* create(double duration, uint8_t opacity);
    bool init(double duration, uint8_t opacity);
    FadeTo* clone() const override;

  protected:
    void begin() override;
    void apply(double t) override;
    uint8_t end_ = 255;
    uint8_t start_ = 255;
};

// Fades to 255.
class FadeIn : public FadeTo {
  public:
    static FadeIn* create(double duration);
    FadeIn* clone() const override;
};

// Fades to 0.
class FadeOut : public FadeTo {
  public:
    static FadeOut* create(double duration);
    FadeOut* clone() const override;
};

// Waits.
class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(double duration);
    bool init(double duration) { return initWithDuration(duration); }
    DelayTime* clone() const override;
};

// One member of a sequence or spawn, kept in one array so that a step touches little memory.
struct ActionMember {
    FiniteTimeAction* action;  // retained by the composition
    double start;              // seconds from the composition's start (0 in a spawn)
    double duration;
    uint8_t state;  // idle, running or finished in the current run
};

// Runs its members one after the other; lasts the sum of their durations. Null members are
// skipped.
class Sequence : public ActionInterval {
  public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Sequence* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;

  private:
    void updateTime(double time);
    std::vector<ActionMember> members_;
    std::size_t cursor_ = 0;  // the first member not finished
    unsigned run_ = 0;        // changes on every start and stop
};

// Runs its members together; lasts as long as the longest. Shorter members finish (update(1)
// and stop) when their own time is up and then leave their properties alone.
class Spawn : public ActionInterval {
  public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Spawn* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;
    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;

  private:
    std::vector<ActionMember> members_;
    unsigned run_ = 0;
};

// Runs an action `times` times in a row (any count up to 4294967295; the duration, times ×
// the inner duration, is kept in double). Each loop restarts the inner action, so "to"
// members begin again from the state the previous loop left; time past the end of a loop
// carries into the next. A 0 s inner action runs all its loops in the first step. Loops that
// one step passes over in full each run (update(1) and stop), up to 10000 per step; beyond
// that the rest are skipped and the repeat carries on at the right point of its clock.
class Repeat : public ActionInterval {
  public:
    static Repeat* create(FiniteTimeAction* action, uint32_t times);
    bool init(FiniteTimeAction* action, uint32_t times);
    ~Repeat() override;
    Repeat* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    uint32_t getTimes() const { return times_; }

  private:
    FiniteTimeAction* inner_ = nullptr;  // retained
    uint32_t times_ = 1;
    uint64_t loop_ = 0;  // the loop being run
    bool innerRunning_ = false;
    unsigned run_ = 0;
};

// Runs an action again and again and never finishes. The time past the end of a loop
// carries into the next, so the loops keep to the clock whatever the frame rate; several
// loops that fit in one long frame each run (update(1) and stop; up to 10000 per step, the
// rest are skipped keeping the clock). A 0 s inner action runs once per step.
class RepeatForever : public Action {
  public:
    static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);
    ~RepeatForever() override;
    RepeatForever* clone() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    FiniteTimeAction* getInnerAction() const { return inner_; }

  private:
    FiniteTimeAction* inner_ = nullptr;  // retained
    double local_ = 0;                   // time into the current loop
    bool first_ = true;
    bool innerRunning_ = false;
    unsigned run_ = 0;
};

}  // namespace engine
