/*
 * Reshapes an action's progress: the curve functions are plain maths on t, and the wrapper classes
 * feed the result to the action they hold. The wrapper keeps the time as an ActionInterval, and
 * ActionEase::update hands ease(t) straight to the inner action's update, so the inner action's
 * own step is not called here. The inner action is retained from init until the destructor and has
 * to be started through the wrapper before it is updated.
 */
#include "engine/core/ActionEase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"

namespace engine {

namespace ease {
namespace {
// With this value backIn dips to about -0.1 near t = 0.42, so a move of 100 units first backs up
// by about 10.
constexpr double kBack = 1.70158;
constexpr double kBackInOut = kBack * 1.525;
}  // namespace

double in(double t, double rate) {
    return std::pow(std::clamp(t, 0.0, 1.0), rate);
}

double out(double t, double rate) {
    return std::pow(std::clamp(t, 0.0, 1.0), 1 / rate);
}

double inOut(double t, double rate) {
    t = std::clamp(t, 0.0, 1.0) * 2;
    if (t < 1) return 0.5 * std::pow(t, rate);
    return 1 - 0.5 * std::pow(2 - t, rate);
}

double backIn(double t) {
    return t * t * ((kBack + 1) * t - kBack);
}

// This is backIn turned around: backOut(t) = 1 - backIn(1 - t), so the overshoot comes near the
// end.
double backOut(double t) {
    t -= 1;
    return t * t * ((kBack + 1) * t + kBack) + 1;
}

double backInOut(double t) {
    t *= 2;
    if (t < 1) return t * t * ((kBackInOut + 1) * t - kBackInOut) / 2;
    t -= 2;
    return t * t * ((kBackInOut + 1) * t + kBackInOut) / 2 + 1;
}

double bounceOut(double t) {
    constexpr double k = 7.5625, d = 2.75;
    if (t < 1 / d) return k * t * t;
    if (t < 2 / d) {
        // Shifting t centres the arc on its lowest point. Since 7.5625 = 2.75², neighbouring arcs
        // meet at 1: at t = 2 / 2.75 this one gives 0.25 + 0.75.
        t -= 1.5 / d;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return k * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return k * t * t + 0.984375;
}

double elasticIn(double t, double period) {
    // The formula misses 0 at the start (about -0.0005 for period 0.3), so both ends are returned
    // exactly.
    if (t == 0 || t == 1) return t;
    if (period <= 0) period = 0.3;
    double u = t - 1;
    return -std::pow(2.0, 10 * u) * std::sin((u - period / 4) * 2 * std::numbers::pi / period);
}
}  // namespace ease

bool ActionEase::init(ActionInterval* action) {
    if (!action) {
        ENGINE_WARN("ease: null action");
        return false;
    }
    action->retain();
    inner_ = action;
    // The duration is copied here, so a later change to the inner action's duration does not reach
    // the ease.
    initWithDuration(action->getDuration());
    return true;
}

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // An inner action without a target was never started or has already been stopped, so it is not
    // stopped again.
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(double t) {
    if (target_) inner_->update(ease(t));
}

EaseIn* EaseIn::create(ActionInterval* action, double rate) {
    return createAutoreleased<EaseIn>(action, rate);
}
bool EaseIn::init(ActionInterval* action, double rate) {
    rate_ = rate;
    return ActionEase::init(action);
}
EaseIn* EaseIn::clone() const {
    // The inner action is cloned too, because its start values and target belong to one run and
    // cannot be shared.
    return create(inner_->clone(), rate_);
}

EaseOut* EaseOut::create(ActionInterval* action, double rate) {
    return createAutoreleased<EaseOut>(action, rate);
}
bool EaseOut::init(ActionInterval* action, double rate) {
    rate_ = rate;
    return ActionEase::init(action);
}
EaseOut* EaseOut::clone() const {
    return create(inner_->clone(), rate_);
}

EaseInOut* EaseInOut::create(ActionInterval* action, double rate) {
    return createAutoreleased<EaseInOut>(action, rate);
}
bool EaseInOut::init(ActionInterval* action, double rate) {
    rate_ = rate;
    return ActionEase::init(action);
}
EaseInOut* EaseInOut::clone() const {
    return create(inner_->clone(), rate_);
}

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    return createAutoreleased<EaseBackIn>(action);
}
EaseBackIn* EaseBackIn::clone() const {
    return create(inner_->clone());
}

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    return createAutoreleased<EaseBackOut>(action);
}
EaseBackOut* EaseBackOut::clone() const {
    return create(inner_->clone());
}

EaseBackInOut* EaseBackInOut::create(ActionInterval* action) {
    return createAutoreleased<EaseBackInOut>(action);
}
EaseBackInOut* EaseBackInOut::clone() const {
    return create(inner_->clone());
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) {
    return createAutoreleased<EaseBounceOut>(action);
}
EaseBounceOut* EaseBounceOut::clone() const {
    return create(inner_->clone());
}

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, double period) {
    return createAutoreleased<EaseElasticIn>(action, period);
}
bool EaseElasticIn::init(ActionInterval* action, double period) {
    // The period is stored as given; elasticIn replaces one of 0 or less with 0.3 at each
    // evaluation.
    period_ = period;
    return ActionEase::init(action);
}
EaseElasticIn* EaseElasticIn::clone() const {
    return create(inner_->clone(), period_);
}

}  // namespace engine
