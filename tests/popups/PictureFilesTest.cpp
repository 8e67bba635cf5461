// Downloaded and saved pictures: only PNG and JPEG are decoded, and only once their header
// has given a size within the caps.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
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
        const char* refusal = "not a PNG or JPEG";
    } cases[] = {
        {"SVG", bytes("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20000\" height=\"20000\">"
                      "<rect width=\"20000\" height=\"20000\" fill=\"red\"/></svg>")},
        {"PNM", bytes("P6\n20000 20000\n255\n" + std::string(64, '\0'))},
        {"BMP", bmp},
        {"GIF", bytes(std::string("GIF89a\x20\x4e\x20\x4e\x80\0\0", 13) + std::string(64, '\0'))},
        {"PNG over the side cap", pngHeader(20000, 20000), "larger than 2048 pixels"},
        {"PNG of no pixels", pngHeader(0, 10), "no pixels"},
        {"PNG header cut short", cutShort},
        {"nothing", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Refused on the header's word: the decoder is never reached.
        std::vector<std::string> lines;
        auto old = engine::setLogSink(
            [&](engine::LogLevel, std::string_view, std::string_view text) { lines.emplace_back(text); });
        EXPECT_EQ(pictures::decodePicture(c.data.data(), c.data.size()), nullptr);
        engine::setLogSink(old);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].find(c.refusal) != std::string::npos) << lines[0];
    }
}
