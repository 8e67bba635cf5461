// TrueType labels: UTF-8 text, colour, anchor, and the fallback font.
#include <fstream>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Label.h"
#include "engine/render/Texture.h"
#include "engine/storage/FileUtils.h"

using namespace engine;

namespace {

// Draws labels on the shared headless surface and checks the pixels read back, then checks what is
// logged when the requested font cannot be used. Both tests switch log echo off only while labels
// are created. The second also gathers messages in a local list through the log sink.
class Labels : public render_test::RenderTest {};

TEST_F(Labels, DrawsUtf8TextInItsColourAtItsAnchor) {
    setLogEcho(false);
    auto* label = Label::createWithTTF("Popcorn é ü 🍿", "Arial_Rounded_MT_Bold.ttf", 40);
    setLogEcho(true);
    ASSERT_TRUE(label->getTexture());
    EXPECT_GT(label->getContentSize().width, 150);
    EXPECT_GT(label->getContentSize().height, 30);
    label->setTextColor({255, 0, 0, 255});
    label->setAnchorPoint({0, 0.5f});
    // With this anchor the left edge sits at x 100 and the text is centred on y 500, so the scan
    // covers 30 rows either side.
    label->setPosition(100, 500);
    scene->addChild(label);
    auto img = frame();
    int red = 0, other = 0;
    for (int y = 470; y < 530; ++y)
        for (int x = 60; x < 700; ++x) {
            const uint8_t* p = at(img.get(), x, y);
            // Red at x 60 to 99, or past the label's width, counts as other: a label centred on
            // its position would spill left and fail.
            bool inside = x >= 100 && x < 100 + int(label->getContentSize().width);
            if (p[0] > 128 && p[1] < 40) (inside ? red : other)++;
        }
    EXPECT_GT(red, 200);
    EXPECT_EQ(other, 0);
    float w = label->getContentSize().width;
    label->setString("Pop");
    EXPECT_LT(label->getContentSize().width, w);
    // Empty text has only to get through a frame; nothing is read back.
    label->setString("");
    frame();
}

TEST_F(Labels, AMissingOrBrokenFontFallsBackWithOneLineThatSaysWhich) {
    const std::string dir = render_test::scratchDir("label_fonts");
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // label looks for it.
    std::ofstream(dir + "Broken_Font.ttf", std::ios::binary) << std::string(3000, 'x');
    FileUtils::getInstance().addAssetSearchPath(dir);
    const struct {
        const char* font;
        const char* says;
    } cases[] = {
        {"no_such_font_here.ttf", "\"no_such_font_here.ttf\" is not among the assets"},
        {"Broken_Font.ttf", "\"Broken_Font.ttf\" cannot be opened ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        std::vector<std::string> lines;
        setLogEcho(false);
        setLogSink([&](LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
        auto* a = Label::createWithTTF("one", c.font, 18);
        // A second size of the same font must add no second line to the log.
        auto* b = Label::createWithTTF("two", c.font, 24);
        // The sink refers to lines, so it is removed before that vector goes out of scope.
        setLogSink(nullptr);
        setLogEcho(true);
        EXPECT_FALSE(a->usesRequestedFont());
        EXPECT_TRUE(a->getTexture() && b->getTexture());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("the bundled font is used"), std::string::npos) << lines[0];
    }
    FileUtils::getInstance().clearAssetSearchPaths();
}

}  // namespace
