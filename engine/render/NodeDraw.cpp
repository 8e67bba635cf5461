// Drawing of the core's node kinds.
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!texture_ || contentSize_.width <= 0 || contentSize_.height <= 0) return;
    // A zero scale collapses the quad: it covers no pixel, and its picture need not be
    // decoded for it (pictures made at scale 0 grow in later).
    if (transform.determinant() == 0) return;
    float tw = float(texture_->getPixelsWide()), th = float(texture_->getPixelsHigh());
    if (tw <= 0 || th <= 0) return;
    // Texture rows run top to bottom for pictures; render targets hold theirs bottom up.
    float u0 = textureRect_.getMinX() / tw, u1 = textureRect_.getMaxX() / tw;
    float vTop = textureRect_.getMinY() / th, vBottom = textureRect_.getMaxY() / th;
    if (texture_->isRenderTarget()) {
        vTop = 1 - vTop;
        vBottom = 1 - vBottom;
    }
    if (flippedX_) std::swap(u0, u1);
    if (flippedY_) std::swap(vTop, vBottom);
    BlendFunc blend = blend_;
    if (!texture_->hasPremultipliedAlpha() && blend == BlendFunc{})
        blend = {BlendFunc::SRC_ALPHA, BlendFunc::ONE_MINUS_SRC_ALPHA};
    renderer.drawTexturedRect(texture_, transform, Rect(0, 0, contentSize_.width, contentSize_.height), u0,
                              vBottom, u1, vTop, {color_.r, color_.g, color_.b, opacity_}, blend);
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform) {
    if (opacity_ == 0) return;
    renderer.drawSolidRect(transform, Rect(0, 0, contentSize_.width, contentSize_.height),
                           {color_.r, color_.g, color_.b, opacity_});
}

}  // namespace engine
