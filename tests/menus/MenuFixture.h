#pragma once
// The menu screens entered through their ScreenManager operations, on the simulated clock,
// with helpers to tap a node where the player sees it and to read what the trace recorded.
#include <string>

#include "engine/core/Node.h"
#include "game/app/ScreenManager.h"
#include "support/GameFixture.h"

namespace menus_test {

// `parent` holds a "success.plist" burst at its centre (with the given global z).
inline bool hasBurst(const engine::Node* parent, int globalZ = 0) {
    const engine::Size size = parent->getContentSize();
    for (const engine::Node* child : parent->getChildren())
        if (std::string(child->getDescription()) == "ParticleSystem" && child->getGlobalZOrder() == globalZ &&
            child->getPosition().x == size.width / 2 && child->getPosition().y == size.height / 2)
            return true;
    return false;
}

class MenuTest : public testing_support::GameTest {
  protected:
    // Runs `enter` from an empty scene and lets its fade (if any) end; returns the screen.
    template <class Screen>
    Screen* open(void (*enter)()) {
        director().runWithScene(engine::Scene::create());
        frames(1);
        enter();
        frames(1);
        seconds(1.0);  // every fade is done by then
        return current<Screen>();
    }

    // Runs `enter` from an empty scene (after any earlier fade has ended) and marks the
    // frame in which the screen entered: its timeline counts from there.
    template <class Screen>
    Screen* enterAtOnce(void (*enter)()) {
        seconds(1.1);
        director().runWithScene(engine::Scene::create());
        frames(1);
        enter();
        frames(1);
        mark();
        return current<Screen>();
    }
    // Runs frames until `t` seconds have passed since the last mark.
    void mark() { origin = director().getTotalTime(); }
    void at(double t) {
        while (director().getTotalTime() - origin < t - 1e-6) frames(1);
    }
    double origin = 0;

    // The running screen's layer when it is a `Screen`, else null.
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

    // A tap at the centre of `node` as drawn now.
    void tapNode(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        const engine::Vec2 p = node->convertToWorldSpace({size.width / 2, size.height / 2});
        tap(p.x, p.y);
    }

    // How many times an effect or voice was played.
    int played(const std::string& file) const {
        return countWith("effect.play", "\"file\":\"" + file + "\"");
    }
    int countWith(const char* type, const std::string& part) const {
        int n = 0;
        for (const std::string& line : events(type))
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace menus_test
