#pragma once
// Timed actions: the base classes and the manager that runs them.
//
// Semantics (every concrete action follows them):
// - `update(t)` sets the target's state for progress t, with t = 0 at the start and 1 at
//   the end. Eases may pass t outside [0, 1]; actions then extrapolate.
// - An interval action's first step happens on the frame after it was run (or on the
//   frame its node enters the running scene, whichever is later) and applies t = 0; each
//   later step adds the frame's dt. It is done once its elapsed time reaches its duration,
//   and that step applies t = 1 exactly. Time is kept in double. A 0 s action applies
//   t = 1 in its first step.
// - "To" actions take their start value when they start; "by" actions apply the change
//   since their previous step, so concurrent ones add up.
// - Actions started on a node run alongside the ones already running on it; each is
//   independent. A finished action is removed and no longer counts as running.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    // A fresh copy that can run on another node.
    virtual Action* clone() const = 0;
    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    // Called when the action finishes or is stopped; the target is forgotten.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies progress t.
    virtual void update(double t) {}

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

  protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

class FiniteTimeAction : public Action {
  public:
    double getDuration() const { return duration_; }
    void setDuration(double duration) { duration_ = duration; }
    FiniteTimeAction* clone() const override = 0;

  protected:
    double duration_ = 0;
};

// Runs once, at its first step.
class ActionInstant : public FiniteTimeAction {
  public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInstant* clone() const override = 0;

  protected:
    bool done_ = false;
};

// Runs over a duration.
class ActionInterval : public FiniteTimeAction {
  public:
    bool initWithDuration(double duration);
    bool isDone() const override { return elapsed_ >= duration_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    double getElapsed() const { return elapsed_; }
    ActionInterval* clone() const override = 0;

  protected:
    double elapsed_ = 0;
    bool firstTick_ = true;
};

// Runs the actions of every node. The manager retains each node with actions and each
// action while it runs, so a callback that removes its own node (or replaces the scene)
// is safe.
class ActionManager {
  public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Steps every action. Actions added during this pass take their first step next frame.
    void update(float dt);
    std::size_t targetCount() const { return elements_.size(); }
    // Stops every action and lets go of every node at once.
    void clear() {
        removeAllActions();
        compact();
    }

  private:
    struct Element {
        Node* target;                  // retained while the element exists
        std::vector<Action*> actions;  // retained; null slots are removed lazily
        bool paused = false;
        bool dead = false;
        std::size_t live = 0;
        // Actions added while a pass runs wait for the next one: during pass `limitPass`
        // only the first `stepLimit` actions step.
        std::size_t stepLimit = 0;
        uint64_t limitPass = 0;
    };
    Element* find(const Node* target) const;
    void compact();

    std::vector<Element*> elements_;
    std::vector<Element*> pool_;  // recycled elements (no allocation per frame)
    bool updating_ = false;
    bool needsCompact_ = false;
    uint64_t pass_ = 0;
};

}  // namespace engine
