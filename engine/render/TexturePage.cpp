#include "engine/render/TexturePage.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/render/GLContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {
// Texels of padding on each side of a picture.
constexpr int kPad = 1;

// Pages in the order they were opened. A picture goes into the first with room: the slots
// the last screen's pictures gave back come first, so a process keeps as few pages as
// what is alive needs (a page is 16 MB). Never destroyed: the pictures of static caches go
// after every other static.
std::vector<TexturePage*>& pages() {
    static auto* all = new std::vector<TexturePage*>();
    return *all;
}

// The picture's premultiplied rows with each edge texel copied once outwards.
void padded(const uint8_t* rgba, int w, int h, std::vector<uint8_t>& out) {
    const int pw = w + 2 * kPad, ph = h + 2 * kPad;
    out.resize(std::size_t(pw) * ph * 4);
    for (int y = 0; y < ph; ++y) {
        const uint8_t* src = rgba + std::size_t(std::clamp(y - kPad, 0, h - 1)) * w * 4;
        uint8_t* dst = &out[std::size_t(y) * pw * 4];
        std::memcpy(dst, src, 4);
        std::memcpy(dst + 4 * kPad, src, std::size_t(w) * 4);
        std::memcpy(dst + std::size_t(pw - 1) * 4, src + std::size_t(w - 1) * 4, 4);
    }
}
}  // namespace

std::size_t TexturePage::count() {
    return pages().size();
}

bool TexturePage::place(Texture* picture) {
    const int w = picture->getPixelsWide(), h = picture->getPixelsHigh();
    if (picture->page_ || picture->isRenderTarget() || w <= 0 || h <= 0 || w > kMaxPictureSide ||
        h > kMaxPictureSide)
        return false;
    int x = 0, y = 0;
    TexturePage* page = nullptr;
    for (TexturePage* p : pages())
        if (p->allocate(w + 2 * kPad, h + 2 * kPad, x, y)) {
            page = p;
            break;
        }
    if (!page) {
        page = new TexturePage();
        pages().push_back(page);
        page->allocate(w + 2 * kPad, h + 2 * kPad, x, y);
    }
    ++page->pictures_;
    picture->releaseGLTexture();
    picture->page_ = page;
    picture->pageX_ = x + kPad;
    picture->pageY_ = y + kPad;
    // Exact: the side is a power of two and the offsets whole texels.
    const float side = float(kSide);
    picture->mapping_ = {float(w) / side, float(x + kPad) / side, float(h) / side, float(y + kPad) / side};
    picture->pageUploadName_ = 0;
    return true;
}

int TexturePage::shelfWidth(const Shelf& shelf) {
    return shelf.y < kWhiteSide ? kSide - kWhiteSide : kSide;
}

bool TexturePage::allocate(int width, int height, int& x, int& y) {
    // The lowest shelf that takes the picture without wasting more than a quarter of its
    // height; else a new shelf; else any shelf it fits in.
    Shelf* fit = nullptr;
    Shelf* loose = nullptr;
    for (Shelf& s : shelves_) {
        if (s.height < height || s.roomFor(width, shelfWidth(s)) < 0) continue;
        if (s.height - height <= std::max(4, s.height / 4)) {
            fit = &s;
            break;
        }
        if (!loose || s.height < loose->height) loose = &s;
    }
    if (!fit && nextShelfY_ + height <= kSide) {
        shelves_.push_back({nextShelfY_, height, 0, {}});
        nextShelfY_ += height;
        fit = &shelves_.back();  // a picture is at most half a page wide
    }
    if (!fit) fit = loose;
    if (!fit) return false;
    x = fit->roomFor(width, shelfWidth(*fit));
    y = fit->y;
    fit->take(x, width);
    return true;
}

int TexturePage::Shelf::roomFor(int width, int across) const {
    for (const Gap& g : gaps)
        if (g.width >= width) return g.x;
    return across - used >= width ? used : -1;
}

