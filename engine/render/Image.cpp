/*
 * Loads pictures from files, memory or raw bytes into tightly packed RGBA rows, four bytes a
 * pixel, and encodes them back to PNG or JPEG. Encoded input passes through cheap checks of its
 * header and structure before SDL_image sees it, and the decoded size is checked again afterwards.
 * Loading from a file reads it whole and then takes the same path as memory; saving encodes to
 * memory first and only then touches the disk. The refusals in the loading methods come before any
 * member changes, so a refused load leaves the earlier picture in place.
 */
#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {

// 64 MiB; a longer file is refused, not cut short.
constexpr std::size_t kMaxFileBytes = 64u << 20;

bool isPng(const uint8_t* d, std::size_t n) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return n >= 8 && std::memcmp(d, sig, 8) == 0;
}
bool isJpeg(const uint8_t* d, std::size_t n) {
    return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF;
}
// Each byte is widened before the shift, since a top byte of 0x80 or more would not fit a signed
// int. The caller makes sure that four bytes are there.
uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Opens SDL_image's PNG and JPEG support once, whichever thread decodes or encodes first
// (pictures are decoded on worker threads too); the first caller does it under the
// static's lock, the others wait for it.
void readyCodecs() {
    static const int ready = IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    (void)ready;
}

// Whether every chunk of a PNG lies inside the bytes, up to and including its end chunk.
// The decoder does not check its reads: a chunk length that runs past the end (a cut-off
// file, or a 151-byte file claiming 1.3 GB of image data) has it inflate whatever is in its
// buffer for minutes instead of failing.
bool pngChunksFit(const uint8_t* d, std::size_t n) {
    // Starts after the 8-byte signature, so the caller must have seen isPng succeed: with fewer
    // than 8 bytes `n - at` would wrap around.
    std::size_t at = 8;
    while (n - at >= 12) {
        uint32_t length = be32(d + at);
        // A chunk is length, type, data and checksum, 12 bytes around the data. Comparing with
        // what is left, instead of adding to `at`, cannot overflow and keeps `at` within `n`. An
        // IHDR of 13 data bytes moves `at` from 8 to 33.
        if (length > 0x7FFFFFFFu || length > n - at - 12) return false;
        if (std::memcmp(d + at + 4, "IEND", 4) == 0) return true;
        at += 12 + std::size_t(length);
    }
    return false;
}

// libjpeg pads a cut-off stream with grey and reports success, so a JPEG must end with
// its end-of-image marker (trailing padding after it is allowed).
bool jpegHasEnd(const uint8_t* d, std::size_t n) {
    // Only the last 4096 bytes are searched, which bounds the padding allowed; a shorter file is
    // searched from just after its two-byte start marker. isJpeg must have succeeded, so `n` is at
    // least 3.
    std::size_t from = n > 4096 ? n - 4096 : 2;
    for (std::size_t i = n - 1; i > from; --i)
        if (d[i - 1] == 0xFF && d[i] == 0xD9) return true;
    return false;
}

bool readFile(const std::string& path, std::vector<uint8_t>& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    uint8_t buffer[65536];
    std::size_t n;
    bool ok = true;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        // Tested before the append, so `out` never grows past the limit. On this failure it still
        // holds the part already read.
        if (out.size() + n > kMaxFileBytes) {
            ok = false;
            break;
        }
        out.insert(out.end(), buffer, buffer + n);
    }
    std::fclose(f);
    return ok;
}

