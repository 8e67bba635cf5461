#pragma once
// Timers keyed by (target, name).
//
// Semantics:
// - A timer fires for the first time once `delay` has elapsed (interval timers with no
//   delay: once `interval` has elapsed), then every `interval`. When a frame is longer than
//   the interval, the timer fires once per whole interval that elapsed within that frame
//   (catching up), each call being handed the interval as its dt, so timing does not depend
//   on the frame rate. Time is kept in double with a tolerance of 1e-9 s, so six frames of
//   1/60 s make one 0.1 s interval.
// - Interval 0 fires once per frame with the frame's dt (per-frame updates are such timers).
// - Timers run in the order they were scheduled. A timer scheduled during the pass waits
//   for the next frame. Unscheduling (from anywhere, the timer's own callback included)
//   takes effect at once.
// - Timers of a paused target do not advance; targets are paused while their node is not
//   part of the running scene. The target is retained while its callback runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Scheduler {
  public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = 0xFFFFFFFFu;

    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Replaces an existing timer with the same target and key.
    void schedule(Callback callback, Ref* target, const std::string& key, float interval, unsigned repeat,
                  float delay, bool paused);
    void unschedule(const std::string& key, Ref* target);
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, Ref* target) const;
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    // Advances every timer by dt (seconds).
    void update(float dt);
    std::size_t timerCount() const;

  private:
    struct Timer {
        Callback callback;
        Ref* target;
        std::string key;
        double interval;
        double delay;
        double elapsed = 0;
        unsigned repeat;  // extra runs after the first
        unsigned timesRun = 0;
        bool useDelay;
        bool paused;
        bool dead = false;
    };
    Timer* find(const std::string& key, Ref* target) const;
    void compact();

    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<Timer>> added_;  // scheduled during update()
    bool updating_ = false;
    bool needsCompact_ = false;
};

}  // namespace engine
