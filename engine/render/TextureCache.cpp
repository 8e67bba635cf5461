#include "engine/render/TextureCache.h"

namespace engine {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::addImage(const std::string& file) {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second;
    Texture* texture = Texture::createEmpty(kPlaceholderSize, kPlaceholderSize);
    if (!texture) return nullptr;
    texture->retain();
    textures_.emplace(file, texture);
    return texture;
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    for (auto& [name, texture] : textures_) texture->release();
    textures_.clear();
}

}  // namespace engine
