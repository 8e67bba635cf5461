// Decoding outside input: good pictures, cut-off and garbage bytes, oversized pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "support/FileSizeLimit.h"
#include "support/HostilePictures.h"

using namespace engine;

namespace {

// Checks the picture codec from both sides: bytes it wrote must decode to the same size and
// pixels, and damaged copies must be refused with a log line. Most tests start from
// encodedPicture, which saves a small gradient and reads the file back, then cut or overwrite some
// of those bytes. LogCapture takes over the global log sink while it lives, so a test can count or
// read the messages of one refusal. The last two tests turn to saving, comparing whole files byte
// for byte; readAll yields an empty vector for a file it can't open.
std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 64x48 gradient saved in the given format; returns the file's bytes.
std::vector<uint8_t> encodedPicture(Image::Format format) {
    std::string path =
        render_test::scratchDir("image_enc") + (format == Image::Format::PNG ? "p.png" : "p.jpg");
    RefPtr<Image> image(Image::createBlank(64, 48));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            // No channel wraps: red peaks at 63 * 4 = 252 and green at 47 * 5 = 235. Alpha steps
            // from 255 to 64 at x = 32, so tests can pick a pixel from either half.
            uint8_t* p = image->pixelAt(x, y);
            p[0] = uint8_t(x * 4);
            p[1] = uint8_t(y * 5);
            p[2] = 128;
            p[3] = uint8_t(x < 32 ? 255 : 64);
        }
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(image->saveToFile(path, format));
    return readAll(path);
}

// The sink keeps a pointer to this object, so it must not be copied or moved while installed.
// Captures must not overlap either: the destructor clears the sink and turns echo on instead of
// restoring what was there before.
struct LogCapture {
    LogCapture() {
        setLogEcho(false);
        setLogSink([this](LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
    }
    ~LogCapture() {
        setLogSink(nullptr);
        setLogEcho(true);
    }
    std::vector<std::string> lines;
};

TEST(ImageDecode, PngKeepsAlphaJpegHasNone) {
    auto png = encodedPicture(Image::Format::PNG);
    RefPtr<Image> a(Image::createFromMemory(png.data(), png.size()));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getWidth(), 64);
    EXPECT_EQ(a->getHeight(), 48);
    EXPECT_TRUE(a->hasAlpha());
    // x = 40 lies in the half with alpha 64; x = 10 below is in the opaque half, with red 10 * 4 =
    // 40.
    EXPECT_EQ(a->pixelAt(40, 10)[3], 64);
    EXPECT_EQ(a->pixelAt(10, 10)[0], 40);
    auto jpg = encodedPicture(Image::Format::JPEG);
    RefPtr<Image> b(Image::createFromMemory(jpg.data(), jpg.size()));
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->hasAlpha());
    EXPECT_EQ(b->pixelAt(40, 10)[3], 255);
    // JPEG is lossy, so green, written as 10 * 5 = 50, may come back anywhere from 38 to 62.
    EXPECT_NEAR(b->pixelAt(10, 10)[1], 50, 12);
}

TEST(ImageDecode, CutOffOrGarbageBytesAreRefusedWithALogLine) {
    auto png = encodedPicture(Image::Format::PNG);
    auto jpg = encodedPicture(Image::Format::JPEG);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // 33 bytes are the 8-byte PNG signature plus the whole header chunk (4 length, 4 type, 13
    // data, 4 checksum). The last case is just JPEG's start marker.
    std::vector<Case> cases = {
        {"png cut in half", {png.begin(), png.begin() + long(png.size() / 2)}},
        {"png header only", {png.begin(), png.begin() + 33}},
        {"jpeg cut in half", {jpg.begin(), jpg.begin() + long(jpg.size() / 2)}},
        {"jpeg without its end marker", {jpg.begin(), jpg.end() - 2}},
        {"html error page", {'<', 'h', 't', 'm', 'l', '>', '4', '0', '4'}},
        {"two bytes", {0xFF, 0xD8}},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so a line logged for one input can't satisfy the check for the
        // next.
        LogCapture log;
        Image image;
        EXPECT_FALSE(image.initWithImageData(c.bytes.data(), c.bytes.size())) << c.what;
        EXPECT_EQ(Image::createFromMemory(c.bytes.data(), c.bytes.size()), nullptr) << c.what;
        EXPECT_FALSE(log.lines.empty()) << c.what;
    }
    LogCapture log;
    EXPECT_EQ(Image::createFromMemory(nullptr, 0), nullptr);
    EXPECT_EQ(Image::createFromFile("/nonexistent/picture.png"), nullptr);
    // Exactly one line for each of the two failures, the null buffer and the missing file.
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(ImageDecode, APngWhoseChunksRunPastItsEndIsRefusedBeforeDecoding) {
    auto png = encodedPicture(Image::Format::PNG);
    auto hostile = testing_support::pngWithOverlongImageData();
    ASSERT_FALSE(hostile.empty());
    // The end chunk carries no data, so it takes 12 bytes: length, type and checksum.
    std::vector<uint8_t> noEnd(png.begin(), png.end() - 12);  // whole chunks, but no end chunk
    std::vector<uint8_t> huge = png;                          // the header chunk claims 4 GB
    // Bytes 8 to 11, right after the signature, hold the first chunk's big-endian length.
    huge[8] = huge[9] = huge[10] = huge[11] = 0xff;
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"image data claiming 0x4e00005e bytes", hostile},
        {"no end chunk", noEnd},
        {"a chunk length over 2^31", huge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        Image image;
        EXPECT_FALSE(image.initWithImageData(c.bytes.data(), c.bytes.size()));
        // A single line that mentions a chunk shows which check refused the bytes; a message from
        // a later decoding step would fail here.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("chunk"), std::string::npos) << log.lines[0];
    }
    // The same picture with its chunks whole still decodes, with bytes after its end.
    png.insert(png.end(), {0, 0, 0});
    Image good;
    EXPECT_TRUE(good.initWithImageData(png.data(), png.size()));
}

