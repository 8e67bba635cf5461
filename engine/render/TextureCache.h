#pragma once
// Pictures by file name, shared between sprites.
#include <string>
#include <unordered_map>

#include "engine/render/Texture.h"

namespace engine {

class TextureCache {
  public:
    static TextureCache& instance();
    ~TextureCache() { removeAllTextures(); }
    // The texture of an asset picture, loaded on first use; null when it cannot be had.
    Texture* addImage(const std::string& file);
    // Drops the textures nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();

    // Size of the stand-in picture used until real pictures load.
    static constexpr int kPlaceholderSize = 100;

  private:
    std::unordered_map<std::string, Texture*> textures_;
};

}  // namespace engine
