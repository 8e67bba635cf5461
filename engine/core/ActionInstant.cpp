/*
 * Applies single changes to a target node: visibility, position, a function call or removal. The
 * work sits in update, which ignores the progress value and does nothing without a target.
 * Arguments go from create to init, which stores them for update and for clone, so a copy starts
 * with the same settings but no target.
 */
#include "engine/core/ActionInstant.h"

#include "engine/core/Node.h"

namespace engine {

Show* Show::create() {
    return createAutoreleased<Show>();
}
void Show::update(double) {
    if (target_) target_->setVisible(true);
}
Show* Show::clone() const {
    return create();
}

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}
void Hide::update(double) {
    if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const {
    return create();
}

Place* Place::create(const Vec2& position) {
    return createAutoreleased<Place>(position);
}
bool Place::init(const Vec2& position) {
    position_ = position;
    return true;
}
void Place::update(double) {
    if (target_) target_->setPosition(position_);
}
Place* Place::clone() const {
    return create(position_);
}

CallFunc* CallFunc::create(Function function) {
    return createAutoreleased<CallFunc>(std::move(function));
}
bool CallFunc::init(Function function) {
    function_ = std::move(function);
    return true;
}
void CallFunc::update(double) {
    // An empty std::function would throw when called, so it is skipped.
    if (target_ && function_) function_();
}
CallFunc* CallFunc::clone() const {
    // The std::function is copied, so values captured by copy are separate in the clone.
    return create(function_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAutoreleased<RemoveSelf>(cleanup);
}
bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}
void RemoveSelf::update(double) {
    // The node stays alive through this call: the action manager holds it while it steps.
    if (Node* node = target_) node->removeFromParentAndCleanup(cleanup_);
}
RemoveSelf* RemoveSelf::clone() const {
    return create(cleanup_);
}

}  // namespace engine
