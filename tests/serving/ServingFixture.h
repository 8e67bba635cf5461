#pragma once
// The box and decoration scenes on the play scenes' fixture, with a finger that is put down,
// moved and lifted in separate steps.
#include "cooking/CookingFixture.h"
#include "game/app/ScreenManager.h"

namespace serving_test {

class ServingTest : public cooking_test::PlaySceneTest {
  protected:
    // Where `node`'s anchor is on the surface.
    static engine::Vec2 onScreen(const engine::Node* node) {
        const engine::Node* parent = node->getParent();
        return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    }
    // A finger put down at `from` and moved to `to` in `steps` frames (not lifted).
    void dragTo(engine::Vec2 from, engine::Vec2 to, int steps = 6) { drag(from, to, steps, false); }
    void lift(engine::Vec2 p) {
        touchUp(p.x, p.y);
        frames(1);
    }
};

}  // namespace serving_test
