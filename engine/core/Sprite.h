#pragma once
// A picture on screen: a texture (or a sub-rectangle of one) drawn over the node's content
// size, anchored at its centre by default.
#include <string>

#include "engine/core/Node.h"

namespace engine {

class Texture;

class Sprite : public Node {
  public:
    Sprite();
    // From a picture file; a picture that cannot be loaded gives a stand-in of the cache's
    // placeholder size (and a log line), never null.
    static Sprite* create(const std::string& file);
    static Sprite* create();
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture* texture, const Rect& rect);
    ~Sprite() override;

    // Swaps the picture for another file: the sprite takes the new picture's size.
    void setTexture(const std::string& file);
    // Swaps the texture keeping the sprite's content size (the whole new texture is drawn
    // over it). A null texture leaves the sprite as it was.
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_; }
    // The part of the texture drawn, in texture pixels (origin top-left).
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return textureRect_; }
    // The picture's file name ("" for a sprite made from a texture).
    const std::string& getFileName() const { return fileName_; }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    const char* getDescription() const override { return "Sprite"; }

  protected:
    void replaceTexture(Texture* texture);

    Texture* texture_ = nullptr;  // retained
    Rect textureRect_;
    std::string fileName_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendFunc blend_;
};

}  // namespace engine
