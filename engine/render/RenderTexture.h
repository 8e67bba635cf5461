#pragma once
// A texture-backed drawing target of a whole-pixel size, and the node that shows it.
//
// Between begin() and end(), visitNode() draws nodes with their current transforms into
// the texture: world (0, 0) is the texture's bottom-left pixel and one unit is one pixel,
// wherever this node sits. clear() outside begin/end acts as begin-clear-end. A new render
// texture is transparent.
//
// On screen the node shows its texture centred on its position (anchor at the centre),
// composited with straight alpha (source alpha, one minus source alpha): where an eraser
// drawn with (ZERO, ONE_MINUS_SRC_ALPHA) under an alpha-only colour mask has cut the
// alpha, the live scene beneath shows, whatever colours the texture kept there.
//
// saveToFile() writes at once, before it returns, into the writable directory (PNG with
// alpha, JPEG without), through a temporary file renamed into place.
//
// Without a GL context (logic tests) drawing does nothing, and a save writes a picture of
// the last clear colour, so the file still appears where the game expects it.
#include <string>

#include "engine/core/Node.h"
#include "engine/render/Image.h"

namespace engine {

class Renderer;
class Texture;

class RenderTexture : public Node {
  public:
    // `width` and `height` are truncated to whole pixels; null when not positive.
    static RenderTexture* create(float width, float height);
    ~RenderTexture() override;

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // Draws `node` (and its subtree, skipping hidden nodes) with its parent's world
    // transform. Only between begin() and end().
    void visitNode(Node* node);
    void end();
    void clear(float r, float g, float b, float a);
    bool isDrawing() const { return drawing_; }

    // `name` relative to the writable directory, or an absolute path.
    bool saveToFile(const std::string& name, Image::Format format);
    bool saveToFile(const std::string& name) { return saveToFile(name, Image::formatForPath(name)); }
    // The texture's pixels, top row first (autoreleased); null when they cannot be read.
    Image* newImage();

    Texture* getTexture() const { return texture_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    const char* getDescription() const override { return "RenderTexture"; }

  private:
    RenderTexture() = default;
    bool ensureFramebuffer();
    Renderer* pushedRenderer() const;

    Texture* texture_ = nullptr;  // retained
    int width_ = 0, height_ = 0;
    unsigned framebuffer_ = 0;
    unsigned generation_ = 0;
    bool drawing_ = false;
    bool pushed_ = false;
    Color4F lastClear_{0, 0, 0, 0};
    VisitContext context_;
};

}  // namespace engine
