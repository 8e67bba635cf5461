#include "engine/render/TextureCache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/AssetPaths.h"
#include "engine/render/Image.h"
#include "engine/render/TexturePage.h"

namespace engine {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

TextureCache::~TextureCache() {
    removeAllTextures();
}

void TextureCache::loadManifest() {
    // Set before the file is opened, so a missing manifest is not tried again on every lookup;
    // reloadManifest brings the next try.
    manifestLoaded_ = true;
    manifest_.clear();
    std::string path = getAssetsDirectory() + "manifest.tsv";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return;
    char line[1024];
    while (std::fgets(line, sizeof line, f)) {
        char* tab1 = std::strchr(line, '\t');
        if (!tab1 || line[0] == '#') continue;
        *tab1 = 0;
        char* end = nullptr;
        long w = std::strtol(tab1 + 1, &end, 10);
        // The width must end at a tab, while the height may end at anything: "a.png", 64 and 32
        // parted by tabs give 64 by 32, and a width of 5000 drops the line.
        if (!end || *end != '\t') continue;
        long h = std::strtol(end + 1, &end, 10);
        if (w > 0 && h > 0 && w <= 4096 && h <= 4096) manifest_[line] = Size(float(w), float(h));
    }
    std::fclose(f);
}

Size TextureCache::getPlaceholderSize(const std::string& file) {
    if (!manifestLoaded_) loadManifest();
    auto it = manifest_.find(file);
    if (it != manifest_.end()) return it->second;
    return {float(kPlaceholderSize), float(kPlaceholderSize)};
}

Texture* TextureCache::standIn(const std::string& file) {
    auto it = standIns_.find(file);
    if (it != standIns_.end()) return it->second;
    Size s = getPlaceholderSize(file);
    Texture* texture = Texture::createSolid(int(s.width), int(s.height), {255, 0, 255, 255});
    if (!texture) return nullptr;
    texture->retain();
    standIns_.emplace(file, texture);
    return texture;
}

bool TextureCache::isStandIn(const Texture* texture) const {
    for (const auto& [name, t] : standIns_)
        if (t == texture) return true;
    return false;
}

Texture* TextureCache::addImage(const std::string& file) {
    if (file.empty()) return nullptr;
    auto it = textures_.find(file);
    if (it != textures_.end()) {
        if (!it->second->decodingFailed()) return it->second;
        removeTextureForKey(file);  // its file turned out broken: looked up again
    }
    AssetLocation where;
    std::string path = resolveAssetPath(file, &where);
    if (!path.empty() && where != AssetLocation::Writable) {
        // Decoded in the background until first drawn.
        if (Texture* texture = Texture::createDecoding(path)) {
            TexturePage::place(texture);
            texture->retain();
            textures_.emplace(file, texture);
            return texture;
        }
    }
    Image image;
    bool ok = !path.empty() && image.initWithImageFile(path);
    if (!ok) {
        // insert reports true only for a name not yet in the set, so repeated requests for a
        // broken picture log once.
        if (warned_.insert(file).second)
            ENGINE_WARN("TextureCache: picture \"%s\" %s; a magenta stand-in is drawn", file.c_str(),
                        path.empty() ? "is missing" : "cannot be decoded");
        return standIn(file);
    }
    Texture* texture = Texture::createWithImage(&image);
    if (!texture) return standIn(file);
    texture->setPath(path);
    if (where == AssetLocation::Writable) return texture;  // rewritten at run time: never cached
    TexturePage::place(texture);
    texture->retain();
    textures_.emplace(file, texture);
    return texture;
}

Texture* TextureCache::addImage(const Image* image, const std::string& key) {
    Texture* texture = Texture::createWithImage(image);
    if (!texture) return nullptr;
    // Only after the new texture exists, so a failure keeps the old one under the key. The removal
    // is needed since emplace leaves an existing entry as it is.
    removeTextureForKey(key);
    texture->retain();
    textures_.emplace(key, texture);
    return texture;
}

Texture* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) return;
    it->second->release();
    textures_.erase(it);
}

void TextureCache::removeUnusedTextures() {
    for (auto* map : {&textures_, &standIns_}) {
        for (auto it = map->begin(); it != map->end();) {
            // A count of 1 is the cache's own reference, taken by retain when the entry was
            // stored.
            if (it->second->getReferenceCount() == 1) {
                it->second->release();
                it = map->erase(it);
            } else {
                ++it;
            }
        }
    }
}

void TextureCache::removeAllTextures() {
    for (auto* map : {&textures_, &standIns_}) {
        for (auto& [name, texture] : *map) texture->release();
        map->clear();
    }
}

}  // namespace engine
