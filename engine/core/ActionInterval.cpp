/*
 * Changes node properties over time and combines actions into sequences, spawns and repeats.
 * Simple actions read their start values in begin, at the first update, and then compute each
 * state from t in apply. Compositions turn t into seconds, start a member when its time comes,
 * pass it its own local progress and stop it when it ends. Member calls can run user code that
 * stops or restarts the composition, so start and stop change the counter run_, and the update
 * loops compare it after such calls before touching their state again.
 */
#include "engine/core/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {
namespace {
// A member whose end lies this close to the composition's time has finished.
constexpr double kTimeTolerance = 1e-9;
// Loops of a repeat that one step passes over in full are each run (update(1) and stop) up
// to this many; beyond it the rest are skipped, keeping the clock.
constexpr uint64_t kMaxReplayedLoops = 10000;

// A member must be started when idle, stopped when running and left alone when finished.
// resetMembers makes all of them idle again for a new run.
enum : uint8_t { kIdle = 0, kRunning = 1, kFinished = 2 };
}  // namespace

// --- TargetInterval ---------------------------------------------------------------------

void TargetInterval::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Clearing the flag makes a restarted action read its start values again instead of reusing
    // those of the last run.
    begun_ = false;
}

void TargetInterval::update(double t) {
    if (!target_) return;
    // Start values are read at the first update rather than at the start call, so changes made to
    // the node in between are taken into account.
    if (!begun_) {
        begun_ = true;
        begin();
    }
    apply(t);
}

// --- Moves ------------------------------------------------------------------------------

MoveBy* MoveBy::create(double duration, const Vec2& delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}
bool MoveBy::init(double duration, const Vec2& delta) {
    initWithDuration(duration);
    delta_ = delta;
    return true;
}
MoveBy* MoveBy::clone() const {
    return create(duration_, delta_);
}
void MoveBy::begin() {
    const Vec2& p = target_->getPosition();
    x_.begin(p.x);
    y_.begin(p.y);
    dx_ = delta_.x;
    dy_ = delta_.y;
}
void MoveBy::apply(double t) {
    const Vec2& p = target_->getPosition();
    target_->setPosition(x_.next(p.x, dx_ * t), y_.next(p.y, dy_ * t));
}

MoveTo* MoveTo::create(double duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}
bool MoveTo::init(double duration, const Vec2& position) {
    initWithDuration(duration);
    end_ = position;
    return true;
}
MoveTo* MoveTo::clone() const {
    return create(duration_, end_);
}
// The base records the start position, then the deltas are replaced by the distance to the end, so
// MoveBy::apply serves both classes. From x = 10 to 50, dx_ is 40 and t = 0.5 asks for a total
// change of 20.
void MoveTo::begin() {
    MoveBy::begin();
    dx_ = double(end_.x) - x_.start;
    dy_ = double(end_.y) - y_.start;
}

// --- Jumps ------------------------------------------------------------------------------

JumpBy* JumpBy::create(double duration, const Vec2& delta, double height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}
bool JumpBy::init(double duration, const Vec2& delta, double height, int jumps) {
    initWithDuration(duration);
    delta_ = delta;
    height_ = height;
    // A negative count becomes 0, which makes the hop 0 throughout and leaves a straight move.
    jumps_ = std::max(jumps, 0);
    return true;
}
JumpBy* JumpBy::clone() const {
    return create(duration_, delta_, height_, jumps_);
}
void JumpBy::begin() {
    const Vec2& p = target_->getPosition();
    x_.begin(p.x);
    y_.begin(p.y);
    dx_ = delta_.x;
    dy_ = delta_.y;
}
void JumpBy::apply(double t) {
    // fmod keeps the sign of t, so t < 0 (an ease that overshoots backwards) dips below the path.
    double frac = std::fmod(t * jumps_, 1.0);
    // The parabola is 0 at both ends of a jump and reaches height_ at frac = 0.5. With 2 jumps, t
    // = 0.25 is the first peak, while t = 0.5 and t = 1 lie on the path, so the action ends
    // without a leftover hop.
    double hop = height_ * 4 * frac * (1 - frac);
    const Vec2& p = target_->getPosition();
    target_->setPosition(x_.next(p.x, dx_ * t), y_.next(p.y, dy_ * t + hop));
}