// An SDL_RWops that appends what is written to a byte vector (SDL has no growing memory
// stream of its own); reads are refused.
SDL_RWops* openGrowingMemory(std::vector<uint8_t>& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    // The position is kept as an integer in the pointer field and is never dereferenced; null
    // means offset 0.
    rw->hidden.unknown.data2 = nullptr;  // the write position
    rw->size = [](SDL_RWops* ops) -> Sint64 {
        return Sint64(static_cast<std::vector<uint8_t>*>(ops->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* ops, Sint64 offset, int whence) -> Sint64 {
        auto* bytes = static_cast<std::vector<uint8_t>*>(ops->hidden.unknown.data1);
        Sint64 at = Sint64(reinterpret_cast<std::uintptr_t>(ops->hidden.unknown.data2));
        Sint64 to = whence == RW_SEEK_SET   ? offset
                    : whence == RW_SEEK_CUR ? at + offset
                                            : Sint64(bytes->size()) + offset;
        // The end itself is a valid position, for appending; going beyond it is an error, so a
        // write can leave no gap of unwritten bytes. SDL_SetError returns -1.
        if (to < 0 || to > Sint64(bytes->size())) return SDL_SetError("seek outside the picture");
        ops->hidden.unknown.data2 = reinterpret_cast<void*>(std::uintptr_t(to));
        return to;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ops, const void* data, size_t size, size_t count) -> size_t {
        auto* bytes = static_cast<std::vector<uint8_t>*>(ops->hidden.unknown.data1);
        std::size_t at = reinterpret_cast<std::uintptr_t>(ops->hidden.unknown.data2);
        if (size == 0 || count == 0) return 0;
        // Caps one write at 1 GiB and, by dividing, keeps `size * count` from overflowing: with
        // size 4, count may be at most 268435456.
        if (count > (std::size_t(1) << 30) / size) return 0;
        std::size_t n = size * count;
        // Grows only when the write passes the end, so writing after a seek back overwrites bytes
        // in place.
        if (bytes->size() < at + n) bytes->resize(at + n);
        std::memcpy(bytes->data() + at, data, n);
        ops->hidden.unknown.data2 = reinterpret_cast<void*>(std::uintptr_t(at + n));
        return count;
    };
    // Frees the stream object only; the vector belongs to the caller and keeps the bytes.
    rw->close = [](SDL_RWops* ops) -> int {
        SDL_FreeRW(ops);
        return 0;
    };
    return rw;
}

}  // namespace

Image* Image::createFromFile(const std::string& path) {
    Image* image = new (std::nothrow) Image();
    if (!image) return nullptr;
    if (!image->initWithImageFile(path)) {
        // Deleted directly, because the image has not been given to autorelease yet.
        delete image;
        return nullptr;
    }
    image->autorelease();
    return image;
}

Image* Image::createFromMemory(const void* data, std::size_t size) {
    Image* image = new (std::nothrow) Image();
    if (!image) return nullptr;
    if (!image->initWithImageData(data, size)) {
        delete image;
        return nullptr;
    }
    image->autorelease();
    return image;
}

Image* Image::createBlank(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    Image* image = new (std::nothrow) Image();
    if (!image) return nullptr;
    image->width_ = width;
    image->height_ = height;
    // Every pixel starts as transparent black. The cast comes first so that the product is
    // computed in size_t, not int.
    image->pixels_.assign(std::size_t(width) * height * 4, 0);
    image->autorelease();
    return image;
}

bool Image::initWithImageFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes)) {
        ENGINE_WARN("Image: cannot read \"%s\"", path.c_str());
        return false;
    }
    if (!initWithImageData(bytes.data(), bytes.size())) {
        ENGINE_WARN("Image: \"%s\" is not a picture that can be decoded", path.c_str());
        return false;
    }
    return true;
}

