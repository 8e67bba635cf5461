#include "engine/render/Texture.h"

#include <GLES2/gl2.h>

#include <new>

#include "engine/render/GLContext.h"
#include "engine/render/Image.h"

namespace engine {
namespace {
unsigned g_generation = 0;
unsigned g_counter = 0;

Texture* autoreleased(Texture* t) {
    if (t) t->autorelease();
    return t;
}
}  // namespace

unsigned glContextGeneration() {
    return g_generation;
}
void noteGLContextCreated() {
    g_generation = ++g_counter;
}
void noteGLContextDestroyed() {
    g_generation = 0;
}

Texture::~Texture() {
    releaseGLTexture();
}

Texture* Texture::createEmpty(int width, int height) {
    if (width < 0 || height < 0) return nullptr;
    Texture* texture = new (std::nothrow) Texture();
    if (!texture) return nullptr;
    texture->width_ = width;
    texture->height_ = height;
    return autoreleased(texture);
}

Texture* Texture::createWithPixels(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return nullptr;
    Texture* texture = new (std::nothrow) Texture();
    if (!texture) return nullptr;
    texture->width_ = width;
    texture->height_ = height;
    texture->pixels_.assign(rgba, rgba + std::size_t(width) * height * 4);
    return autoreleased(texture);
}

Texture* Texture::createWithImage(const Image* image) {
    if (!image || image->getDataLen() == 0) return nullptr;
    return createWithPixels(image->getData(), image->getWidth(), image->getHeight());
}

Texture* Texture::createSolid(int width, int height, const Color4B& color) {
    if (width <= 0 || height <= 0) return nullptr;
    std::vector<uint8_t> px(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = color.r;
        px[i + 1] = color.g;
        px[i + 2] = color.b;
        px[i + 3] = color.a;
    }
    return createWithPixels(px.data(), width, height);
}

Texture* Texture::createRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    Texture* texture = new (std::nothrow) Texture();
    if (!texture) return nullptr;
    texture->width_ = width;
    texture->height_ = height;
    texture->renderTarget_ = true;
    return autoreleased(texture);
}

unsigned Texture::getName() {
    unsigned generation = glContextGeneration();
    if (generation == 0) return 0;
    if (name_ != 0 && generation_ == generation) return name_;
    name_ = 0;
    upload();
    return name_;
}

void Texture::upload() {
    if (width_ <= 0 || height_ <= 0) return;
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) return;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (renderTarget_ || pixels_.empty()) {
        // Render targets start transparent, and so do empty textures.
        std::vector<uint8_t> zero(std::size_t(width_) * height_ * 4, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, zero.data());
    } else {
        std::vector<uint8_t> premultiplied(pixels_.size());
        for (std::size_t i = 0; i < pixels_.size(); i += 4) {
            unsigned a = pixels_[i + 3];
            premultiplied[i] = uint8_t((pixels_[i] * a + 127) / 255);
            premultiplied[i + 1] = uint8_t((pixels_[i + 1] * a + 127) / 255);
            premultiplied[i + 2] = uint8_t((pixels_[i + 2] * a + 127) / 255);
            premultiplied[i + 3] = uint8_t(a);
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     premultiplied.data());
    }
    name_ = name;
    generation_ = glContextGeneration();
}

void Texture::releaseGLTexture() {
    if (name_ != 0 && generation_ != 0 && generation_ == glContextGeneration()) {
        GLuint name = name_;
        glDeleteTextures(1, &name);
    }
    name_ = 0;
    generation_ = 0;
}

}  // namespace engine