void TexturePage::Shelf::take(int x, int width) {
    if (x == used) {
        used += width;
        return;
    }
    for (auto g = gaps.begin(); g != gaps.end(); ++g) {
        if (g->x != x) continue;
        g->x += width;
        g->width -= width;
        if (g->width == 0) gaps.erase(g);
        return;
    }
}

void TexturePage::Shelf::give(int x, int width) {
    auto next = std::find_if(gaps.begin(), gaps.end(), [x](const Gap& g) { return g.x > x; });
    next = gaps.insert(next, {x, width});
    // Joined with the gap after it, then with the one before it.
    if (next + 1 != gaps.end() && next->x + next->width == (next + 1)->x) {
        next->width += (next + 1)->width;
        gaps.erase(next + 1);
    }
    if (next != gaps.begin() && (next - 1)->x + (next - 1)->width == next->x) {
        (next - 1)->width += next->width;
        next = gaps.erase(next) - 1;
    }
    // A gap that reaches the end of the shelf shortens it.
    if (next->x + next->width == used) {
        used = next->x;
        gaps.erase(next);
    }
}

void TexturePage::release(int x, int y, int width) {
    for (Shelf& s : shelves_)
        if (s.y == y) {
            s.give(x, width);
            break;
        }
    // Empty shelves at the top of the page give their height back.
    while (!shelves_.empty() && shelves_.back().used == 0) {
        nextShelfY_ = shelves_.back().y;
        shelves_.pop_back();
    }
}

unsigned TexturePage::nameFor(Texture* picture) {
    const unsigned generation = glContextGeneration();
    if (generation == 0) return 0;
    if (name_ == 0 || generation_ != generation) {
        GLuint name = 0;
        glGenTextures(1, &name);
        if (name == 0) return 0;
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Texels outside the slots are never sampled: they are left as the driver gives them.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        static const std::vector<uint8_t> white(std::size_t(kWhiteSide) * kWhiteSide * 4, 255);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, kSide - kWhiteSide, 0, kWhiteSide, kWhiteSide, GL_RGBA,
                        GL_UNSIGNED_BYTE, white.data());
        name_ = name;
        generation_ = generation;
    }
    if (picture->pageUploadName_ != name_ || picture->pageUploadGeneration_ != generation_) upload(picture);
    return name_;
}

void TexturePage::upload(Texture* picture) {
    const int w = picture->getPixelsWide(), h = picture->getPixelsHigh();
    const std::vector<uint8_t>& pixels = picture->uploadCopy();
    std::vector<uint8_t> slot;
    if (pixels.empty())
        slot.assign(std::size_t(w + 2 * kPad) * (h + 2 * kPad) * 4, 0);
    else
        padded(pixels.data(), w, h, slot);
    picture->dropUploadCopy();
    // No flush first: queued quads of this page sample only the slots of live pictures,
    // and a slot is filled again only after its picture went (see remove).
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, picture->pageX_ - kPad, picture->pageY_ - kPad, w + 2 * kPad,
                    h + 2 * kPad, GL_RGBA, GL_UNSIGNED_BYTE, slot.data());
    picture->pageUploadName_ = name_;
    picture->pageUploadGeneration_ = generation_;
}

void TexturePage::remove(Texture* picture) {
    picture->page_ = nullptr;
    if (--pictures_ > 0) {
        // Quads of the picture still queued are drawn before its slot can be filled again.
        if (name_ != 0 && generation_ == glContextGeneration()) Renderer::flushUsesOf(name_);
        release(picture->pageX_ - kPad, picture->pageY_ - kPad, picture->getPixelsWide() + 2 * kPad);
        return;
    }
    auto& all = pages();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    delete this;
}

TexturePage::~TexturePage() {
    if (name_ != 0 && generation_ == glContextGeneration()) {
        GLuint name = name_;
        Renderer::flushUsesOf(name);
        glDeleteTextures(1, &name);
    }
}

}  // namespace engine
