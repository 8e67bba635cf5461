#pragma once
// Pictures built to hurt a decoder, shared by the decoding tests and the web-chain tests.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Image.h"

namespace testing_support {

// An 8x8 PNG whose image-data chunk claims 0x4e00005e bytes (1.3 GB) while a few dozen
// follow: a decoder that does not check its reads inflates stale buffer contents for
// minutes. Empty when the picture cannot be made.
inline std::vector<std::uint8_t> pngWithOverlongImageData() {
    engine::RefPtr<engine::Image> image(engine::Image::createBlank(8, 8));
    if (!image) return {};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            std::uint8_t* p = image->pixelAt(x, y);
            p[0] = std::uint8_t(x * 32);
            p[1] = std::uint8_t(y * 32);
            p[2] = 200;
            p[3] = 255;
        }
    std::vector<std::uint8_t> png;
    if (!image->encode(engine::Image::Format::PNG, 0, png)) return {};
    for (std::size_t at = 8; at + 8 <= png.size();) {
        std::uint32_t length = (std::uint32_t(png[at]) << 24) | (std::uint32_t(png[at + 1]) << 16) |
                               (std::uint32_t(png[at + 2]) << 8) | png[at + 3];
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) {
            const std::uint8_t claim[4] = {0x4e, 0x00, 0x00, 0x5e};
            std::memcpy(&png[at], claim, 4);
            return png;
        }
        at += 12 + length;
    }
    return {};
}

}  // namespace testing_support
