#pragma once
// A play scene entered through its ScreenManager operation on the simulated clock, with
// touches at the props where the player sees them and counts of what the trace heard.
#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/Surface.h"
#include "support/GameFixture.h"

namespace cooking_test {

class PlaySceneTest : public testing_support::GameTest {
  protected:
    // Runs `enter` from an empty scene; the scene's clock (at, now) starts in the frame
    // that enters it.
    template <class Scene>
    Scene* enter(void (*enterScene)()) {
        while (director().isInTransition()) frames(1);
        director().runWithScene(engine::Scene::create());
        frames(1);
        enterScene();
        frames(1);
        origin = director().getTotalTime();
        return current<Scene>();
    }
    template <class Scene>
    static Scene* current() {
        engine::Scene* scene = director().getRunningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<Scene*>(child)) return layer;
        return nullptr;
    }
    static std::string runningScreen() {
        engine::Scene* scene = director().getRunningScene();
        if (!scene || scene->getChildren().empty()) return "";
        return scene->getChildren().front()->getDescription();
    }

    // Seconds since the scene was entered.
    double now() const { return director().getTotalTime() - origin; }
    void at(double t) {
        while (now() < t - 1e-6) frames(1);
    }
    // Runs frames until `done` holds (true) or `limit` seconds have passed (false).
    bool until(const std::function<bool()>& done, double limit = 30) {
        const double end = now() + limit;
        while (!done()) {
            if (now() > end) return false;
            frames(1);
        }
        return true;
    }

    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    void tapAt(engine::Vec2 p) { tap(p.x, p.y); }
    void tapNode(const engine::Node* node) { tapAt(centreOf(node)); }
    // Down on the centre of `node`, `steps` moves (one a frame) to `to`, and, when `release`,
    // up there.
    void drag(const engine::Node* node, engine::Vec2 to, int steps = 10, bool release = true) {
        drag(centreOf(node), to, steps, release);
    }
    // The same from the surface point `from`.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 10, bool release = true) {
        touchDown(from.x, from.y);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            const float f = float(i) / float(steps);
            touchMove(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f);
            frames(1);
        }
        if (!release) return;
        touchUp(to.x, to.y);
        frames(1);
    }

    int countWith(const char* type, const std::string& part) const {
        int n = 0;
        for (const std::string& line : events(type))
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }
    // Effects or voices played under `file` (looping or not).
    int played(const std::string& file) const {
        return countWith("effect.play", "\"file\":\"" + file + "\"");
    }
    int loopsStarted(const std::string& file) const {
        return countWith("effect.play", "\"file\":\"" + file + "\",\"loop\":true");
    }
    int stops() const { return int(events("effect.stopAll").size()); }

    // Draws every frame from now on a real headless GL surface of the scene's size (made
    // once, kept to the end of the run); false when no GL context can be had.
    bool drawOnSurface() {
        static engine::Surface* surface = nullptr;
        static engine::Renderer* renderer = nullptr;
        static bool failed = false;
        if (!surface && !failed) {
            engine::Surface::Options options;
            options.headless = true;
            surface = engine::Surface::create(options).release();
            renderer = surface ? new engine::Renderer() : nullptr;
            if (!renderer || !renderer->init(surface->getWidth(), surface->getHeight())) failed = true;
        }
        if (failed) return false;
        glSurface = surface;
        director().setRenderer(renderer);
        return true;
    }
    void TearDown() override {
        if (glSurface) director().setRenderer(nullptr);
        GameTest::TearDown();
    }

    double origin = 0;
    engine::Surface* glSurface = nullptr;
};

}  // namespace cooking_test
