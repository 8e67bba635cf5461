#pragma once
// The box and decoration scenes entered through their ScreenManager operations on the
// simulated clock, with helpers that touch nodes where the player sees them.
#include <string>

#include "engine/core/Node.h"
#include "game/app/ScreenManager.h"
#include "support/GameFixture.h"

namespace serving_test {

class ServingTest : public testing_support::GameTest {
  protected:
    // Runs `enter` from an empty scene and marks the frame in which the scene entered: its
    // timeline counts from there.
    template <class Screen>
    Screen* enter(void (*open)()) {
        director().runWithScene(engine::Scene::create());
        frames(1);
        open();
        frames(1);
        mark();
        return current<Screen>();
    }
    void mark() { origin = director().getTotalTime(); }
    // Runs frames until `t` seconds have passed since the mark.
    void at(double t) {
        while (director().getTotalTime() - origin < t - 1e-6) frames(1);
    }
    double now() const { return director().getTotalTime() - origin; }
    double origin = 0;

    template <class Screen>
    static Screen* current() {
        engine::Scene* scene = director().getRunningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* screen = dynamic_cast<Screen*>(child)) return screen;
        return nullptr;
    }
    static std::string runningScreen() {
        engine::Scene* scene = director().getRunningScene();
        if (!scene || scene->getChildren().empty()) return "";
        return scene->getChildren().front()->getDescription();
    }

    // Where `node`'s anchor is on the surface.
    static engine::Vec2 onScreen(const engine::Node* node) {
        const engine::Node* parent = node->getParent();
        return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    }
    // The centre of `node` as drawn now.
    static engine::Vec2 centreOnScreen(const engine::Node* node) {
        const engine::Size s = node->getContentSize();
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    void tapAt(engine::Vec2 p) { tap(p.x, p.y); }
    void tapNode(const engine::Node* node) { tapAt(centreOnScreen(node)); }
    // A finger put down at `from` and moved to `to` in `steps` frames (not lifted).
    void dragTo(engine::Vec2 from, engine::Vec2 to, int steps = 6) {
        touchDown(from.x, from.y);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            const float k = float(i) / float(steps);
            touchMove(from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k);
            frames(1);
        }
    }
    void lift(engine::Vec2 p) {
        touchUp(p.x, p.y);
        frames(1);
    }

    int played(const std::string& file) const { return countWith("effect.play", "\"file\":\"" + file + "\""); }
    int countWith(const char* type, const std::string& part) const {
        int n = 0;
        for (const std::string& line : events(type))
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace serving_test