JumpTo* JumpTo::create(double duration, const Vec2& position, double height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}
bool JumpTo::init(double duration, const Vec2& position, double height, int jumps) {
    // The delta passed here is a placeholder: begin overwrites dx_ and dy_ once the start position
    // is known.
    JumpBy::init(duration, Vec2(), height, jumps);
    end_ = position;
    return true;
}
JumpTo* JumpTo::clone() const {
    return create(duration_, end_, height_, jumps_);
}
void JumpTo::begin() {
    JumpBy::begin();
    dx_ = double(end_.x) - x_.start;
    dy_ = double(end_.y) - y_.start;
}

// --- Rotations --------------------------------------------------------------------------

RotateTo* RotateTo::create(double duration, double degrees) {
    return createAutoreleased<RotateTo>(duration, degrees);
}
bool RotateTo::init(double duration, double degrees) {
    initWithDuration(duration);
    end_ = degrees;
    return true;
}
RotateTo* RotateTo::clone() const {
    return create(duration_, end_);
}
// Picks the shorter way round. From 350 to 10 the raw difference is -340, which becomes +20, so
// the node ends at 370, the same direction as 10. A difference of exactly 180 or -180 keeps its
// sign. Reducing the start angle first drops full turns the node has already made.
void RotateTo::begin() {
    start_ = std::fmod(double(target_->getRotation()), 360.0);
    diff_ = std::fmod(end_ - start_, 360.0);
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}
void RotateTo::apply(double t) {
    target_->setRotation(float(start_ + diff_ * t));
}

RotateBy* RotateBy::create(double duration, double degrees) {
    return createAutoreleased<RotateBy>(duration, degrees);
}
bool RotateBy::init(double duration, double degrees) {
    initWithDuration(duration);
    angle_ = degrees;
    return true;
}
RotateBy* RotateBy::clone() const {
    return create(duration_, angle_);
}
void RotateBy::begin() {
    rotation_.begin(target_->getRotation());
}
void RotateBy::apply(double t) {
    target_->setRotation(rotation_.next(target_->getRotation(), angle_ * t));
}

// --- Scales -----------------------------------------------------------------------------

ScaleTo* ScaleTo::create(double duration, float scale) {
    return createAutoreleased<ScaleTo>(duration, scale, scale);
}
ScaleTo* ScaleTo::create(double duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}
bool ScaleTo::init(double duration, float scaleX, float scaleY) {
    initWithDuration(duration);
    endX_ = scaleX;
    endY_ = scaleY;
    return true;
}
ScaleTo* ScaleTo::clone() const {
    return create(duration_, endX_, endY_);
}
void ScaleTo::begin() {
    startX_ = target_->getScaleX();
    startY_ = target_->getScaleY();
    // apply reads the final values, not endX_ and endY_, because ScaleBy keeps factors in those.
    // They also stay unchanged for clone.
    finalX_ = endX_;
    finalY_ = endY_;
}
void ScaleTo::apply(double t) {
    // In double, so that t = 1 gives the final scale exactly.
    target_->setScale(float(startX_ + (double(finalX_) - startX_) * t),
                      float(startY_ + (double(finalY_) - startY_) * t));
}

ScaleBy* ScaleBy::create(double duration, float factor) {
    return create(duration, factor, factor);
}
ScaleBy* ScaleBy::create(double duration, float factorX, float factorY) {
    ScaleBy* action = new (std::nothrow) ScaleBy();
    if (!action) return nullptr;
    action->init(duration, factorX, factorY);  // the factors, kept in end_ until begin
    action->autorelease();
    return action;
}
ScaleBy* ScaleBy::clone() const {
    return create(duration_, endX_, endY_);
}
// The factors multiply the scale found at the start: 2 with factor 1.5 ends at 3. Running the
// action again starts from there and ends at 4.5, and a scale of 0 stays 0.
void ScaleBy::begin() {
    startX_ = target_->getScaleX();
    startY_ = target_->getScaleY();
    finalX_ = startX_ * endX_;
    finalY_ = startY_ * endY_;
}

// --- Fades ------------------------------------------------------------------------------

FadeTo* FadeTo::create(double duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}
bool FadeTo::init(double duration, uint8_t opacity) {
    initWithDuration(duration);
    end_ = opacity;
    return true;
}
FadeTo* FadeTo::clone() const {
    return create(duration_, end_);
}
void FadeTo::begin() {
    start_ = target_->getOpacity();
}
void FadeTo::apply(double t) {
    double v = double(start_) + (double(end_) - double(start_)) * t;
    // An overshooting ease can leave the byte range: from 0 to 255, t = 1.1 rounds to 281, which
    // would wrap to 25 in the cast without the clamp.
    target_->setOpacity(uint8_t(std::clamp(std::lround(v), 0L, 255L)));
}

