/*
 * Turns a list of picture names and a per-frame delay into a timed action that swaps a sprite's
 * texture. The duration handed to the interval base is frame count × delay, and each update maps
 * progress back to a frame index. The index last shown is remembered, so the texture is set only
 * when the frame changes.
 */
#include "engine/core/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Sprite.h"

namespace engine {

Animation* Animation::create(const std::vector<std::string>& frames, double delayPerFrame) {
    return createAutoreleased<Animation>(frames, delayPerFrame);
}

bool Animation::init(const std::vector<std::string>& frames, double delayPerFrame) {
    frames_ = frames;
    // A negative delay becomes 0, which makes the duration 0 and update() go straight to the last
    // frame.
    delay_ = delayPerFrame > 0 ? delayPerFrame : 0;
    return true;
}

Animate* Animate::create(Animation* animation) {
    return createAutoreleased<Animate>(animation);
}

Animate* Animate::create(const std::vector<std::string>& frames, double delayPerFrame) {
    return create(Animation::create(frames, delayPerFrame));
}

bool Animate::init(Animation* animation) {
    if (!animation) {
        ENGINE_WARN("Animate: null animation");
        return false;
    }
    animation->retain();
    animation_ = animation;
    initWithDuration(animation->getDuration());
    return true;
}

Animate::~Animate() {
    if (animation_) animation_->release();
}

Animate* Animate::clone() const {
    return create(animation_);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_ && target && !warned_) {
        warned_ = true;
        ENGINE_WARN("Animate: the target is not a sprite; nothing is shown");
    }
    // No index equals −1, so the first update of every run sets its picture even if the previous
    // run ended on that frame.
    shown_ = -1;
}

void Animate::update(double t) {
    if (!target_ || !sprite_) return;
    const auto& frames = animation_->getFrames();
    if (frames.empty()) return;
    const int last = int(frames.size()) - 1;
    int index = last;
    const double delay = animation_->getDelayPerUnit();
    if (delay > 0 && t < 1) {
        // With 4 frames of 0.1 s, t = 0.5 gives 0.2 s and index 2; the 1e-9 keeps rounding just
        // below 0.2 from yielding 1. The clamp turns a negative t into frame 0.
        double i = std::floor((t * duration_ + 1e-9) / delay);
        index = int(std::clamp(i, 0.0, double(last)));
    }
    if (index == shown_) return;
    shown_ = index;
    sprite_->setTexture(frames[std::size_t(index)]);
}

}  // namespace engine
