/*
 * Draws chosen nodes into a full-screen texture, then erases part of its alpha with a mask sprite,
 * so that whatever lies below shows through the hole. create() comes first, and snapshot() must
 * precede cutHole(), since its clear to opaque black would fill a hole already cut. off() empties
 * and hides the texture. When no texture could be made, the later calls return without effect.
 */
#include "game/scenes/cooking/MaskOverlay.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

namespace play {

namespace {
engine::Vec2 visibleCentre() {
    const engine::Size size = engine::Director::instance().getVisibleSize();
    return {size.width / 2, size.height / 2};
}
}  // namespace

void MaskOverlay::create(engine::Node* layer, const std::string& picture, engine::Vec2 at, float scale) {
    maskSprite = engine::Sprite::create(picture);
    maskSprite->setPosition(at);
    maskSprite->setScale(scale);
    // Leaves destination × (1 − mask alpha): an opaque mask pixel turns 1 into 0, a
    // half-transparent one leaves 0.5.
    maskSprite->setBlendFunc({engine::BlendFunc::ZERO, engine::BlendFunc::ONE_MINUS_SRC_ALPHA});
    maskSprite->setRotation(-60);
    layer->addChild(maskSprite, -50);

    const engine::Size size = engine::Director::instance().getVisibleSize();
    maskOverlay = engine::RenderTexture::create(size.width, size.height);
    if (!maskOverlay) return;  // an empty surface: nothing to cover
    maskOverlay->setPosition(visibleCentre());
    layer->addChild(maskOverlay, 10);
    maskOverlay->setVisible(false);
}

void MaskOverlay::snapshot(std::initializer_list<engine::Node*> nodes) {
    if (!maskOverlay) return;
    maskOverlay->setVisible(true);
    maskOverlay->clear(0, 0, 0, 1);
    maskOverlay->begin();
    for (engine::Node* node : nodes)
        if (node) maskOverlay->visitNode(node);
    maskOverlay->end();
    maskOverlay->setPosition(visibleCentre());
}

void MaskOverlay::cutHole() {
    if (!maskOverlay || !maskSprite) return;
    engine::Renderer* renderer = engine::Director::instance().getRenderer();
    maskOverlay->begin();
    // Only alpha is written while the mask is drawn; colour writes must come back on afterwards,
    // or later drawing would lose its colours.
    if (renderer) renderer->setColorMask(false, false, false, true);
    maskOverlay->visitNode(maskSprite);
    if (renderer) renderer->setColorMask(true, true, true, true);
    maskOverlay->end();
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