FadeIn* FadeIn::create(double duration) {
    FadeIn* action = new (std::nothrow) FadeIn();
    if (!action) return nullptr;
    // The fade starts from the node's current opacity, read in begin, so a node that is already
    // opaque does not change.
    action->init(duration, 255);
    action->autorelease();
    return action;
}
FadeIn* FadeIn::clone() const {
    return create(duration_);
}

FadeOut* FadeOut::create(double duration) {
    FadeOut* action = new (std::nothrow) FadeOut();
    if (!action) return nullptr;
    action->init(duration, 0);
    action->autorelease();
    return action;
}
FadeOut* FadeOut::clone() const {
    return create(duration_);
}

// --- Delay ------------------------------------------------------------------------------

DelayTime* DelayTime::create(double duration) {
    return createAutoreleased<DelayTime>(duration);
}
DelayTime* DelayTime::clone() const {
    return create(duration_);
}

// --- Sequence ---------------------------------------------------------------------------

namespace {
// The non-null members, retained, each starting where the previous one ends (or all at 0).
std::vector<ActionMember> makeMembers(const std::vector<FiniteTimeAction*>& actions, bool oneAfterAnother,
                                      const char* kind) {
    std::vector<ActionMember> members;
    members.reserve(actions.size());
    double start = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            ENGINE_WARN("%s: null member skipped", kind);
            continue;
        }
        // This reference is given back by releaseMembers, which the destructors of Sequence and
        // Spawn call.
        a->retain();
        members.push_back({a, start, a->getDuration(), kIdle});
        // Durations of 1, 0.5 and 2 s give starts 0, 1 and 1.5. Durations are read once here, so
        // later changes to a member's duration do not move the schedule.
        if (oneAfterAnother) start += a->getDuration();
    }
    return members;
}

// The returned vector owns nothing: the new composition retains each copy through makeMembers.
// Cloning the members keeps the two compositions from sharing running state.
std::vector<FiniteTimeAction*> cloneMembers(const std::vector<ActionMember>& members) {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(members.size());
    for (const ActionMember& m : members) copies.push_back(m.action->clone());
    return copies;
}

void releaseMembers(std::vector<ActionMember>& members) {
    for (ActionMember& m : members) m.action->release();
    members.clear();
}

// Stops the members still running.
void stopMembers(std::vector<ActionMember>& members, std::size_t from) {
    for (std::size_t i = from; i < members.size(); ++i)
        if (members[i].state == kRunning) {
            // The state changes before the call, so a stop that comes back into this composition
            // does not stop the same member twice.
            members[i].state = kFinished;
            members[i].action->stop();
        }
}

void resetMembers(std::vector<ActionMember>& members) {
    for (ActionMember& m : members) m.state = kIdle;
}
}  // namespace

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    members_ = makeMembers(actions, true, "Sequence");
    // The last member's end is the total, since each start already includes the durations before
    // it. Without members the sequence lasts 0 s.
    initWithDuration(members_.empty() ? 0 : members_.back().start + members_.back().duration);
    return true;
}

Sequence::~Sequence() {
    releaseMembers(members_);
}

Sequence* Sequence::clone() const {
    return create(cloneMembers(members_));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    resetMembers(members_);
    cursor_ = 0;
    // A new value tells an updateTime call still on the stack that its members were reset, so it
    // returns without marking one finished.
    ++run_;
}

void Sequence::stop() {
    ++run_;
    // Members before cursor_ have already been stopped, so the search can begin there.
    stopMembers(members_, cursor_);
    ActionInterval::stop();
}

void Sequence::update(double t) {
    if (!target_ || members_.empty()) return;
    updateTime(t * duration_);
}

