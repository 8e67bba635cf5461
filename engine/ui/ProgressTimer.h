#pragma once
// A bar that reveals part of a sprite by percentage.
//
// The timer is the sprite's size and shows the sprite (kept as its child) cropped to the
// revealed part: the sprite is drawn with a texture sub-rectangle, so no special drawing is
// needed. Along each axis the bar change rate r (0 to 1) says how much the percentage
// matters: the revealed fraction is f = 1 − r·(1 − p/100), so r = 0 shows the whole axis
// and r = 1 shows p percent of it. The midpoint m (0 to 1) says where the revealed span
// grows from: it covers [m·(1 − f), m·(1 − f) + f] of the axis, so m = 0 fills from the
// left (or bottom), 1 from the right (or top) and 0.5 from the middle. Midpoint (0, 1)
// with rate (1, 0) fills horizontally from the left. Only the bar type exists; the
// sprite's flip is ignored.
#include "engine/core/Node.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node {
  public:
    enum class Type { Bar };

    ProgressTimer();
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return rate_; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }

    // The sprite it reveals. A new sprite replaces the old one; its picture and size are
    // read when it is set.
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_; }
    // The revealed part in the timer's space.
    Rect getRevealedRect() const;

    void setOpacity(uint8_t opacity) override;
    const char* getDescription() const override { return "ProgressTimer"; }

  private:
    void updateBar();

    Sprite* sprite_ = nullptr;  // child
    Rect fullRect_;             // the sprite's whole texture rectangle
    Type type_ = Type::Bar;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percentage_ = 0;
};

}  // namespace engine
