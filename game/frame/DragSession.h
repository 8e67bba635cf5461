#pragma once
// One drag in a play scene: the finger that picked a node up, the node and where it was
// picked up from. Only that finger moves or releases it; a second finger on the screen is
// ignored until the drag ends. The node is held weakly: a drag outlives nothing it holds.
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Touch.h"

namespace play {

class DragSession {
  public:
    // `touch` picks up `node` (which may be null for a drag that moves no node) at `origin`.
    void begin(const engine::Touch& touch, engine::Node* node = nullptr, engine::Vec2 origin = {}) {
        finger = touch.getId();
        held = node;
        from = origin;
        active = true;
    }
    bool isActive() const { return active; }
    // The drag is on and the list's first touch is the finger that holds it.
    bool heldBy(const std::vector<engine::Touch*>& touches) const {
        return active && !touches.empty() && touches.front()->getId() == finger;
    }
    // The held node (null when none, or when it has gone away).
    engine::Node* node() const { return held.get(); }
    engine::Vec2 origin() const { return from; }
    void end() {
        active = false;
        held.reset();
    }

  private:
    bool active = false;
    int finger = -1;
    engine::WeakRef<engine::Node> held;
    engine::Vec2 from;
};

}  // namespace play
