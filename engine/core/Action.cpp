/*
 * Runs timed and instant actions on nodes, one step per update(). Each node with actions has one
 * element, reached through a pointer stored in the node and listed in elements_, and the manager
 * holds a reference on both the node and its actions. A step may itself add or remove actions, so
 * removal only blanks a slot and marks an emptied element dead. compact() later drops the blanks,
 * releases the nodes and keeps their elements in a pool for reuse.
 */
#include "engine/core/Action.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {
namespace {
// Tolerance on elapsed time, so that frame steps that add up to a duration end it.
constexpr double kTimeTolerance = 1e-9;
}  // namespace

bool Action::isDone() const {
    // update() asks this after each step, so an action that keeps this answer ends after its first
    // one.
    return true;
}

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1);
}

bool ActionInterval::initWithDuration(double duration) {
    // A negative duration becomes 0, which step() treats as complete at once.
    duration_ = duration > 0 ? duration : 0;
    elapsed_ = 0;
    firstTick_ = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

void ActionInterval::step(float dt) {
    // The first step ignores dt, so the action starts exactly at 0 however long that frame was.
    // With duration 1 and dt 0.5, three steps give t = 0, 0.5 and 1.
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
    } else {
        elapsed_ += dt;
    }
    // A sum that rounding leaves just short, such as 0.9999999995 of 1, is raised to the full
    // duration, which saves an extra frame.
    if (duration_ > 0 && elapsed_ + kTimeTolerance >= duration_) elapsed_ = std::max(elapsed_, duration_);
    double t = duration_ > 0 ? std::clamp(elapsed_ / duration_, 0.0, 1.0) : 1.0;
    update(t);
}

// ---------------------------------------------------------------------------------------

ActionManager::~ActionManager() {
    // Removal leaves the elements dead, compact() detaches them from their nodes and moves them to
    // the pool, and only then can the pool be deleted.
    removeAllActions();
    compact();
    for (Element* e : pool_) delete e;
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    return target ? static_cast<Element*>(target->actionElement_) : nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* e = find(target);
    if (!e) {
        if (!pool_.empty()) {
            e = pool_.back();
            pool_.pop_back();
        } else {
            e = new Element();
        }
        e->target = target;
        e->paused = paused;
        e->dead = false;
        e->live = 0;
        e->limitPass = 0;
        // Keeps the node alive until compact() lets the element go.
        target->retain();
        target->actionElement_ = e;
        elements_.push_back(e);
    } else if (e->dead) {
        // An element emptied but not yet compacted is taken back into use and gets the new paused
        // state; a live element keeps its own and ignores the argument.
        e->dead = false;
        e->paused = paused;
    }
    // The first add to an element during a pass records its slot count, so the new actions wait
    // for the next pass. With 3 slots and two adds, the limit stays 3.
    if (updating_ && e->limitPass != pass_) {
        e->limitPass = pass_;
        e->stepLimit = e->actions.size();
    }
    action->retain();
    e->actions.push_back(action);
    ++e->live;
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* e = find(action->getOriginalTarget());
    if (!e) return;
    for (Action*& slot : e->actions)
        if (slot == action) {
            // Blanked, not erased, because update() may be walking this vector by index.
            slot = nullptr;
            --e->live;
            needsCompact_ = true;
            if (e->live == 0) e->dead = true;
            action->stop();
            action->release();
            return;
        }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (Action*& slot : e->actions)
        if (slot) {
            Action* action = slot;
            slot = nullptr;
            action->stop();
            action->release();
        }
    e->live = 0;
    e->dead = true;
    // Outside a pass, the node's reference is held until the end of the next update().
    needsCompact_ = true;
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (Action* slot : e->actions)
        if (slot && slot->getTag() == tag) {
            removeAction(slot);
            return;
        }
}

void ActionManager::removeAllActions() {
    // Indexing works here because removal leaves elements_ at its length until compact().
    for (std::size_t i = 0; i < elements_.size(); ++i) removeAllActionsFromTarget(elements_[i]->target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (Action* slot : e->actions)
        if (slot && slot->getTag() == tag) return slot;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    // The live count is used because actions may still contain blanked slots.
    return e && !e->dead ? e->live : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    ++pass_;
    // Elements appended during the pass lie beyond this count and are first stepped in the next
    // one.
    const std::size_t count = elements_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Element* e = elements_[i];
        if (e->dead || e->paused) continue;
        const std::size_t actions = e->limitPass == pass_ ? e->stepLimit : e->actions.size();
        // A step can remove or pause its own target, so both flags are checked again before each
        // action.
        for (std::size_t j = 0; j < actions && !e->dead && !e->paused; ++j) {
            Action* action = e->actions[j];
            if (!action) continue;
            // This extra reference keeps the action alive if its own step removes it.
            action->retain();
            action->step(dt);
            // If the step removed the action, its slot is already blank and the list's reference
            // released; the comparison prevents a second release.
            if (e->actions[j] == action && action->isDone()) {
                e->actions[j] = nullptr;
                --e->live;
                needsCompact_ = true;
                if (e->live == 0) e->dead = true;
                action->stop();
                action->release();
            }
            action->release();
        }
    }
    updating_ = false;
    // Compaction shifts indices, so it waits until the loops are over.
    if (needsCompact_) compact();
}

void ActionManager::compact() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        Element* e = elements_[i];
        // Blanks go from live elements too; kept elements then slide down to out, in their
        // original order.
        std::erase(e->actions, nullptr);
        if (e->dead && e->actions.empty()) {
            Node* target = e->target;
            target->actionElement_ = nullptr;
            e->target = nullptr;
            pool_.push_back(e);
            target->release();  // may destroy the node; its element is already detached
        } else {
            elements_[out++] = e;
        }
    }
    elements_.resize(out);
    needsCompact_ = false;
}

}  // namespace engine
