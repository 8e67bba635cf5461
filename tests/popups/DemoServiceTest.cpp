// The demo web service as a person runs it (its own demo documents and the build's
// placeholder art) drives the poster and the catalogue end to end.
#include <string>

#include "PopupFixture.h"
#include "engine/render/Texture.h"
#include "game/app/Globals.h"
#include "game/popups/RingAlert.h"
#include "game/popups/RingAlert_MoreGame.h"

using popup_tests::PopupTest;

namespace {

class DemoServiceTest : public PopupTest {
  protected:
    void SetUp() override {
        PopupTest::SetUp();
        ASSERT_TRUE(demo.start(demoDir.path(), "tools/demo_web_service.py",
                               {"--assets", std::string(POPCORN_BINARY_DIR) + "/assets"}));
        std::ifstream in(std::string(POPCORN_SOURCE_DIR) + "/config/game.conf");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        text += "\nwebServiceHost = 127.0.0.1:" + std::to_string(demo.port()) + "\n";
        text += "webServiceCaFile = " + demo.caFile() + "\n";
        engine::GameConfig::getInstance().loadText(text);
        isSplash = true;
    }
    testing_support::TempDir demoDir;
    testing_support::HttpsTestServer demo;
};

TEST_F(DemoServiceTest, DemoDocumentsShowThePosterOfEachTurnAndFillTheCatalogue) {
    settings().setInt("getPosterTurnIndex", 2);
    AlertIndex = 201;
    RingAlert* poster = keep(RingAlert::create());
    host->addChild(poster, 102, 102);
    ASSERT_TRUE(frameUntil([&] { return poster->getPoster() && poster->getPoster()->isVisible(); }));
    // Turn 2's portrait poster is drawn by the service, labelled "Demo poster 2".
    EXPECT_NE(webPosterURL.find("/images/demo-poster2-768x1024-"), std::string::npos);
    EXPECT_EQ(poster->getPoster()->getTexture()->getPixelsWide(), 768);
    seconds(1.0);
    EXPECT_TRUE(fileExists("webPoster2.png"));

    AlertIndex_MoreGame = 200;
    RingAlert_MoreGame* catalogue = keep(RingAlert_MoreGame::create());
    host->addChild(catalogue, 101, 1001);
    ASSERT_TRUE(frameUntil([&] { return isLoadedAllImageFromServer == 1; }));
    EXPECT_EQ(webStrName[15], "Demo game 16");
    EXPECT_EQ(webTexture[0]->getPixelsWide(), 160);  // "Demo game 1", drawn by the service
    EXPECT_TRUE(catalogue->getDialogBox()->isVisible());
}

}  // namespace
