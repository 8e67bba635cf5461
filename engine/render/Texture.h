#pragma once
// A picture the renderer can draw. Its size and (for pictures) its pixels are known as
// soon as it exists, with or without a GL context; the GL texture is made on first draw.
// Picture textures are uploaded with premultiplied alpha; render-target textures hold
// straight alpha (see RenderTexture).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Image;

class Texture : public Ref {
  public:
    ~Texture() override;
    // A transparent texture of the given size (stands in for a picture not yet loaded).
    static Texture* createEmpty(int width, int height);
    // Copies the image's pixels; null for a null or empty image.
    static Texture* createWithImage(const Image* image);
    // RGBA rows, top row first, straight alpha.
    static Texture* createWithPixels(const uint8_t* rgba, int width, int height);
    // One colour all over.
    static Texture* createSolid(int width, int height, const Color4B& color);
    // A texture that render textures draw into (GL only; no pixels in memory).
    static Texture* createRenderTarget(int width, int height);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return {float(width_), float(height_)}; }
    bool hasPremultipliedAlpha() const { return !renderTarget_; }
    bool isRenderTarget() const { return renderTarget_; }
    // Straight-alpha RGBA rows of a picture texture (empty for render targets and
    // empty textures).
    const std::vector<uint8_t>& getPixels() const { return pixels_; }
    // The file it was loaded from, when known ("" otherwise).
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

    // The GL texture, uploaded on first use; 0 without a GL context.
    unsigned getName();
    // Drops the GL texture (the pixels stay, so it can be made again).
    void releaseGLTexture();

  protected:
    Texture() = default;
    void upload();

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    std::string path_;
    bool renderTarget_ = false;
    unsigned name_ = 0;
    unsigned generation_ = 0;
};

}  // namespace engine
