#pragma once
// Frame animations from single picture files.
//
// An Animation is the data: picture names and the time each is shown. Animate is the
// action that plays it once on a sprite (frames × delay seconds); wrap it in RepeatForever
// to loop. Frame i shows from i × delay until (i + 1) × delay (within 1e-9 s), and the last
// frame holds at the end. Each change of frame swaps the sprite's picture by file name
// (Sprite::setTexture, so the sprite takes that picture's size); a frame already showing is
// not set again. Stopping the action leaves the frame then shown.
#include <string>
#include <vector>

#include "engine/core/Action.h"

namespace engine {

class Sprite;

class Animation : public Ref {
  public:
    static Animation* create(const std::vector<std::string>& frames, double delayPerFrame);
    bool init(const std::vector<std::string>& frames, double delayPerFrame);
    const std::vector<std::string>& getFrames() const { return frames_; }
    double getDelayPerUnit() const { return delay_; }
    double getDuration() const { return delay_ * double(frames_.size()); }

  private:
    std::vector<std::string> frames_;
    double delay_ = 0;
};

class Animate : public ActionInterval {
  public:
    static Animate* create(Animation* animation);
    // Shorthand: an animation of `frames` at `delayPerFrame` seconds each.
    static Animate* create(const std::vector<std::string>& frames, double delayPerFrame);
    bool init(Animation* animation);
    ~Animate() override;
    Animate* clone() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Animation* getAnimation() const { return animation_; }
    // The index of the frame this run last showed (−1 before the first).
    int getCurrentFrameIndex() const { return shown_; }

  private:
    Animation* animation_ = nullptr;  // retained
    Sprite* sprite_ = nullptr;        // the target, when it is a sprite
    int shown_ = -1;
    bool warned_ = false;
};

}  // namespace engine
