#pragma once
// Pictures by file name, shared between sprites.
//
// A name is looked up in the assets folder first, then in the writable directory. Asset
// pictures are decoded once and cached under their name; whole PNG files are decoded by
// background workers (Texture::createDecoding), so a screen's pictures decode side by side
// and a sprite waits only when it is first drawn. Pictures found in the writable
// directory (or given by a path inside it) are files the game rewrites while it runs
// ("RenderedImage.jpg", "webPoster%d.png"): they are decoded afresh on every request and
// never cached, so a stale copy is never shown. Cached asset pictures of small and medium
// size are drawn from shared texture pages (TexturePage); the others keep their own.
//
// A picture that cannot be found or decoded gives a magenta stand-in (of the size the
// assets manifest gives for the name, or kPlaceholderSize square) and one log line per
// name; it is looked up again on the next request, so a file that appears later is used.
// A PNG whose bytes turn out broken only in the background decoding shows magenta of its
// header's size (one log line) and is likewise looked up again on the next request.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Geometry.h"
#include "engine/render/Texture.h"

namespace engine {

class Image;

class TextureCache {
  public:
    static TextureCache& instance();
    ~TextureCache();

    // The texture of a picture; a stand-in when it cannot be had; null only for "".
    Texture* addImage(const std::string& file);
    // Caches a texture made from `image` under `key` (replacing an earlier one); null for
    // a null image.
    Texture* addImage(const Image* image, const std::string& key);
    // The cached texture of `key`, or null.
    Texture* getTextureForKey(const std::string& key) const;
    // Drops the textures nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    void removeTextureForKey(const std::string& key);
    std::size_t getCachedCount() const { return textures_.size(); }
    // True when the last addImage of `file` gave a stand-in.
    bool isStandIn(const Texture* texture) const;

    // Size of the stand-in for names the manifest does not know.
    static constexpr int kPlaceholderSize = 100;
    // The size the assets manifest ("manifest.tsv" in the assets folder: name, width,
    // height, purpose; tab-separated) gives for `file`, else kPlaceholderSize square.
    Size getPlaceholderSize(const std::string& file);
    // Forgets the manifest (re-read on next use, after the assets folder changes).
    void reloadManifest() { manifestLoaded_ = false; }

  private:
    Texture* standIn(const std::string& file);
    void loadManifest();

    std::unordered_map<std::string, Texture*> textures_;  // retained
    std::unordered_map<std::string, Texture*> standIns_;  // retained
    std::unordered_set<std::string> warned_;
    std::unordered_map<std::string, Size> manifest_;
    bool manifestLoaded_ = false;
};

}  // namespace engine