// Reads the size from the header alone, without decoding. False means that no size was found, not
// that the picture is bad: the sizes are then left as the caller set them.
bool Image::peekSize(const uint8_t* d, std::size_t n, int& width, int& height) {
    if (isPng(d, n)) {
        // IHDR must be the first chunk: its type is at byte 12, the width at 16 and the height at
        // 20, so 24 bytes are needed.
        if (n < 24 || std::memcmp(d + 12, "IHDR", 4) != 0) return false;
        uint32_t w = be32(d + 16), h = be32(d + 20);
        // Clamped so that a huge value stays positive as an int: 0xFFFFFFFF becomes 2147483647,
        // not -1.
        width = w > 0x7FFFFFFFu ? 0x7FFFFFFF : int(w);
        height = h > 0x7FFFFFFFu ? 0x7FFFFFFF : int(h);
        return true;
    }
    if (isJpeg(d, n)) {
        std::size_t i = 2;
        while (i + 4 <= n) {
            if (d[i] != 0xFF) return false;
            uint8_t marker = d[i + 1];
            // A marker may be preceded by extra 0xFF fill bytes; step over one at a time.
            if (marker == 0xFF) {
                ++i;
                continue;
            }
            // These markers stand alone with no length field, so only their two bytes are skipped.
            if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
                i += 2;
                continue;
            }
            std::size_t len = (std::size_t(d[i + 2]) << 8) | d[i + 3];
            // The frame headers hold the size. C4, C8 and CC fall in the same range but are not
            // frame headers.
            bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (sof) {
                if (i + 9 > n) return false;
                // After the marker come two length bytes and one precision byte, then the height
                // before the width. Height bytes 01 E0 give 480.
                height = (int(d[i + 5]) << 8) | d[i + 6];
                width = (int(d[i + 7]) << 8) | d[i + 8];
                return true;
            }
            // The length counts its own two bytes, so less than 2 is malformed. A segment of
            // length 16 at offset 2 leads to the next marker at 20.
            if (len < 2) return false;
            i += 2 + len;
        }
    }
    return false;
}

