/*
 * Runs timed callbacks from update(), which walks timers_ in order and adds the frame's time to
 * live, unpaused timers. While updating_ is set, new timers wait in added_ and removed ones are
 * only marked dead, so the list being walked keeps its size. The end of the pass joins the two
 * lists, and compact() erases the dead. Outside a pass both changes happen at once.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace engine {
namespace {
constexpr double kTolerance = 1e-9;
}

Scheduler::~Scheduler() = default;

// Dead timers are skipped, so a key is free again as soon as it is unscheduled, even before
// compact() has run.
Scheduler::Timer* Scheduler::find(const std::string& key, Ref* target) const {
    for (const auto& t : timers_)
        if (!t->dead && t->target == target && t->key == key) return t.get();
    for (const auto& t : added_)
        if (!t->dead && t->target == target && t->key == key) return t.get();
    return nullptr;
}

void Scheduler::schedule(Callback callback, Ref* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (Timer* existing = find(key, target)) {
        existing->dead = true;
        needsCompact_ = true;
    }
    auto timer = std::make_unique<Timer>();
    timer->callback = std::move(callback);
    timer->target = target;
    timer->key = key;
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    timer->repeat = repeat;
    // Without a delay the first run waits for one interval, or for the next update if the interval
    // is 0.
    timer->useDelay = delay > 0;
    timer->paused = paused;
    if (updating_)
        added_.push_back(std::move(timer));
    else
        timers_.push_back(std::move(timer));
    if (!updating_ && needsCompact_) compact();
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    if (Timer* t = find(key, target)) {
        t->dead = true;
        needsCompact_ = true;
        if (!updating_) compact();
    }
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    for (auto* list : {&timers_, &added_})
        for (auto& t : *list)
            if (t->target == target && !t->dead) {
                t->dead = true;
                needsCompact_ = true;
            }
    if (!updating_ && needsCompact_) compact();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&timers_, &added_})
        for (auto& t : *list) t->dead = true;
    needsCompact_ = true;
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const std::string& key, Ref* target) const {
    return find(key, target) != nullptr;
}

// Leaves elapsed alone, so a resumed timer goes on from where it stopped. Pausing a timer from its
// own callback ends its catch-up loop.
void Scheduler::pauseTarget(Ref* target) {
    for (auto* list : {&timers_, &added_})
        for (auto& t : *list)
            if (t->target == target) t->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    for (auto* list : {&timers_, &added_})
        for (auto& t : *list)
            if (t->target == target) t->paused = false;
}

bool Scheduler::isTargetPaused(Ref* target) const {
    for (const auto& t : timers_)
        if (t->target == target && !t->dead) return t->paused;
    return false;
}

std::size_t Scheduler::timerCount() const {
    std::size_t n = 0;
    for (const auto& t : timers_) n += !t->dead;
    for (const auto& t : added_) n += !t->dead;
    return n;
}

// Destroys timers together with their callbacks, so it must not run while updating_ is set: the
// callback being executed could be among them. The remaining timers keep their order.
void Scheduler::compact() {
    std::erase_if(timers_, [](const std::unique_ptr<Timer>& t) { return t->dead; });
    std::erase_if(added_, [](const std::unique_ptr<Timer>& t) { return t->dead; });
    needsCompact_ = false;
}

void Scheduler::update(float frameDt) {
    updating_ = true;
    const double dt = frameDt;
    // Index loop: callbacks may schedule (into added_) or unschedule (marking dead).
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Timer* t = timers_[i].get();
        if (t->dead || t->paused) continue;
        RefPtr<Ref> keepAlive(t->target);
        if (t->interval <= 0 && !t->useDelay) {
            // Every frame.
            t->callback(frameDt);
            // repeat counts extra runs: with repeat 2 the test sees timesRun 0, 1 and 2, and the
            // third run is the last.
            if (!t->dead && t->repeat != kRepeatForever && t->timesRun++ >= t->repeat) t->dead = true;
            needsCompact_ |= t->dead;
            continue;
        }
        t->elapsed += dt;
        // With delay 0.5, interval 0.2 and a first frame of 1.0, the timer runs three times,
        // handed 0.5, 0.2 and 0.2, and keeps about 0.1 for later frames.
        while (!t->dead && !t->paused) {
            double due = t->useDelay ? t->delay : t->interval;
            if (t->elapsed + kTolerance < due) break;
            t->elapsed -= due;
            // The tolerance lets a timer fire slightly early, which can make the remainder
            // negative.
            if (t->elapsed < 0) t->elapsed = 0;
            float reported = float(due);
            t->useDelay = false;
            t->callback(reported);
            if (t->dead) break;
            if (t->repeat != kRepeatForever && t->timesRun++ >= t->repeat) {
                t->dead = true;
                break;
            }
            // due would be 0 from here on, and the loop could go on without end.
            if (t->interval <= 0) {
                // Per-frame after the delay: fire once per frame from now on.
                t->elapsed = 0;
                break;
            }
        }
        needsCompact_ |= t->dead;
    }
    updating_ = false;
    for (auto& t : added_) timers_.push_back(std::move(t));
    added_.clear();
    if (needsCompact_) compact();
}

}  // namespace engine
