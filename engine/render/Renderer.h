#pragma once
// Draws the scene graph with OpenGL ES 2: textured quads in world coordinates (one unit is
// one pixel of the current target, origin at its bottom-left corner, y up), batched so
// that consecutive quads with the same texture and blend function go out in one draw call.
//
// Alpha: picture textures are uploaded premultiplied and drawn with the node's blend
// function, (ONE, ONE_MINUS_SRC_ALPHA) by default; vertex colours carry the opacity,
// premultiplied the same way. Render-target textures hold straight alpha and are drawn
// with (SRC_ALPHA, ONE_MINUS_SRC_ALPHA). The alpha channel of the target is always
// blended as "over" (or by the blend's own alpha factors), so render targets keep a
// meaningful alpha.
//
// Nodes call drawQuad from their draw functions. Quads are queued with their vertices in
// one buffer; a flush uploads it once and issues one draw call per run of consecutive quads
// sharing a texture and a blend function; plain colour next to a shared page's quads is
// drawn from the page's white block, so it joins their run. Each call samples one texture
// with a fragment shader that does nothing else (times the vertex colour, unless the run is
// all opaque white): on a software rasteriser a pixel costs what one texture fetch costs,
// where choosing among several bound textures per pixel cost about four times as much. State changes that GL
// cannot batch (colour mask, scissor, target) flush what is queued first. Once the buffers have grown to the
// frame's need, a frame allocates nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

class Texture;

struct QuadVertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

class Renderer {
  public:
    // Quads per draw call at most (indices are 16-bit).
    static constexpr std::size_t kMaxQuads = 16383;

    Renderer();
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds the shader and buffers; needs a current GL context. False (with a log line)
    // when GL refuses.
    bool init(int surfaceWidth, int surfaceHeight);
    bool isReady() const { return ready_; }
    void setSurfaceSize(int width, int height);
    int getSurfaceWidth() const { return surfaceW_; }
    int getSurfaceHeight() const { return surfaceH_; }
    void setClearColor(const Color4F& color) { clearColor_ = color; }
    // Where the surface's picture goes in the window's framebuffer (pixels from its
    // bottom-left corner): scaled into that rectangle, the rest of the framebuffer cleared
    // black. A window resized away from the surface's size letterboxes it so. The default,
    // and a rectangle at (0, 0) of the surface's own size, draw 1:1.
    void setScreenRect(int x, int y, int width, int height);

    // The frame on the surface: binds it, clears it, resets the frame counters.
    virtual void beginFrame();
    // Sends what is queued.
    virtual void endFrame();

    // Queues one quad: vertices bottom-left, bottom-right, top-left, top-right. A null
    // texture draws the vertex colours alone.
    void drawQuad(Texture* texture, const QuadVertex quad[4], const BlendFunc& blend);
    // A rectangle of `rect` (in the node's space) filled with `color` (straight alpha).
    void drawSolidRect(const AffineTransform& transform, const Rect& rect, const Color4B& color,
                       const BlendFunc& blend = BlendFunc{});
    // A textured quad: `rect` in the node's space, `uv` as texture coordinates of its
    // bottom-left (u0, v0) and top-right (u1, v1) corners. `color` is straight alpha;
    // it is premultiplied here when the texture is.
    void drawTexturedRect(Texture* texture, const AffineTransform& transform, const Rect& rect, float u0,
                          float v0, float u1, float v1, const Color4B& color, const BlendFunc& blend);
    void flush();

    // GL colour-mask writes, kept until changed (beginFrame turns every channel on).
    void setColorMask(bool red, bool green, bool blue, bool alpha);

    // Clipping for scroll views: drawing between a push and its pop is limited to
    // `worldRect` (world units of the current target, y up) intersected with any
    // enclosing scissor.
    virtual void pushScissor(const Rect& worldRect);
    virtual void popScissor();
    bool isScissorActive() const { return !scissors_.empty(); }

