/*
 * Turns the first touch of an event into layer space, keeps it in `touchPoint` and passes the
 * event to `steps`; empty touch lists are ignored.
 */
#include "game/scenes/cooking/CookingScene.h"

#include "engine/core/Log.h"

using namespace engine;

void CookingScene::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    steps.touchesBegan(touches, touchPoint);
}

void CookingScene::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    steps.touchesMoved(touches, touchPoint);
}

void CookingScene::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    ENGINE_LOG("Move: X= %f  and  Y=%f", double(touchPoint.x), double(touchPoint.y));
    // Unlike the other two calls this one passes no point; `touchPoint` already holds the release
    // position.
    steps.touchesEnded(touches);
}
