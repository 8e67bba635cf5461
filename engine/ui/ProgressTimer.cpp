/*
 * Reveals part of a child sprite by cropping its texture rectangle and shifting the sprite to
 * match. fullRect_, read when the sprite is set, stays the fixed base: the setters clamp their
 * input and updateBar computes each crop from that base, so repeated changes do not add up.
 */
#include "engine/ui/ProgressTimer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Sprite.h"

namespace engine {

ProgressTimer::ProgressTimer() {
    anchor_ = {0.5f, 0.5f};
}

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new (std::nothrow) ProgressTimer();
    if (!timer) return nullptr;
    if (!timer->initWithSprite(sprite)) {
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == sprite_) return;
    // Checked before the old sprite is removed, so a refused sprite leaves the current one in
    // place.
    if (sprite && sprite->getParent()) {
        ENGINE_WARN("ProgressTimer: the sprite already has a parent; ignored");
        return;
    }
    if (sprite_) removeChild(sprite_, true);
    sprite_ = sprite;
    if (!sprite_) {
        fullRect_ = Rect();
        setContentSize(Size());
        return;
    }
    fullRect_ = sprite_->getTextureRect();
    setContentSize(fullRect_.size);
    sprite_->setAnchorPoint({0, 0});
    sprite_->setOpacity(opacity_);
    addChild(sprite_);
    updateBar();
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    midpoint_ = {std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f)};
    updateBar();
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    rate_ = {std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f)};
    updateBar();
}

void ProgressTimer::setPercentage(float percentage) {
    // NaN reads as empty.
    percentage_ = percentage > 0 ? std::min(percentage, 100.0f) : 0.0f;
    updateBar();
}

void ProgressTimer::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    if (sprite_) sprite_->setOpacity(opacity);
}

Rect ProgressTimer::getRevealedRect() const {
    float p = percentage_ / 100;
    // With 25 percent, rate (1, 0), midpoint x 0.5 and a width of 200, fx is 0.25 and x0 is 0.375,
    // so the span starts at 75 and is 50 wide; fy is 1, the full height.
    float fx = 1 - rate_.x * (1 - p), fy = 1 - rate_.y * (1 - p);
    float x0 = midpoint_.x * (1 - fx), y0 = midpoint_.y * (1 - fy);
    const Size& s = fullRect_.size;
    return {x0 * s.width, y0 * s.height, fx * s.width, fy * s.height};
}

void ProgressTimer::updateBar() {
    if (!sprite_) return;
    Rect shown = getRevealedRect();
    const Size& s = fullRect_.size;
    // Texture rectangles run down from the top; the timer's space runs up.
    float top = s.height - (shown.origin.y + shown.size.height);
    // For a height of 100 with the lowest 30 revealed, top is 70. Adding the origin of fullRect_
    // keeps the crop inside the sprite's own part of a shared texture.
    sprite_->setTextureRect(Rect(fullRect_.origin.x + shown.origin.x, fullRect_.origin.y + top,
                                 shown.size.width, shown.size.height));
    sprite_->setPosition(shown.origin);
    sprite_->setVisible(shown.size.width > 0 && shown.size.height > 0);
}

}  // namespace engine