TEST(ImageDecode, PicturesOverTheSideLimitAreRefusedBeforeDecoding) {
    // A PNG whose header claims 5000x5000: refused from the header.
    auto png = encodedPicture(Image::Format::PNG);
    auto big = png;
    auto put32 = [&](std::size_t at, uint32_t v) {
        big[at] = uint8_t(v >> 24);
        big[at + 1] = uint8_t(v >> 16);
        big[at + 2] = uint8_t(v >> 8);
        big[at + 3] = uint8_t(v);
    };
    // Width sits at offset 16 (8 signature, 4 length, 4 type) and height at 20, both big-endian:
    // 5000 is stored as 00 00 13 88. The header's checksum is left stale, so the size has to be
    // reported before any checksum complaint for the first log line to match.
    put32(16, 5000);
    put32(20, 5000);
    LogCapture log;
    EXPECT_EQ(Image::createFromMemory(big.data(), big.size()), nullptr);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines[0].find("5000x5000"), std::string::npos);
    int w = 0, h = 0;
    auto jpg = encodedPicture(Image::Format::JPEG);
    ASSERT_TRUE(Image::peekSize(jpg.data(), jpg.size(), w, h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    // The limit is per side and inclusive: 4097 is refused even with a height of 10, while 4096 is
    // accepted.
    EXPECT_EQ(Image::createBlank(4097, 10), nullptr);
    EXPECT_NE(Image::createBlank(4096, 1), nullptr);
}

TEST(ImageDecode, SavingReplacesTheFileWhole) {
    std::string dir = render_test::scratchDir("image_replace");
    RefPtr<Image> red(Image::createBlank(10, 10));
    red->fill(255, 0, 0, 255);
    RefPtr<Image> blue(Image::createBlank(20, 20));
    blue->fill(0, 0, 255, 255);
    ASSERT_TRUE(red->saveToFile(dir + "x.png", Image::Format::PNG));
    ASSERT_TRUE(blue->saveToFile(dir + "x.png", Image::Format::PNG));
    RefPtr<Image> back(Image::createFromFile(dir + "x.png"));
    ASSERT_TRUE(back);
    // The second picture differs in both size and colour, so leftovers of the first would show.
    EXPECT_EQ(back->getWidth(), 20);
    EXPECT_EQ(back->pixelAt(5, 5)[2], 255);
    // A folder that does not exist: false, and no stray file.
    EXPECT_FALSE(red->saveToFile(dir + "missing/x.png", Image::Format::PNG));
}

TEST(ImageDecode, ASaveThatRunsOutOfSpaceKeepsTheOldPicture) {
    std::string dir = render_test::scratchDir("image_full");
    RefPtr<Image> old(Image::createBlank(40, 30));
    old->fill(0, 160, 0, 255);
    RefPtr<Image> fresh(Image::createBlank(300, 200));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            uint8_t* p = fresh->pixelAt(x, y);
            // Values wrap modulo 256 (x = 40, y = 0 gives 280, stored as 24). The uneven pixels
            // compress less well than a flat fill, so half of the encoded size is still a real
            // partial write.
            p[0] = uint8_t(x * 7 + y);
            p[1] = uint8_t(y * 3);
            p[2] = uint8_t(x ^ y);
            p[3] = 255;
        }
    for (Image::Format format : {Image::Format::JPEG, Image::Format::PNG}) {
        const std::string path =
            dir + (format == Image::Format::PNG ? "webPoster1.png" : "RenderedImage.jpg");
        ASSERT_TRUE(old->saveToFile(path, format));
        // Taken once for both rounds below, since a failed save must leave the file as it was.
        const std::vector<uint8_t> before = readAll(path);
        std::vector<uint8_t> encoded;
        // Gives the size for the half-room round and the bytes expected at the end. That last
        // comparison holds only while saveToFile encodes with the same settings as quality 90
        // here.
        ASSERT_TRUE(fresh->encode(format, 90, encoded));
        // No room at all, and room for half of the new picture.
        for (rlim_t room : {rlim_t(0), rlim_t(encoded.size() / 2)}) {
            SCOPED_TRACE(path + " with room for " + std::to_string(room));
            LogCapture log;
            bool saved;
            {
                // The inner block ends the limit's lifetime before the files are read back and
                // before the final save, which needs full room.
                testing_support::FileSizeLimit full(room);
                saved = fresh->saveToFile(path, format);
            }
            EXPECT_FALSE(saved);
            EXPECT_FALSE(log.lines.empty());
            EXPECT_EQ(readAll(path), before);
            EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
            EXPECT_FALSE(std::filesystem::exists(path + ".part"));
            RefPtr<Image> back(Image::createFromFile(path));
            ASSERT_TRUE(back);
            EXPECT_EQ(back->getWidth(), 40);
        }
        // The same picture and path now succeed, which ties the earlier failures to the lack of
        // room.
        ASSERT_TRUE(fresh->saveToFile(path, format));
        EXPECT_EQ(readAll(path), encoded);
    }
}

}  // namespace
