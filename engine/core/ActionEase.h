#pragma once
// Eases: wrappers that reshape the progress handed to an inner action. They last as long as
// the inner action. Back and elastic eases overshoot: they hand the inner action t below 0
// or above 1, and the inner action extrapolates (a back-in jump first dips below its start;
// an elastic-in scale from 0 passes through small negative scales).
//
// The curves (the usual closed forms; f(0) = 0 and f(1) = 1 for every one):
//   in(t, r)       = t^r                         out(t, r) = t^(1/r)
//   inOut(t, r)    = (2t)^r / 2 for t < 1/2, else 1 − (2 − 2t)^r / 2
//   backIn(t)      = t²((s + 1)t − s), s = 1.70158
//   backOut(t)     = u²((s + 1)u + s) + 1, u = t − 1
//   backInOut(t)   = backIn with s = 1.70158 × 1.525 on each half, scaled to half the time
//   bounceOut(t)   = four parabolic arcs 7.5625·u² + c, breaking at 1/2.75, 2/2.75, 2.5/2.75
//   elasticIn(t,p) = −2^(10(t − 1)) · sin((t − 1 − p/4) · 2π / p)
// The rate curves take t clamped to [0, 1] (they never overshoot).
#include "engine/core/Action.h"

namespace engine {

namespace ease {
double in(double t, double rate);
double out(double t, double rate);
double inOut(double t, double rate);
double backIn(double t);
double backOut(double t);
double backInOut(double t);
double bounceOut(double t);
double elasticIn(double t, double period);
}  // namespace ease

// The base of the eases: runs the inner action with progress ease(t).
class ActionEase : public ActionInterval {
  public:
    bool init(ActionInterval* action);
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    ActionInterval* getInnerAction() const { return inner_; }
    virtual double ease(double t) const = 0;

  protected:
    ActionInterval* inner_ = nullptr;  // retained
};

class EaseIn : public ActionEase {
  public:
    static EaseIn* create(ActionInterval* action, double rate);
    bool init(ActionInterval* action, double rate);
    double ease(double t) const override { return ease::in(t, rate_); }
    EaseIn* clone() const override;

  private:
    double rate_ = 2;
};

class EaseOut : public ActionEase {
  public:
    static EaseOut* create(ActionInterval* action, double rate);
    bool init(ActionInterval* action, double rate);
    double ease(double t) const override { return ease::out(t, rate_); }
    EaseOut* clone() const override;

  private:
    double rate_ = 2;
};

class EaseInOut : public ActionEase {
  public:
    static EaseInOut* create(ActionInterval* action, double rate);
    bool init(ActionInterval* action, double rate);
    double ease(double t) const override { return ease::inOut(t, rate_); }
    EaseInOut* clone() const override;

  private:
    double rate_ = 2;
};

class EaseBackIn : public ActionEase {
  public:
    static EaseBackIn* create(ActionInterval* action);
    double ease(double t) const override { return ease::backIn(t); }
    EaseBackIn* clone() const override;
};

class EaseBackOut : public ActionEase {
  public:
    static EaseBackOut* create(ActionInterval* action);
    double ease(double t) const override { return ease::backOut(t); }
    EaseBackOut* clone() const override;
};

class EaseBackInOut : public ActionEase {
  public:
    static EaseBackInOut* create(ActionInterval* action);
    double ease(double t) const override { return ease::backInOut(t); }
    EaseBackInOut* clone() const override;
};

class EaseBounceOut : public ActionEase {
  public:
    static EaseBounceOut* create(ActionInterval* action);
    double ease(double t) const override { return ease::bounceOut(t); }
    EaseBounceOut* clone() const override;
};

// Elastic in with a period (0.3 is the usual one).
class EaseElasticIn : public ActionEase {
  public:
    static EaseElasticIn* create(ActionInterval* action, double period = 0.3);
    bool init(ActionInterval* action, double period);
    double ease(double t) const override { return ease::elasticIn(t, period_); }
    EaseElasticIn* clone() const override;

  private:
    double period_ = 0.3;
};

}  // namespace engine
