/*
 * Wraps a texture in a GL framebuffer that is made on first use, and lends it to the current
 * renderer as its target between begin() and end(). Two flags carry the state: drawing_ says that
 * begin() was called, pushed_ that a target was really pushed, so the calls stay balanced without
 * a GL context. The last clear colour is kept on the CPU to stand in for the pixels when no
 * framebuffer can be had. Reading back and saving work both inside and outside a begin/end pair.
 */
#include "engine/render/RenderTexture.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <new>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/UserError.h"
#include "engine/render/AssetPaths.h"
#include "engine/render/GLContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Surface.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {
uint8_t toByte(float v) {
    // Clamps before scaling: 0.5 gives 127.5, which rounds to 128, and 1.7 gives 255.
    return uint8_t(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255));
}
}  // namespace

RenderTexture* RenderTexture::create(float width, float height) {
    int w = int(width), h = int(height);
    // The test follows the truncation, so a width of 0.9 becomes 0 and is refused.
    if (!(w > 0 && h > 0) || w > Image::kMaxSide || h > Image::kMaxSide) {
        ENGINE_WARN("RenderTexture: a %dx%d render texture is refused", w, h);
        return nullptr;
    }
    RenderTexture* rt = new (std::nothrow) RenderTexture();
    if (!rt) return nullptr;
    rt->texture_ = Texture::createRenderTarget(w, h);
    if (!rt->texture_) {
        delete rt;
        return nullptr;
    }
    rt->texture_->retain();
    rt->width_ = w;
    rt->height_ = h;
    rt->anchor_ = {0.5f, 0.5f};
    rt->setContentSize(Size(float(w), float(h)));
    rt->autorelease();
    return rt;
}

RenderTexture::~RenderTexture() {
    // The renderer must leave this target before its framebuffer is deleted.
    if (drawing_) end();
    // A framebuffer name means something only in the context that made it. After a context change
    // the same number could belong to another object, so it is deleted only when the generations
    // match.
    if (framebuffer_ != 0 && generation_ == glContextGeneration() && generation_ != 0) {
        GLuint fb = framebuffer_;
        glDeleteFramebuffers(1, &fb);
    }
    if (texture_) texture_->release();
}

// The renderer a drawing texture pushed its target on. ensureFramebuffer() succeeded only
// with one, and the director does not go away between begin and end; a texture drawn past
// the director's end is a caller's mistake.
Renderer* RenderTexture::pushedRenderer() const {
    Renderer* renderer = Renderer::current();
    ENGINE_CHECK_USE(renderer, "a render texture draws only while the director has a renderer");
    return renderer;
}

bool RenderTexture::ensureFramebuffer() {
    Renderer* renderer = Renderer::current();
    if (!renderer || !renderer->isReady() || glContextGeneration() == 0) return false;
    // After a context change the generations differ and a new framebuffer is built around the
    // texture's current name.
    if (framebuffer_ != 0 && generation_ == glContextGeneration()) return true;
    GLuint name = texture_->getName();
    if (name == 0) return false;
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ENGINE_ERROR("RenderTexture: framebuffer incomplete (0x%x)", status);
        glDeleteFramebuffers(1, &fb);
        return false;
    }
    // Stored only once the framebuffer is complete, so a failed attempt leaves the old state and
    // the next call tries again.
    framebuffer_ = fb;
    generation_ = glContextGeneration();
    return true;
}

void RenderTexture::begin() {
    if (drawing_) return;
    drawing_ = true;
    // Without a usable framebuffer the pair still opens, but nothing is pushed, and visitNode()
    // and end() then leave the renderer alone.
    pushed_ = ensureFramebuffer();
    if (Renderer* renderer = pushed_ ? pushedRenderer() : nullptr)
        renderer->pushTarget(framebuffer_, width_, height_);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    // Recorded even when nothing was pushed, because newImage() falls back on it.
    lastClear_ = {r, g, b, a};
    if (Renderer* renderer = pushed_ ? pushedRenderer() : nullptr) renderer->clear(lastClear_);
}

void RenderTexture::visitNode(Node* node) {
    if (!drawing_ || !node || !pushed_) return;
    Renderer* renderer = Renderer::current();
    if (!renderer) return;
    Node* parent = node->getParent();
    // A node without a parent is placed as if its parent were the world origin.
    AffineTransform parentTransform =
        parent ? parent->getNodeToWorldTransform() : AffineTransform::identity();
    Director::visitInPasses(node, *renderer, parentTransform, context_);
}

void RenderTexture::end() {
    if (!drawing_) return;
    drawing_ = false;
    if (pushed_) {
        // Asks for the renderer without pushedRenderer()'s check, since the destructor can come
        // here after the renderer has gone.
        Renderer* renderer = Renderer::current();
        if (renderer) renderer->popTarget();
    }
    pushed_ = false;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    // Inside a pair only the clearing is done; going through begin and end here would close the
    // caller's pair.
    if (drawing_) {
        lastClear_ = {r, g, b, a};
        if (Renderer* renderer = pushed_ ? pushedRenderer() : nullptr) renderer->clear(lastClear_);
        return;
    }
    beginWithClear(r, g, b, a);
    end();
}

Image* RenderTexture::newImage() {
    // Quads still queued for this texture have to reach it before its pixels are read.
    if (Renderer* renderer = drawing_ && pushed_ ? pushedRenderer() : nullptr) renderer->flush();
    if (!ensureFramebuffer()) {
        Image* image = Image::createBlank(width_, height_);
        if (image)
            image->fill(toByte(lastClear_.r), toByte(lastClear_.g), toByte(lastClear_.b),
                        toByte(lastClear_.a));
        return image;
    }
    Renderer* renderer = pushedRenderer();
    if (!renderer) return Image::createBlank(width_, height_);
    // Pushed even inside a begin/end pair: this binds the framebuffer for the read, and
    // popTarget() then brings back the previous target with its scissors.
    renderer->pushTarget(framebuffer_, width_, height_);
    Image* image = readFramebuffer(0, 0, width_, height_);
    renderer->popTarget();
    return image;
}

bool RenderTexture::saveToFile(const std::string& name, Image::Format format) {
    if (name.empty()) return false;
    std::string path = name.front() == '/' ? name : getWritablePath() + name;
    // The image is autoreleased, so no path here releases it.
    Image* image = newImage();
    if (!image) {
        ENGINE_WARN("RenderTexture: nothing to save to \"%s\"", path.c_str());
        return false;
    }
    return image->saveToFile(path, format);
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& transform) {
    // GL leaves sampling a texture undefined while it is also the bound target.
    if (drawing_) return;  // never draws into itself
    // Rows of a render target run bottom up: v 0 is the bottom edge.
    renderer.drawTexturedRect(texture_, transform, Rect(0, 0, contentSize_.width, contentSize_.height), 0, 0,
                              1, 1, {color_.r, color_.g, color_.b, opacity_},
                              {BlendFunc::SRC_ALPHA, BlendFunc::ONE_MINUS_SRC_ALPHA});
}

}  // namespace engine