// Catches up with a time in seconds, even when one frame crosses several members. With members of
// 1, 0 and 2 s and time 1.5, the first two get update(1) and stop, and the third starts and gets
// (1.5 - 1) / 2 = 0.25.
void Sequence::updateTime(double time) {
    const unsigned run = run_;
    const std::size_t n = members_.size();
    if (cursor_ >= n) return;  // every member has finished
    // The member that `time` falls in: the ones before it have ended.
    std::size_t k = cursor_;
    while (k + 1 < n && time + kTimeTolerance >= members_[k].start + members_[k].duration) ++k;
    // Finish every member passed over, in order.
    for (std::size_t i = cursor_; i < k; ++i) {
        ActionMember& m = members_[i];
        if (m.state == kIdle) {
            m.state = kRunning;
            m.action->startWithTarget(target_);
        }
        // Progress 1 is applied even if the member was never updated before, so long frames skip
        // neither its end state nor its callback.
        m.action->update(1);
        if (run != run_) return;  // a callback stopped or restarted this sequence
        m.state = kFinished;
        m.action->stop();
        cursor_ = i + 1;
    }
    ActionMember& m = members_[k];
    if (m.state == kFinished) return;
    if (m.state == kIdle) {
        m.state = kRunning;
        m.action->startWithTarget(target_);
    }
    if (m.duration <= 0) {
        // A 0 s member (only the last one can stand here) finishes once reached.
        m.action->update(1);
        if (run != run_) return;
        m.state = kFinished;
        m.action->stop();
        cursor_ = k + 1;
        return;
    }
    // A first member of 2 s gets -0.1 at time -0.2, so an overshooting ease can push it behind its
    // start. Later members hold at 0 if time falls back before their start, because cursor_ does
    // not move back. At the end a last member with a duration stays running until stop, so it can
    // also go past 1.
    double local = (time - m.start) / m.duration;
    if (k > 0 && local < 0) local = 0;  // within the tolerance of the hand-over
    m.action->update(local);
}

// --- Spawn ------------------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    members_ = makeMembers(actions, false, "Spawn");
    double longest = 0;
    // The spawn lasts as long as its longest member, or 0 s when it has none.
    for (const ActionMember& m : members_) longest = std::max(longest, m.duration);
    initWithDuration(longest);
    return true;
}

Spawn::~Spawn() {
    releaseMembers(members_);
}

Spawn* Spawn::clone() const {
    return create(cloneMembers(members_));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    resetMembers(members_);
    ++run_;
}

void Spawn::stop() {
    ++run_;
    stopMembers(members_, 0);
    ActionInterval::stop();
}

void Spawn::update(double t) {
    if (!target_) return;
    const unsigned run = run_;
    const double time = t * duration_;
    for (ActionMember& m : members_) {
        if (m.state == kFinished) continue;
        if (m.state == kIdle) {
            m.state = kRunning;
            // All members start in the first update, each one after the members before it have
            // applied their first state.
            m.action->startWithTarget(target_);
        }
        // Members as long as the spawn are stopped with it (and extrapolate past t = 1);
        // shorter ones finish when their time is up.
        const bool finishes =
            m.duration <= 0 || (m.duration < duration_ && time + kTimeTolerance >= m.duration);
        // With members of 1 and 2 s at time 1.5, the first gets exactly 1 and stops, and the
        // second gets 0.75. A 0 s member finishes here, which also avoids dividing by its
        // duration.
        m.action->update(finishes ? 1.0 : time / m.duration);
        // After a restart the member is idle again, and marking it finished here would drop it
        // from the new run.
        if (run != run_) return;
        if (finishes) {
            m.state = kFinished;
            m.action->stop();
        }
    }
}

