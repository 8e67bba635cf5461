// The director's drawing: the running scene (and the fade of a scene switch) visited into
// the attached renderer in global-z passes. Part of the render layer, so that the core
// (scene graph, director, scheduler) includes nothing of it.
#include <algorithm>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Pictures handed to the decoding workers each frame besides the ones drawn: enough to have
// a screen's hidden pictures ready within a second, few enough not to crowd its frames.
constexpr std::size_t kDecodingsPerFrame = 4;

// Asks for the decoding of every picture the frame is about to draw (visible, not fully
// transparent, not collapsed to a line by a zero scale), so that they decode side by side
// before the draw waits for the first of them. A hint only: a picture missed here is
// decoded when drawn, and one asked for needlessly is decoded a little early.
void requestDrawnPictures(Node* node, const AffineTransform& parent) {
    if (!node->isVisible()) return;
    AffineTransform world = parent * node->getNodeToParentTransform();
    if (world.determinant() == 0) return;  // nothing below it covers a pixel
    if (auto* sprite = dynamic_cast<Sprite*>(node);
        sprite && sprite->getTexture() && sprite->getOpacity() > 0)
        sprite->getTexture()->requestDecoding();
    for (Node* child : node->getChildren()) requestDrawnPictures(child, world);
}

}  // namespace

void Director::visitInPasses(Node* root, Renderer& renderer, const AffineTransform& parentTransform,
                             VisitContext& context) {
    context.globalZ = 0;
    context.deferred.clear();
    root->visit(renderer, parentTransform, context);
    // Later passes, lowest global z first, each in traversal order.
    static thread_local std::vector<VisitContext::Deferred> pass;
    while (!context.deferred.empty()) {
        int z = context.deferred.front().node->getGlobalZOrder();
        for (const auto& d : context.deferred) z = std::min(z, d.node->getGlobalZOrder());
        pass.clear();
        std::erase_if(context.deferred, [&](const VisitContext::Deferred& d) {
            if (d.node->getGlobalZOrder() != z) return false;
            pass.push_back(d);
            return true;
        });
        context.globalZ = z;
        for (const auto& d : pass) d.node->visit(renderer, d.parentTransform, context);
    }
    context.globalZ = 0;
}

void Director::drawScene() {
    if (!renderer_) return;
    renderer_->beginFrame();
    Scene* shown = runningScene_;
    float fade = 0;
    if (transition_.active) {
        float p = getTransitionProgress();
        if (p < 0.5f) {
            shown = transition_.outgoing;
            fade = p * 2;
        } else {
            fade = (1 - p) * 2;
        }
    }
    if (shown && Texture::waitingDecodings() > 0) {
        requestDrawnPictures(shown, AffineTransform::identity());
        Texture::startWaitingDecodings(kDecodingsPerFrame);
    }
    if (shown) visitInPasses(shown, *renderer_, AffineTransform::identity(), visitContext_);
    if (transition_.active) {
        if (!fadeLayer_) {
            fadeLayer_ = LayerColor::create({0, 0, 0, 255});
            fadeLayer_->retain();
        }
        fadeLayer_->setContentSize(visibleSize_);
        fadeLayer_->setColor(transition_.color);
        fadeLayer_->setOpacity(uint8_t(std::clamp(fade, 0.0f, 1.0f) * 255 + 0.5f));
        visitInPasses(fadeLayer_, *renderer_, AffineTransform::identity(), visitContext_);
    }
    renderer_->endFrame();
    Texture::noteFrameDrawn();
}

}  // namespace engine
