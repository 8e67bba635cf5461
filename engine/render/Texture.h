#pragma once
// A picture the renderer can draw. Its size is known as soon as it exists, with or without a
// GL context; the GL texture is made on first draw. A picture file opened with
// createDecoding is decoded only once it is wanted: the director asks for the pictures a
// frame is about to draw (requestDecoding; background workers decode them side by side),
// and for the others a few a frame from the frame after they were made
// (startWaitingDecodings). A screen's first frame thus decodes only what it shows; pictures
// made hidden, at scale 0 or for later decode after it. Pixels used before their decoding
// started (read, or drawn without being asked for) are decoded there and then.
// Picture textures are uploaded with premultiplied alpha; render-target textures hold
// straight alpha (see RenderTexture).
#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Image;
class TexturePage;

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
    // The PNG file `path`, of the size its header gives, decoded in the background. Null
    // (nothing started) unless the file is a whole PNG (signature, header, end chunk) of at
    // most Image::kMaxSide a side: the caller then decodes it itself. Should the decoding
    // fail after all, the texture shows magenta of that size, with a log line.
    static Texture* createDecoding(const std::string& path);
    // True once a background decoding has finished and failed.
    bool decodingFailed();
    // Hands a picture of createDecoding that still waits to the background workers.
    void requestDecoding();
    // Hands up to `atMost` waiting pictures to the workers, oldest first, of those that were
    // already waiting when the last frame was drawn (see noteFrameDrawn).
    static void startWaitingDecodings(std::size_t atMost);
    // Pictures of createDecoding whose decoding has not started.
    static std::size_t waitingDecodings();
    // The director's mark after each drawn frame.
    static void noteFrameDrawn();

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return {float(width_), float(height_)}; }
    bool hasPremultipliedAlpha() const { return !renderTarget_; }
    // Every texel fully opaque (a picture's pixels, once decoded; never a render target or
    // an empty texture): drawn at full opacity over anything, it hides what is below.
    bool isOpaque() const {
        settle();
        return opaque_;
    }
    bool isRenderTarget() const { return renderTarget_; }
    // The part of a picture that is not fully transparent, one texel wider on each side, in
    // its own texture coordinates {u0, v0, u1, v1} (rows top down); all of [0, 1] for render
    // targets, empty textures and opaque pictures, and an empty box for a picture that is
    // transparent throughout. A sample outside it reads only transparent texels.
    const std::array<float, 4>& visibleBox() const;
    // Straight-alpha RGBA rows of a picture texture (empty for render targets and
    // empty textures).
    const std::vector<uint8_t>& getPixels() const {
        settle();
        return pixels_;
    }
    // The file it was loaded from, when known ("" otherwise).
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

    // The GL texture, uploaded on first use; 0 without a GL context. For a picture in a
    // shared page, the page's texture.
    unsigned getName();
    // Drops the GL texture (the pixels stay, so it can be made again). A picture in a page
    // keeps its place there.
    void releaseGLTexture();

    // Whether the picture is drawn from a shared page (see TexturePage), and how its own
    // texture coordinates map into the page: u' = u * su + ou, v' = v * sv + ov.
    bool isInPage() const { return page_ != nullptr; }
    struct PageMapping {
        float su = 1, ou = 0, sv = 1, ov = 0;
    };
    const PageMapping& getPageMapping() const { return mapping_; }

    struct Decoded {
        bool ok = false;
        bool opaque = false;  // then `premultiplied` is empty: the pixels are their own copy
        std::vector<uint8_t> pixels, premultiplied;
    };

  protected:
    friend class TexturePage;
    Texture() = default;
    void upload();
    // Premultiplied pixels ready for an upload (empty for render targets and empty
    // textures; the pixels themselves when every one is opaque); the upload drops them
    // afterwards with dropUploadCopy().
    const std::vector<uint8_t>& uploadCopy();
    void dropUploadCopy() { std::vector<uint8_t>().swap(premultiplied_); }
    // Takes the background decoding's result, waiting for it if need be.
    void settle() const;

    int width_ = 0;
    int height_ = 0;
    mutable std::vector<uint8_t> pixels_;
    mutable std::vector<uint8_t> premultiplied_;  // ready for upload, from the decoding
    mutable bool opaque_ = false;                 // every pixel opaque: no premultiplied copy
    mutable std::array<float, 4> visibleBox_{};
    mutable bool visibleBoxKnown_ = false;  // pictures' pixels never change once set
    mutable std::future<Decoded> decoding_;
    // The decoding not yet handed to the workers (see requestDecoding), and the number of
    // frames drawn when it was made.
    mutable std::packaged_task<Decoded()> waiting_;
    uint64_t waitingSince_ = 0;
    mutable bool failed_ = false;
    std::string path_;
    bool renderTarget_ = false;
    unsigned name_ = 0;
    unsigned generation_ = 0;
    // In a shared page: the page, the slot's top-left texel inside the padding, and the
    // page texture (name, context) its pixels were last uploaded into.
    TexturePage* page_ = nullptr;
    int pageX_ = 0, pageY_ = 0;
    PageMapping mapping_;
    unsigned pageUploadName_ = 0, pageUploadGeneration_ = 0;
};

}  // namespace engine
