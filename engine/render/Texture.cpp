#include "engine/render/Texture.h"

#include <new>

namespace engine {

Texture* Texture::createEmpty(int width, int height) {
    Texture* texture = new (std::nothrow) Texture();
    if (!texture) return nullptr;
    texture->width_ = width;
    texture->height_ = height;
    texture->autorelease();
    return texture;
}

}  // namespace engine