    // Render targets. While a target is pushed, drawing goes into its framebuffer with
    // world (0, 0) at its bottom-left pixel.
    void pushTarget(unsigned framebuffer, int width, int height);
    void popTarget();
    bool hasTarget() const { return !targets_.empty(); }
    // Clears the current target (ignores the colour mask and scissor).
    void clear(const Color4F& color);

    struct Stats {
        unsigned drawCalls = 0;
        unsigned textureBinds = 0;
        unsigned quads = 0;
        // Pixels the quads cover, each clipped to its target and scissor, counted only
        // while setCountingCoverage(true) (benchmarks compare a frame with its overdraw).
        double coveredPixels = 0;
    };
    void setCountingCoverage(bool on) { countCoverage_ = on; }
    // Whether textured quads lose the margins where their picture is fully transparent
    // (on by default; the pixels are the same either way, which tests check by turning it off).
    void setTrimmingMargins(bool on) { trimMargins_ = on; }
    // Counted since beginFrame.
    const Stats& getFrameStats() const { return frame_; }
    // Counted since the renderer was made.
    const Stats& getTotalStats() const { return total_; }

    // The white 1x1 texture used for plain colour.
    Texture* getWhiteTexture() const { return white_; }

    // The renderer the director draws with, when there is one.
    static Renderer* current();
    // Sends what any renderer has queued with the GL texture `name`: called before that
    // texture is deleted or its pixels are replaced, since queued quads hold only the name
    // and would otherwise draw with whatever GL later keeps under it.
    static void flushUsesOf(unsigned name);

  private:
    bool queues(unsigned name) const;
    void applyTarget();
    void applyScissor();
    // The screen rectangle is other than the surface at (0, 0), 1:1.
    bool isScaledToScreen() const;
    // A rectangle in world units of the surface as pixels of the window's framebuffer.
    void scissorOnScreen(const Rect& world) const;
    void applyBlend(const BlendFunc& blend);
    // The quad of corners p0, p1 (along x), p2 (along y) covers at least a sixteenth of
    // the current target.
    bool coversLargePart(const Vec2& p0, const Vec2& p1, const Vec2& p2) const;

    bool ready_ = false;
    int surfaceW_ = 0, surfaceH_ = 0;
    struct ScreenRect {
        int x = 0, y = 0, width = 0, height = 0;  // width 0: the surface, 1:1
    } screen_;
    Color4F clearColor_{0, 0, 0, 1};
    void countCoverage(const QuadVertex quad[4]);
    // Two programs: texture times vertex colour, and texture alone for runs that are all
    // opaque white.
    enum { kTinted = 0, kUntinted = 1 };
    struct Program {
        unsigned id = 0;
        int uScale = -1;
    };
    Program programs_[2];
    int used_ = kUntinted;  // the program in use
    unsigned vbo_ = 0, ibo_ = 0;
    // Quads queued since the last flush, and the draw calls they make: runs of quads with
    // one texture and one blend function.
    std::vector<QuadVertex> vertices_;
    struct Command {
        unsigned texture;  // GL name, taken when queued
        BlendFunc blend;
        std::size_t firstQuad, quads;
        bool page;    // the texture is a shared page's: plain colour joins it from its white block
        bool plain;   // plain colour alone so far (the white texture)
        bool tinted;  // some vertex is not opaque white: the texture times the colour
    };
    // Turns a run of plain colour into a run of the page `name`, sampling its white block.
    void moveToPage(Command& run, unsigned name);
    std::vector<Command> commands_;
    Texture* white_ = nullptr;  // retained
    unsigned bound_ = 0;
    bool countCoverage_ = false;
    bool trimMargins_ = true;
    BlendFunc appliedBlend_{0xFFFF, 0xFFFF};
    bool colorMask_[4] = {true, true, true, true};

    struct Target {
        unsigned framebuffer;
        int width, height;
        std::vector<Rect> scissors;
    };
    std::vector<Target> targets_;
    std::vector<Rect> scissors_;  // of the current target
    Stats frame_, total_;
};

}  // namespace engine
