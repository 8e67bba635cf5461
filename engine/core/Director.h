#pragma once
// The director: one running scene, scene switches with optional fades, and the frame.
//
// One frame (`step(dt)`), in this order:
//   1. tasks posted to the main thread (HTTP completions, host callbacks);
//   2. input queued since the last frame;
//   3. timers, then actions (both skipped while the director is paused);
//   4. a requested scene switch takes effect (the new scene enters; its actions and timers
//      take their first step in the next frame);
//   5. drawing, when a renderer is attached;
//   6. frame-end hooks, then the autorelease pool drains.
//
// Fades: `replaceScene(scene, seconds)` enters the new scene at once (its actions and
// timers run from the start of the fade, so timelines count from the switch), keeps the
// outgoing scene running until the fade ends, and takes no input during the fade. The
// picture fades out to black over the first half and in from black over the second. When
// the fade ends the outgoing scene exits, is cleaned up and released. A switch requested
// while a fade runs waits until that fade ends; if several are requested, the last wins.
#include <functional>
#include <memory>

#include "engine/core/Action.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"

namespace engine {

class GLView;
class Renderer;

class Director {
  public:
    static Director& instance();
    static bool exists();
    // Tears the director down and builds a fresh one (tests start each case clean).
    static void reset();

    // Scenes.
    Scene* getRunningScene() const { return runningScene_; }
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void replaceScene(Scene* scene, float fadeSeconds, const Color3B& color = {0, 0, 0});
    bool isInTransition() const { return transition_.active; }
    // Changes each time a scene enters, and never repeats in a process (0: none has entered):
    // lets a service tell the running scene from the one before without holding it.
    uint64_t getSceneSerial() const { return sceneSerial_; }
    // Progress of the running fade from 0 to 1 (0 when none runs).
    float getTransitionProgress() const;
    // Length in seconds of the running fade (0 when none runs).
    double getTransitionDuration() const { return transition_.active ? transition_.duration : 0; }

    // The frame.
    void step(float dt);
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    uint64_t getFrameCount() const { return frames_; }
    double getTotalTime() const { return totalTime_; }

    // Surface. No design resolution: the visible size is the surface size in pixels.
    void setFrameSize(float width, float height);
    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    Size getWinSize() const { return visibleSize_; }
    // View coordinates (origin top-left, y down) to GL (origin bottom-left, y up).
    Vec2 convertToGL(const Vec2& viewPoint) const { return {viewPoint.x, visibleSize_.height - viewPoint.y}; }
    Vec2 convertToUI(const Vec2& glPoint) const { return {glPoint.x, visibleSize_.height - glPoint.y}; }

    // Loop control. Pausing stops timers and actions; resuming when not paused does nothing.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // Animation stopped: the platform stops calling step (entering the background).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Ends the main loop: the platform quits after the current frame.
    void end() { ending_ = true; }
    bool isEnding() const { return ending_; }
    void setDisplayStats(bool) {}

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }
    EventDispatcher& getEventDispatcher() { return *eventDispatcher_; }

    // The installed surface (retained); installing one takes its frame size.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_.get(); }

    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    // Draws the running scene (and the fade) once with the attached renderer.
    void drawScene();
    // Visits `root` in global-z passes: everything of global z 0 first, then each higher
    // global z in turn (a node lifted to a higher global z takes its subtree with it).
    static void visitInPasses(Node* root, Renderer& renderer, const AffineTransform& parentTransform,
                              VisitContext& context);

    ~Director();

  private:
    Director();
    void applyPendingScene();
    void finishTransition();
    void setScene(Scene* scene);

    Scheduler scheduler_;
    ActionManager actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;

    Scene* runningScene_ = nullptr;  // retained
    Scene* pendingScene_ = nullptr;  // retained
    uint64_t sceneSerial_ = 0;
    float pendingFade_ = 0;
    Color3B pendingColor_;
    struct Transition {
        bool active = false;
        Scene* outgoing = nullptr;  // retained
        double duration = 0;
        double elapsed = 0;
        Color3B color;
    } transition_;
    LayerColor* fadeLayer_ = nullptr;  // retained
    VisitContext visitContext_;

    RefPtr<GLView> view_;
    Renderer* renderer_ = nullptr;
    Size visibleSize_{768, 1024};
    double animationInterval_ = 1.0 / 60;
    double totalTime_ = 0;
    uint64_t frames_ = 0;
    bool paused_ = false;
    bool animating_ = true;
    bool ending_ = false;
};

}  // namespace engine
