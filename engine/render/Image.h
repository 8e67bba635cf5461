#pragma once
// A decoded picture in memory: 8-bit RGBA rows, top row first, straight (not premultiplied)
// alpha. Decoding reads PNG, JPEG and the other formats SDL2_image knows, from a file or
// from bytes; pictures wider or higher than kMaxSide and bytes that do not decode are
// refused with a log line, and so is a PNG whose chunks claim more bytes than it holds.
// Saving writes PNG with alpha or JPEG without it, through a temporary file renamed into
// place, so a reader never sees half a picture.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Image : public Ref {
  public:
    enum class Format { PNG, JPEG };
    static constexpr int kMaxSide = 4096;

    Image() = default;
    // Autoreleased, or null (with a log line) when the file cannot be read or decoded.
    static Image* createFromFile(const std::string& path);
    static Image* createFromMemory(const void* data, std::size_t size);
    // A blank (transparent black) picture of the given size; null when the size is refused.
    static Image* createBlank(int width, int height);

    bool initWithImageFile(const std::string& path);
    bool initWithImageData(const void* data, std::size_t size);
    // Takes RGBA rows, top row first; false when the size is refused or data is short.
    bool initWithRawData(const uint8_t* rgba, int width, int height);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    bool hasAlpha() const { return hasAlpha_; }
    const uint8_t* getData() const { return pixels_.data(); }
    uint8_t* getData() { return pixels_.data(); }
    std::size_t getDataLen() const { return pixels_.size(); }
    // Hands the RGBA bytes over (the image is left empty, 0 by 0): no copy of a whole picture.
    std::vector<uint8_t> takeData() {
        width_ = height_ = 0;
        return std::move(pixels_);
    }
    // RGBA of one pixel; (0, 0) is the top-left one.
    const uint8_t* pixelAt(int x, int y) const { return &pixels_[(std::size_t(y) * width_ + x) * 4]; }
    uint8_t* pixelAt(int x, int y) { return &pixels_[(std::size_t(y) * width_ + x) * 4]; }
    void fill(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

    // Writes the picture to `path`; JPEG drops the alpha channel. `quality` is JPEG's.
    // The file is encoded in memory, then written with FileUtils::writeFileAtomic: false,
    // with a log line and the old file left as it was, when either step fails.
    bool saveToFile(const std::string& path, Format format, int quality = 90) const;
    // The picture as the bytes of a PNG or JPEG file; false (out empty) on failure.
    bool encode(Format format, int quality, std::vector<uint8_t>& out) const;
    // The format a file name asks for: ".jpg"/".jpeg" give JPEG, anything else PNG.
    static Format formatForPath(const std::string& path);

    // Reads the pixel size from a PNG or JPEG header without decoding; false for other
    // formats or a header too short to tell.
    static bool peekSize(const uint8_t* data, std::size_t size, int& width, int& height);

  private:
    std::vector<uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    bool hasAlpha_ = true;
};

}  // namespace engine
