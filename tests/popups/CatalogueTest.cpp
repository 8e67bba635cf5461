// The more-games catalogue against the demo web service: download of the document and the
// 16 icons one at a time, building from memory, failures, late completions, links.
#include <algorithm>
#include <filesystem>
#include <string>

#include "PopupFixture.h"
#include "engine/render/Label.h"
#include "engine/render/Texture.h"
#include "game/app/Globals.h"
#include "game/popups/RingAlert_MoreGame.h"

using popup_tests::PopupTest;

namespace {

std::string storeLink(int i) {
    return "https://store.quenvoy.example/store/apps/details?id=com.quenvoy.game" + std::to_string(i);
}

class CatalogueTest : public PopupTest {
  protected:
    void SetUp() override {
        PopupTest::SetUp();
        isSplash = true;
    }
    // A catalogue of `n` games; game 3's link can be replaced.
    static std::string document(int n, const std::string& link3 = storeLink(3), int missingIcon = -1) {
        std::string text = "{\"moregame\": [";
        for (int i = 0; i < n; ++i) {
            if (i) text += ",";
            std::string icon = i == missingIcon ? base() + "/images/none.gif" : picture(100, 100, "i");
            text += "{\"icon\": \"" + icon + "\", \"ituneslink\": \"" + (i == 3 ? link3 : storeLink(i)) +
                    "\", \"appname\": \"Game " + std::to_string(i) + "\"}";
        }
        return text + "]}";
    }
    RingAlert_MoreGame* open() {
        AlertIndex_MoreGame = 200;
        RingAlert_MoreGame* catalogue = keep(RingAlert_MoreGame::create());
        host->addChild(catalogue, 101, 1001);
        return catalogue;
    }
    int hostCallsWith(const std::string& text) {
        int n = 0;
        for (const std::string& line : events("host.call")) n += line.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(CatalogueTest, DownloadFillsSixteenBoxesOneIconAtATimeAndLaterOpeningsUseMemory) {
    serve("moregames.json", document(16));
    RingAlert_MoreGame* catalogue = open();
    ASSERT_NE(catalogue->getConnectingScreen(), nullptr);
    EXPECT_EQ(catalogue->getDialogBox(), nullptr);

    // The document: the grid is built hidden; then the first icon shows it.
    ASSERT_TRUE(awaitCompletions(1));
    ASSERT_NE(catalogue->getDialogBox(), nullptr);
    EXPECT_FALSE(catalogue->getDialogBox()->isVisible());
    EXPECT_TRUE(isInScene(catalogue->getConnectingScreen()));
    EXPECT_TRUE(fileExists("moregame.json"));
    EXPECT_TRUE(logged("Http Test, dump data: "));
    EXPECT_TRUE(logged("URL Value appname is15: Game 15"));

    int mostInFlight = 0;
    ASSERT_TRUE(frameUntil([&] {
        mostInFlight = std::max(mostInFlight, httpRequests() - httpCompletions());
        if (catalogue->getIconCounter() == 1) {
            EXPECT_TRUE(catalogue->getDialogBox()->isVisible());
            EXPECT_EQ(catalogue->getConnectingScreen(), nullptr);
        }
        return isLoadedAllImageFromServer == 1;
    }));
    EXPECT_EQ(mostInFlight, 1);
    EXPECT_EQ(httpRequests(), 17);
    EXPECT_EQ(catalogue->getIconCounter(), 16);
    for (int i = 0; i < 16; ++i) {
        ASSERT_NE(webTexture[i], nullptr) << i;
        EXPECT_EQ(catalogue->getIcon(i)->getTexture(), webTexture[i]) << i;
        EXPECT_EQ(catalogue->getBox(i)->getTag(), i);
    }
    EXPECT_EQ(webTexture[0]->getPixelsWide(), 100);
    // The grid: 16 boxes in a content height of 1024, two columns.
    EXPECT_EQ(catalogue->getScrollList()->getInnerContainerSize().height, 1024);
    EXPECT_EQ(catalogue->getBox(0)->getPosition(), engine::Vec2(192, 964));
    EXPECT_EQ(catalogue->getBox(1)->getPosition(), engine::Vec2(560, 964));
    EXPECT_EQ(catalogue->getBox(14)->getPosition(), engine::Vec2(192, 68));
    EXPECT_EQ(catalogue->getBox(15)->getPosition(), engine::Vec2(560, 68));
    EXPECT_EQ(static_cast<engine::Label*>(catalogue->getNameLabel(5))->getString(), "Game 5");

    // A tap on box 5 opens game 5's link; the catalogue stays.
    seconds(0.8);
    tapNode(catalogue->getBox(5));
    EXPECT_EQ(hostCallsWith(storeLink(5) + "\""), 1);
    EXPECT_TRUE(logged("Request to: " + storeLink(5)));

    // Close: 0.6 s, then the handshake.
    tapNode(catalogue->getCloseButton());
    seconds(0.5);
    EXPECT_TRUE(isInScene(catalogue));
    seconds(0.2);
    EXPECT_FALSE(isInScene(catalogue));
    EXPECT_EQ(RingIndex, 20);
    EXPECT_EQ(AlertIndex_MoreGame, 0);
    EXPECT_EQ(isWebPosterLoaded, 2);

    // Later openings (also from a game screen) are built from memory: no request, no
    // connecting screen, the icons and names at once.
    isSplash = false;
    int requests = httpRequests();
    catalogue = open();
    EXPECT_EQ(catalogue->getConnectingScreen(), nullptr);
    EXPECT_TRUE(catalogue->getDialogBox()->isVisible());
    EXPECT_EQ(catalogue->getIcon(9)->getTexture(), webTexture[9]);
    seconds(0.75);
    EXPECT_FLOAT_EQ(catalogue->getDialogBox()->getScale(), 1.0f);
    EXPECT_EQ(httpRequests(), requests);
}

TEST_F(CatalogueTest, FailuresRemoveTheConnectingScreenOrTheLayerOrStopTheIconChain) {
    // Offline: the message box, the handshake, an empty layer.
    connected = false;
    RingAlert_MoreGame* catalogue = open();
    ASSERT_EQ(events("messageBox").size(), 1u);
    EXPECT_NE(events("messageBox")[0].find("No connection to store"), std::string::npos);
    EXPECT_EQ(RingIndex, 20);
    EXPECT_EQ(AlertIndex_MoreGame, 0);
    EXPECT_EQ(isWebPosterLoaded, 2);
    EXPECT_EQ(catalogue->getChildrenCount(), 0u);
    catalogue->removeFromParent();
    connected = true;

    // A failed document: only the connecting screen goes.
    RingIndex = 0;
    isWebPosterLoaded = 3;
    serve("moregames.json", document(16));
    serveStatus("moregames.json", 503);
    catalogue = open();
    ASSERT_TRUE(awaitCompletions(1));
    EXPECT_EQ(catalogue->getConnectingScreen(), nullptr);
    EXPECT_TRUE(isInScene(catalogue));
    EXPECT_EQ(catalogue->getDialogBox(), nullptr);
    EXPECT_EQ(RingIndex, 20);
    EXPECT_EQ(AlertIndex_MoreGame, 0);
    EXPECT_EQ(isWebPosterLoaded, 2);
    EXPECT_TRUE(logged("onHttpRequestCompleted - Response code: 503"));
    EXPECT_FALSE(fileExists("moregame.json"));
    catalogue->removeFromParent();

    // A 2-byte document: the layer goes with everything in it.
    std::filesystem::remove(www() + "moregames.json.status");
    serve("moregames.json", "{}");
    RingIndex = 0;
    catalogue = open();
    ASSERT_TRUE(awaitCompletions(1));
    EXPECT_FALSE(isInScene(catalogue));
    EXPECT_EQ(RingIndex, 20);
    EXPECT_EQ(AlertIndex_MoreGame, 0);

    // The first icon fails: the chain stops, the connecting screen stays.
    serve("moregames.json", document(16, storeLink(3), 0));
    RingIndex = 0;
    catalogue = open();
    ASSERT_TRUE(awaitCompletions(2));
    seconds(0.5);
    EXPECT_EQ(httpRequests(), httpCompletions());
    EXPECT_EQ(catalogue->getIconCounter(), 0);
    EXPECT_TRUE(isInScene(catalogue->getConnectingScreen()));
    EXPECT_FALSE(catalogue->getDialogBox()->isVisible());
    EXPECT_EQ(isLoadedAllImageFromServer, 0);
    EXPECT_EQ(RingIndex, 0);
    EXPECT_EQ(AlertIndex_MoreGame, 200);
}

TEST_F(CatalogueTest, IconsArrivingAfterTheLayerWentOrAfterPlayDoNotTouchIt) {
    serve("moregames.json", document(16));
    RingAlert_MoreGame* catalogue = open();
    ASSERT_TRUE(frameUntil([&] { return catalogue->getIconCounter() == 2; }));
    // The title scene goes while an icon is in flight, the title screen still current.
    catalogue->removeFromParent();
    ASSERT_TRUE(awaitCompletions(1));
    frames(1);
    EXPECT_EQ(httpRequests(), httpCompletions());
    EXPECT_EQ(webTexture[2], nullptr);
    EXPECT_EQ(AlertIndex_MoreGame, 200);
    EXPECT_EQ(RingIndex, 0);

    // After Play: the next icon resets the selector and leaves the layer alone.
    catalogue = open();
    ASSERT_TRUE(frameUntil([&] { return catalogue->getIconCounter() == 1; }));
    isSplash = false;
    ASSERT_TRUE(awaitCompletions(1));
    frames(1);
    EXPECT_EQ(catalogue->getIconCounter(), 1);
    EXPECT_EQ(AlertIndex_MoreGame, 0);
    EXPECT_EQ(RingIndex, 20);
    EXPECT_EQ(isLoadedAllImageFromServer, 0);
}

TEST_F(CatalogueTest, LinksOffTheStoreAreNotHandedToTheHost) {
    serve("moregames.json", document(16, "javascript:alert(1)"));
    RingAlert_MoreGame* catalogue = open();
    ASSERT_TRUE(frameUntil([&] { return isLoadedAllImageFromServer == 1; }));
    seconds(0.8);
    tapNode(catalogue->getBox(3));
    EXPECT_EQ(hostCalls("showMoreApps"), 0);
    EXPECT_EQ(int(events("effect.play").size()), 1);  // the tap still sounds
    tapNode(catalogue->getBox(2));
    EXPECT_EQ(hostCallsWith(storeLink(2) + "\""), 1);
}

}  // namespace
