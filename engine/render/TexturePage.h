#pragma once
// Shared texture pages: small and medium pictures packed into a few large GL textures, so
// that consecutive sprites showing different pictures of one page are one draw call.
//
// A picture placed in a page stays a Texture of its own (size, pixels, path, ownership),
// and is drawn with its own texture coordinates: the renderer maps them into the page.
// Each picture sits in its slot with one texel of padding around it, a copy of its edge
// texels, so bilinear sampling at its edges reads what clamping its own texture would
// read. A picture's pixels go into its page on its first draw (after its background
// decoding), the page's GL texture is made with its first picture's upload.
//
// Pages are packed in shelves (rows of the height of their first picture) and never
// rearranged. The slot of a picture that goes is given back to its shelf, so the next
// screens' pictures fill the room of the last ones instead of opening pages beside a few
// long-lived pictures; a page is deleted when its last picture goes, which the texture
// purge between screens brings about.
#include <cstddef>
#include <vector>

namespace engine {

class Texture;

class TexturePage {
  public:
    // Page side in texels; a power of two, so that slot offsets map exactly into [0, 1].
    static constexpr int kSide = 2048;
    // Pictures with a larger side (backgrounds) keep a texture of their own.
    static constexpr int kMaxPictureSide = 1020;
    // A block of white texels in every page's top-right corner, outside every slot, and
    // the page coordinates of its centre: solid colour drawn from there samples exactly
    // white, as from a white texture of its own, so plain rectangles join the page's run.
    static constexpr int kWhiteSide = 4;
    static constexpr float kWhiteU = float(kSide - kWhiteSide / 2) / float(kSide);
    static constexpr float kWhiteV = float(kWhiteSide / 2) / float(kSide);

    // Puts `picture` in a page with room; false (the picture stays alone) when it is too
    // large, is a render target, is already placed, or has no size.
    static bool place(Texture* picture);
    // Pages alive now.
    static std::size_t count();

    // The page's GL texture holding `picture`'s pixels (uploading them first if need be);
    // 0 without a GL context.
    unsigned nameFor(Texture* picture);
    // `picture` goes: the page is deleted with its last picture.
    void remove(Texture* picture);

  private:
    TexturePage() = default;
    ~TexturePage();
    TexturePage(const TexturePage&) = delete;
    TexturePage& operator=(const TexturePage&) = delete;
    bool allocate(int width, int height, int& x, int& y);
    void release(int x, int y, int width);
    void upload(Texture* picture);

    // A free run of a shelf's width, left by a picture that went.
    struct Gap {
        int x, width;
    };
    struct Shelf {
        int y, height, used;
        std::vector<Gap> gaps;  // below `used`, sorted by x, never touching one another
        // The leftmost room of `width` texels: a gap, else the end of the shelf if it may
        // reach `across`; -1 if none.
        int roomFor(int width, int across) const;
        void take(int x, int width);
        void give(int x, int width);
    };
    // Texels a shelf may use across: the top shelf leaves room for the white block.
    static int shelfWidth(const Shelf& shelf);
    std::vector<Shelf> shelves_;
    int nextShelfY_ = 0;
    int pictures_ = 0;
    unsigned name_ = 0;
    unsigned generation_ = 0;
};

}  // namespace engine
