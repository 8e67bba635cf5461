/*
 * Covers the screen with a picture of chosen nodes and erases part of its alpha, so that what the
 * layer draws underneath shows through there. `create` comes first, then `snapshot` to fill and
 * show the overlay, `cutHole` to open it, and `off` to hide it. Two invisible marker nodes bracket
 * the layer's earlier drawing and limit it to `holeBox`, which `snapshot` empties and `cutHole`
 * grows. If the render texture could not be made, `maskOverlay` stays null and the later calls do
 * nothing.
 */
#include "game/frame/MaskOverlay.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

namespace play {

namespace {

// Draws nothing; opens (or closes) the scissor of the overlay's holes while it is on.
class UnderlayClip : public engine::Node {
  public:
    // The marker keeps a plain pointer, so the MaskOverlay must stay at the same address for as
    // long as the layer can draw its markers.
    UnderlayClip(MaskOverlay* mask, bool opens) : mask_(mask), opens_(opens) {}
    const char* getDescription() const override { return "UnderlayClip"; }
    void draw(engine::Renderer& renderer, const engine::AffineTransform&) override {
        if (opens_) {
            if (!mask_->isOn()) return;
            renderer.pushScissor(mask_->holeBox);
            // The closing marker tests this flag rather than `isOn()`, so a pop follows only a
            // push that really happened.
            mask_->clipping = true;
        } else if (mask_->clipping) {
            renderer.popScissor();
            mask_->clipping = false;
        }
    }

  private:
    MaskOverlay* mask_;
    bool opens_;
};

engine::Node* clipMarker(MaskOverlay* mask, bool opens) {
    auto* node = new (std::nothrow) UnderlayClip(mask, opens);
    if (node) node->autorelease();
    return node;
}

// The bounding box is in the parent's space and already includes the node's own rotation. Two
// opposite corners are then enough as long as the parents add no rotation; `min` and `abs` cope
// with a flipped axis. Corners (10, 20) and (110, 70) give the box {8, 18, 104, 54}.
engine::Rect worldBox(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    const engine::Node* parent = node->getParent();
    if (!parent) return box;
    const engine::Vec2 a = parent->convertToWorldSpace({box.getMinX(), box.getMinY()});
    const engine::Vec2 b = parent->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
    // Two pixels of margin for the filtered edge.
    return {std::min(a.x, b.x) - 2, std::min(a.y, b.y) - 2, std::abs(b.x - a.x) + 4, std::abs(b.y - a.y) + 4};
}

// An empty `a` is skipped, since its zero corner would stretch the result to the origin. Otherwise
// {100, 200, 50, 40} and {130, 180, 60, 40} give {100, 180, 90, 60}.
engine::Rect unite(const engine::Rect& a, const engine::Rect& b) {
    if (a.size.width <= 0 || a.size.height <= 0) return b;
    const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    const float x1 = std::max(a.getMaxX(), b.getMaxX()), y1 = std::max(a.getMaxY(), b.getMaxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

engine::Vec2 visibleCentre() {
    const engine::Size size = engine::Director::instance().getVisibleSize();
    return {size.width / 2, size.height / 2};
}
}  // namespace

void MaskOverlay::create(engine::Node* layer, const std::string& picture, engine::Vec2 at, float scale) {
    maskSprite = engine::Sprite::create(picture);
    maskSprite->setPosition(at);
    maskSprite->setScale(scale);
    // The result is destination × (1 − source alpha): an opaque mask pixel leaves 0, one with
    // alpha 0.25 leaves three quarters.
    maskSprite->setBlendFunc({engine::BlendFunc::ZERO, engine::BlendFunc::ONE_MINUS_SRC_ALPHA});
    maskSprite->setRotation(-60);
    layer->addChild(maskSprite, -50);
    // Behind the backgrounds it would never be seen: it is drawn only into the overlay.
    maskSprite->setVisible(false);

    const engine::Size size = engine::Director::instance().getVisibleSize();
    maskOverlay = engine::RenderTexture::create(size.width, size.height);
    if (!maskOverlay) return;  // an empty surface: nothing to cover
    maskOverlay->setPosition(visibleCentre());
    if (engine::Node* open = clipMarker(this, true)) layer->addChild(open, -1000);
    // Shares z 10 with the overlay and is added before it, so the scissor is closed by the time
    // the overlay draws; otherwise the overlay itself would be cut down to the hole box.
    if (engine::Node* close = clipMarker(this, false)) layer->addChild(close, 10);
    layer->addChild(maskOverlay, 10);
    maskOverlay->setVisible(false);
}

void MaskOverlay::snapshot(std::initializer_list<engine::Node*> nodes) {
    if (!maskOverlay) return;
    maskOverlay->setVisible(true);
    // Holes of an earlier snapshot are painted over, so their box must go too. Until `cutHole`
    // runs, nothing under the overlay needs drawing.
    holeBox = {};
    maskOverlay->clear(0, 0, 0, 1);
    maskOverlay->begin();
    // Drawn in list order, so later nodes cover earlier ones; null entries are skipped.
    for (engine::Node* node : nodes)
        if (node) maskOverlay->visitNode(node);
    maskOverlay->end();
    maskOverlay->setPosition(visibleCentre());
}

void MaskOverlay::cutHole() {
    if (!maskOverlay || !maskSprite) return;
    engine::Renderer* renderer = engine::Director::instance().getRenderer();
    maskOverlay->begin();
    // Only alpha may be written while the mask draws. Full writing has to be restored afterwards,
    // or later drawing would lose its colours.
    if (renderer) renderer->setColorMask(false, false, false, true);
    maskSprite->setVisible(true);
    maskOverlay->visitNode(maskSprite);
    maskSprite->setVisible(false);
    if (renderer) renderer->setColorMask(true, true, true, true);
    maskOverlay->end();
    // Several cuts after one snapshot add up to one enclosing box, which may also contain covered
    // areas between the holes; the overlay's own alpha hides those.
    holeBox = unite(holeBox, worldBox(maskSprite));
}

void MaskOverlay::off(engine::Vec2 parkAt) {
    if (!maskOverlay) return;
    maskOverlay->clear(0, 0, 0, 0);
    maskOverlay->setVisible(false);
    maskOverlay->setPosition(parkAt);
}

bool MaskOverlay::isOn() const {
    return maskOverlay && maskOverlay->isVisible();
}

}  // namespace play
