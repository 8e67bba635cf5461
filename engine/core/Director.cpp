#include "engine/core/Director.h"

#include <algorithm>

#include "engine/core/GLView.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace engine {
namespace {
Director* g_director = nullptr;
bool g_alive = false;
}  // namespace

Director& Director::instance() {
    if (!g_director) {
        g_director = new Director();
        g_alive = true;
    }
    return *g_director;
}

bool Director::exists() {
    return g_alive;
}

void Director::reset() {
    // The old director stays reachable while it tears its scenes down.
    delete g_director;
    // Cleared only after the destructor has finished; the next instance() call then builds the new
    // director.
    g_director = nullptr;
    AutoreleasePool::instance().drain();
}

Director::Director() : eventDispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() {
    if (transition_.outgoing) {
        transition_.outgoing->onExit();
        transition_.outgoing->cleanup();
        transition_.outgoing->release();
        transition_.outgoing = nullptr;
    }
    if (runningScene_) {
        runningScene_->onExit();
        runningScene_->cleanup();
        runningScene_->release();
        runningScene_ = nullptr;
    }
    if (pendingScene_) {
        pendingScene_->release();
        pendingScene_ = nullptr;
    }
    if (fadeLayer_) {
        fadeLayer_->release();
        fadeLayer_ = nullptr;
    }
    view_.reset();
    // Drained while the scheduler, action manager and dispatcher still exist, since objects dying
    // here may still reach them; the second drain takes what emptying those three put into the
    // pool.
    AutoreleasePool::instance().drain();
    actionManager_.clear();
    scheduler_.unscheduleAll();
    eventDispatcher_->removeAllEventListeners();
    AutoreleasePool::instance().drain();
    g_alive = false;
}

void Director::setOpenGLView(GLView* view) {
    view_ = RefPtr<GLView>(view);
    if (view) setFrameSize(view->getFrameSize().width, view->getFrameSize().height);
}

void Director::setFrameSize(float width, float height) {
    visibleSize_ = {width, height};
}

float Director::getTransitionProgress() const {
    if (!transition_.active || transition_.duration <= 0) return 0;
    return float(std::clamp(transition_.elapsed / transition_.duration, 0.0, 1.0));
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    // Only the very first scene starts at once; later calls become an ordinary switch without a
    // fade.
    if (!runningScene_ && !transition_.active) {
        setScene(scene);
        return;
    }
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    replaceScene(scene, 0);
}

void Director::replaceScene(Scene* scene, float fadeSeconds, const Color3B& color) {
    if (!scene) return;
    // Retained before the old request is released, so asking again for the scene already pending
    // cannot free it.
    scene->retain();
    if (pendingScene_) pendingScene_->release();
    pendingScene_ = scene;
    pendingFade_ = std::max(0.0f, fadeSeconds);
    pendingColor_ = color;
}

void Director::setScene(Scene* scene) {
    static uint64_t scenesEntered = 0;  // across directors, so a serial never comes back
    Scene* old = runningScene_;
    runningScene_ = scene;
    sceneSerial_ = ++scenesEntered;
    scene->retain();
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
    if (old) old->release();
}

void Director::applyPendingScene() {
    if (!pendingScene_ || transition_.active) return;
    Scene* scene = pendingScene_;
    // Emptied before any scene callback runs, so a switch requested from onEnter() is kept for a
    // later frame.
    pendingScene_ = nullptr;
    if (pendingFade_ <= 0 || !runningScene_) {
        setScene(scene);
        // setScene() took its own reference, so the pending one is dropped here.
        scene->release();
        return;
    }
    transition_.active = true;
    transition_.outgoing = runningScene_;  // keeps our reference
    transition_.duration = pendingFade_;
    transition_.elapsed = 0;
    transition_.color = pendingColor_;
    eventDispatcher_->setEnabled(false);
    runningScene_ = scene;  // takes the pending reference
    transition_.outgoing->onExitTransitionDidStart();
    scene->onEnter();
}

void Director::finishTransition() {
    Scene* outgoing = transition_.outgoing;
    // Reset before the callbacks below, so they already see the fade as over; the outgoing pointer
    // was copied out first.
    transition_ = Transition{};
    eventDispatcher_->setEnabled(true);
    if (outgoing) {
        outgoing->onExit();
        outgoing->cleanup();
        outgoing->release();
    }
    if (runningScene_) runningScene_->onEnterTransitionDidFinish();
}

void Director::step(float dt) {
    drainMainThreadTasks();
    eventDispatcher_->dispatchQueuedEvents();
    if (!paused_) {
        scheduler_.update(dt);
        actionManager_.update(dt);
    }
    if (transition_.active) {
        transition_.elapsed += dt;
        // A fade begins after this check, so its first frame adds no time: 0.5 s at 0.25 s per
        // step ends on the second step after the switch. The 1e-9 absorbs rounding in the sum. A
        // waiting scene can then be applied in this same frame.
        if (transition_.elapsed + 1e-9 >= transition_.duration) finishTransition();
    }
    applyPendingScene();
    if (renderer_) drawScene();
    runFrameEndHooks();
    AutoreleasePool::instance().drain();
    ++frames_;
    totalTime_ += dt;
}

}  // namespace engine