// --- Repeat -----------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, uint32_t times) {
    return createAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, uint32_t times) {
    if (!action) {
        ENGINE_WARN("Repeat: null action");
        return false;
    }
    action->retain();
    inner_ = action;
    times_ = times;
    // The product is taken in double, so a large count cannot overflow an integer. A count of 0
    // gives 0 s, and update then does nothing.
    initWithDuration(double(times) * action->getDuration());
    return true;
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

Repeat* Repeat::clone() const {
    return create(inner_->clone(), times_);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    loop_ = 0;
    innerRunning_ = false;
    ++run_;
}

void Repeat::stop() {
    ++run_;
    if (innerRunning_) {
        // The flag is cleared first, so a nested stop does not reach the inner action a second
        // time.
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(double t) {
    if (!target_ || times_ == 0) return;
    const unsigned run = run_;
    const double inner = inner_->getDuration();
    // 64 bits leave room for last + 1 even at the largest uint32_t count. The check for 0 above
    // keeps the subtraction from wrapping.
    const uint64_t last = uint64_t(times_) - 1;
    // loop_ ends at last + 1 here, so further updates in the same run find nothing left to do.
    if (inner <= 0) {
        // Every loop takes no time: they all run now, once.
        for (uint64_t replayed = 0; loop_ <= last; ++loop_, ++replayed) {
            if (replayed == kMaxReplayedLoops) {
                ENGINE_WARN("Repeat: %llu loops of a 0 s action skipped",
                            (unsigned long long)(last - loop_ + 1));
                loop_ = last + 1;
                break;
            }
            inner_->startWithTarget(target_);
            innerRunning_ = true;
            inner_->update(1);
            if (run != run_) return;
            innerRunning_ = false;
            inner_->stop();
        }
        return;
    }
    const double time = t * duration_;
    uint64_t target;
    // The end belongs to the last loop, not to a new one. Three loops of 0.5 s at time 1.5 would
    // give index 3; choosing 2 makes the local progress (1.5 - 1) / 0.5 = 1.
    if (time + kTimeTolerance >= duration_) {
        target = last;
    } else if (time <= 0) {
        // Negative time is handled apart because converting a negative floor to an unsigned type
        // is undefined.
        target = 0;
    } else {
        // The tolerance keeps a time just short of a loop boundary, through rounding, from staying
        // in the old loop. With loops of 0.5 s, time 0.7 falls in loop 1 and gives a local
        // progress of 0.4.
        target = std::min(uint64_t(std::floor((time + kTimeTolerance) / inner)), last);
    }
    if (target < loop_) target = loop_;  // loops never run backwards
    while (loop_ < target) {
        if (!innerRunning_) {
            // The flag is set before the inner action runs, so a callback that stops the repeat
            // also stops the inner action.
            innerRunning_ = true;
            inner_->startWithTarget(target_);
        }
        inner_->update(1);
        if (run != run_) return;
        innerRunning_ = false;
        inner_->stop();
        ++loop_;
        if (target - loop_ > kMaxReplayedLoops) loop_ = target;  // keep the clock, skip the replays
    }
    // The current loop starts in the same update that finished the previous one, so no frame is
    // lost between loops.
    if (!innerRunning_) {
        innerRunning_ = true;
        inner_->startWithTarget(target_);
    }
    double local = (time - double(loop_) * inner) / inner;
    // The first loop keeps a negative progress so it can extrapolate backwards; later loops hold
    // at 0.
    if (loop_ > 0 && local < 0) local = 0;
    inner_->update(local);
}

// --- RepeatForever ----------------------------------------------------------------------

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(FiniteTimeAction* action) {
    if (!action) {
        ENGINE_WARN("RepeatForever: null action");
        return false;
    }
    action->retain();
    inner_ = action;
    return true;
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    local_ = 0;
    first_ = true;
    innerRunning_ = false;
    // A step that is still on the stack sees the change and returns, leaving the freshly reset
    // clock and flags alone.
    ++run_;
}

void RepeatForever::stop() {
    ++run_;
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    const unsigned run = run_;
    // The first step ignores dt and applies t = 0, as interval actions do.
    if (first_) {
        first_ = false;
        local_ = 0;
    } else {
        local_ += dt;
    }
    const double inner = inner_->getDuration();
    // A 0 s action gets a branch of its own, because the catch-up loop below would never end with
    // it and the final division would be by 0.
    if (inner <= 0) {
        // One loop per step.
        inner_->startWithTarget(target_);
        innerRunning_ = true;
        inner_->update(1);
        if (run != run_) return;
        innerRunning_ = false;
        inner_->stop();
        local_ = 0;
        return;
    }
    uint64_t replayed = 0;
    // With an inner action of 0.5 s and 1.2 s on the clock, two loops finish, 0.2 s is carried
    // over and the third loop gets progress 0.4 in this same step.
    while (local_ + kTimeTolerance >= inner) {
        // The loop ends in this step: finish it and carry the rest of the time over.
        if (!innerRunning_) {
            innerRunning_ = true;
            inner_->startWithTarget(target_);
        }
        inner_->update(1);
        if (run != run_) return;
        innerRunning_ = false;
        inner_->stop();
        // The tolerance can end a loop slightly early, which would leave a tiny negative rest
        // without the max.
        local_ = std::max(local_ - inner, 0.0);
        // After a very long frame the remaining whole loops are dropped, but the remainder keeps
        // the position within the loop. The test is for equality, so this happens at most once per
        // step.
        if (++replayed == kMaxReplayedLoops) local_ = std::fmod(local_, inner);
    }
    if (!innerRunning_) {
        innerRunning_ = true;
        inner_->startWithTarget(target_);
    }
    inner_->update(local_ / inner);
}

}  // namespace engine
