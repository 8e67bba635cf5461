// Downloaded and saved pictures: only PNG and JPEG are decoded, and only once their header
// has given a size within the caps.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "game/app/PictureFiles.h"

namespace {

std::vector<std::uint8_t> bytes(const std::string& s) {
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

// A PNG signature and header claiming width x height.
std::vector<std::uint8_t> pngHeader(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                   0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(std::uint8_t(v >> shift));
    b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return b;
}

}  // namespace

TEST(PictureFiles, OtherFormatsAndOversizedHeadersAreRefusedBeforeDecoding) {
    // Small files that claim 20000 x 20000 pixels in formats an image library would decode
    // at full size.
    std::vector<std::uint8_t> bmp = {'B', 'M',  0x36, 0, 0, 0,    0,    0, 0, 0, 0x36, 0,  0, 0, 40, 0, 0,
                                     0,   0x20, 0x4e, 0, 0, 0x20, 0x4e, 0, 0, 1, 0,    24, 0, 0, 0,  0, 0};
    bmp.resize(130, 0);
    std::vector<std::uint8_t> cutShort = pngHeader(10, 10);
    cutShort.resize(20);
    const struct {
        const char* what;
        std::vector<std::uint8_t> data;
    } cases[] = {
        {"SVG", bytes("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20000\" height=\"20000\">"
                      "<rect width=\"20000\" height=\"20000\" fill=\"red\"/></svg>")},
        {"PNM", bytes("P6\n20000 20000\n255\n" + std::string(64, '\0'))},
        {"BMP", bmp},
        {"GIF", bytes(std::string("GIF89a\x20\x4e\x20\x4e\x80\0\0", 13) + std::string(64, '\0'))},
        {"PNG over the side cap", pngHeader(20000, 20000)},
        {"PNG of no pixels", pngHeader(0, 10)},
        {"PNG header cut short", cutShort},
        {"nothing", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(pictures::decodePicture(c.data.data(), c.data.size()), nullptr);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
}