bool Image::initWithImageData(const void* data, std::size_t size) {
    const uint8_t* d = static_cast<const uint8_t*>(data);
    if (!d || size == 0) {
        ENGINE_WARN("Image: no bytes to decode");
        return false;
    }
    int w = 0, h = 0;
    // Refuses an oversized picture before the decoder allocates memory for its pixels. When no
    // size could be read, the check on the decoded surface decides.
    if (peekSize(d, size, w, h) && (w > kMaxSide || h > kMaxSide || w <= 0 || h <= 0)) {
        ENGINE_WARN("Image: a %dx%d picture is refused (at most %d pixels a side)", w, h, kMaxSide);
        return false;
    }
    if (isPng(d, size) && !pngChunksFit(d, size)) {
        ENGINE_WARN("Image: the PNG data is cut off or a chunk claims more bytes than there are");
        return false;
    }
    bool jpeg = isJpeg(d, size);
    if (jpeg && !jpegHasEnd(d, size)) {
        ENGINE_WARN("Image: the JPEG data is cut off");
        return false;
    }
    // SDL_RWFromConstMem takes an int, so the size must fit one before the cast.
    if (size > 0x7FFFFFFF) return false;
    readyCodecs();
    SDL_RWops* rw = SDL_RWFromConstMem(d, int(size));
    if (!rw) return false;
    // The stream reads the caller's bytes in place; the 1 makes SDL_image close it, whether or not
    // decoding succeeds.
    SDL_Surface* surface = IMG_Load_RW(rw, 1);
    if (!surface) {
        ENGINE_WARN("Image: cannot decode %zu bytes: %s", size, IMG_GetError());
        return false;
    }
    if (surface->w <= 0 || surface->h <= 0 || surface->w > kMaxSide || surface->h > kMaxSide) {
        ENGINE_WARN("Image: a %dx%d picture is refused (at most %d pixels a side)", surface->w, surface->h,
                    kMaxSide);
        SDL_FreeSurface(surface);
        return false;
    }
    // Asked of the surface as decoded, because after the conversion every picture has an alpha
    // channel. A palette counts as alpha, since its entries can carry transparency.
    bool alpha = SDL_ISPIXELFORMAT_ALPHA(surface->format->format) || surface->format->palette != nullptr ||
                 SDL_HasColorKey(surface);
    // A PNG with alpha decodes straight to RGBA: converting it would only copy it.
    SDL_Surface* rgba = surface;
    // RGBA32 names the byte order R, G, B, A in memory on any endianness, the layout that pixels_
    // uses.
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!rgba) {
            ENGINE_WARN("Image: cannot convert the picture: %s", SDL_GetError());
            return false;
        }
    }
    width_ = rgba->w;
    height_ = rgba->h;
    hasAlpha_ = alpha && !jpeg;
    SDL_LockSurface(rgba);
    const auto* rows = static_cast<const uint8_t*>(rgba->pixels);
    const std::size_t rowBytes = std::size_t(width_) * 4;
    // SDL may pad its rows. Without padding the block is copied whole; otherwise each row is
    // copied alone, so that pixels_ stays tightly packed.
    if (std::size_t(rgba->pitch) == rowBytes) {
        pixels_.assign(rows, rows + rowBytes * height_);  // one copy, no clearing first
    } else {
        pixels_.resize(rowBytes * height_);
        for (int y = 0; y < height_; ++y)
            std::memcpy(&pixels_[std::size_t(y) * rowBytes], rows + std::size_t(y) * rgba->pitch, rowBytes);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

// `rgba` must hold width * height * 4 bytes without row padding; they are copied. The alpha flag
// is set without looking at the pixels.
bool Image::initWithRawData(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    width_ = width;
    height_ = height;
    pixels_.assign(rgba, rgba + std::size_t(width) * height * 4);
    hasAlpha_ = true;
    return true;
}

void Image::fill(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Steps over whole pixels; an image without pixels is left as it is.
    for (std::size_t i = 0; i + 3 < pixels_.size(); i += 4) {
        pixels_[i] = r;
        pixels_[i + 1] = g;
        pixels_[i + 2] = b;
        pixels_[i + 3] = a;
    }
}

// The text after the last dot decides, in any case: "a.JPG" is JPEG. No dot or any other ending
// gives PNG, and so does "v1.2/pic", whose ending reads as "2/pic".
Image::Format Image::formatForPath(const std::string& path) {
    auto dot = path.find_last_of('.');
    if (dot == std::string::npos) return Format::PNG;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == "jpg" || ext == "jpeg" ? Format::JPEG : Format::PNG;
}

bool Image::encode(Format format, int quality, std::vector<uint8_t>& out) const {
    out.clear();
    if (pixels_.empty()) return false;
    // The surface borrows pixels_ without copying, which is why the const is cast away; freeing
    // the surface leaves the pixels alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(pixels_.data()), width_, height_, 32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    readyCodecs();
    SDL_RWops* rw = openGrowingMemory(out);
    // Stays -1 when the stream could not be made, so that case ends in the common failure branch.
    int rc = -1;
    if (rw && format == Format::JPEG) {
        // JPEG stores no alpha, so the picture is first converted to three bytes a pixel.
        // `quality` is used on this path only.
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
        rc = rgb ? IMG_SaveJPG_RW(rgb, rw, 0, quality) : -1;
        if (rgb) SDL_FreeSurface(rgb);
    } else if (rw) {
        rc = IMG_SavePNG_RW(surface, rw, 0);
    }
    SDL_FreeSurface(surface);
    // The savers are passed 0 and leave the stream open, so it is closed here once for both
    // formats.
    if (rw) SDL_RWclose(rw);
    // Bytes written before a failure are dropped: `out` is either a whole picture or empty.
    if (rc != 0 || out.empty()) {
        out.clear();
        return false;
    }
    return true;
}

bool Image::saveToFile(const std::string& path, Format format, int quality) const {
    if (pixels_.empty() || path.empty()) return false;
    // The whole file is made in memory first and then written in one checked, atomic step:
    // a disk that fills up mid-way leaves the old file as it was.
    std::vector<uint8_t> bytes;
    if (!encode(format, quality, bytes)) {
        ENGINE_WARN("Image: cannot encode the picture for \"%s\": %s", path.c_str(), IMG_GetError());
        return false;
    }
    if (!FileUtils::writeFileAtomic(path, bytes.data(), bytes.size())) {
        ENGINE_WARN("Image: \"%s\" is not saved; the file there is kept as it was", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
