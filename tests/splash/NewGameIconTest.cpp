/*
 * Runs the title screen against a test web service to check how the picture in the new-game frame
 * arrives, is shown and opens a link. Opening the screen requests a JSON document; its last list
 * element gives a picture address and a link, the picture is then requested, and the frame becomes
 * visible once the texture is ready. The address, link, texture and loaded flag are globals that
 * outlive the screen, so a later visit needs no request and tests with several passes reset them.
 * The served files must be in place before openSplash, which starts the first request.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Director.h"
#include "engine/render/Texture.h"
#include "engine/storage/FileUtils.h"
#include "game/app/Globals.h"
#include "splash/SplashFixture.h"

using splash_test::kSingleGamePath;
using splash_test::SplashTest;

namespace {
const char* kStoreLink = "https://store.quenvoy.example/store/apps/details?id=com.quenvoy.newgame";

// Builds a list of two elements, an old one and then the one under test, so a reader that took the
// first element would be caught. Both arguments are pasted in unescaped, so a quote or backslash
// in them would change the JSON.
std::string document(const std::string& icon, const std::string& link = kStoreLink) {
    return R"({"singlegame":[{"icon":"https://127.0.0.1/old.png","ituneslink":"https://old"},)"
           R"({"icon":")" +
           icon + R"(","ituneslink":")" + link + R"("}]})";
}
}  // namespace

class NewGameIconTest : public SplashTest {
  protected:
    void SetUp() override {
        SplashTest::SetUp();
        startWebService();
        connected = true;
    }
    engine::Sprite* frameSprite() const { return sprite("web_New_Game_Frame.png"); }
    // Finds the picture by its draw order of -1 among the frame's children, which puts it behind
    // the frame. The frame must already exist, since its pointer is used unchecked; null means
    // that no child has that order.
    engine::Sprite* iconSprite() const {
        engine::Sprite* f = frameSprite();
        for (engine::Node* child : f->getChildren())
            if (child->getLocalZOrder() == -1) return static_cast<engine::Sprite*>(child);
        return nullptr;
    }
    // Binary mode keeps line endings untouched for the byte comparison. A file that cannot be
    // opened gives an empty string.
    std::string savedDocument() const {
        std::ifstream in(data.file("singlegame.json"), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(NewGameIconTest, IconArrivesOpensItsStorePageAndIsThereAtOnceOnTheNextVisit) {
    std::string doc = document(web.url("/image/64x48.png"));
    web.put(kSingleGamePath, doc);
    openSplash();
    EXPECT_FALSE(frameSprite()->isVisible());
    ASSERT_TRUE(pumpUntil([&] { return frameSprite()->isVisible(); }));
    EXPECT_TRUE(isNewGameTextureLoaded);
    ASSERT_NE(webNewGameTexture, nullptr);
    EXPECT_EQ(webNewGameTexture->getPixelsWide(), 64);
    EXPECT_EQ(iconSprite()->getTexture(), webNewGameTexture);
    // The scale stays at 275 / 255, about 1.078, although the picture that arrived is only 64
    // pixels wide.
    EXPECT_NEAR(iconSprite()->getScaleX(), 275.0f / 255.0f, 1e-6f) << "keeps its place and scale";
    EXPECT_EQ(savedDocument(), doc) << "the body is kept byte for byte";
    EXPECT_EQ(webStrIconURL1[1], web.url("/image/64x48.png")) << "the last element wins";
    EXPECT_EQ(webIconLink_Stable, kStoreLink);
    EXPECT_EQ(web.count(kSingleGamePath), 1);
    EXPECT_EQ(web.count("/image/64x48.png"), 1);

    // A tap before Play is active does nothing; afterwards it opens the store page once.
    engine::Vec2 at = frameSprite()->getPosition();
    tap(at.x, at.y);
    seconds(0.4);
    EXPECT_EQ(linksOpened(kStoreLink), 0);
    runUntilReady();
    tap(at.x, at.y);
    tap(at.x, at.y);  // within the 0.3 s lock
    seconds(0.4);
    EXPECT_EQ(linksOpened(kStoreLink), 1);

    // Play, the level screen, and back: the icon shows at once, with no request.
    engine::Vec2 play = sprite("play_1.png")->getPosition();
    tap(play.x, play.y);
    seconds(1.2);
    ASSERT_TRUE(runningScreenIs("LevelSelect"));
    // The globals are not reset here, so the texture from the first visit is still held. The half
    // second afterwards gives an unwanted second request time to show in the count.
    openSplash();
    EXPECT_TRUE(frameSprite()->isVisible());
    EXPECT_EQ(iconSprite()->getTexture(), webNewGameTexture);
    seconds(0.5);
    EXPECT_EQ(web.count(kSingleGamePath), 1);
}

TEST_F(NewGameIconTest, AnImageArrivingOnAnInterstitialVisitIsDropped) {
    web.put(kSingleGamePath, document(web.url("/image/32x32.png")));
    isLoadChartBoost = true;  // this visit asks for an interstitial
    isSplash = false;         // as the last Play left it
    openSplash();
    // The server's count shows only that the picture was asked for. Two completions, one for the
    // document and one for the picture, show that both answers came back; without that wait the
    // checks below could pass simply because nothing had arrived yet.
    ASSERT_TRUE(pumpUntil([&] {
        return web.count("/image/32x32.png") == 1 && !events("http.complete").empty() &&
               events("http.complete").size() >= 2;
    }));
    frames(2);
    EXPECT_FALSE(frameSprite()->isVisible());
    EXPECT_FALSE(isNewGameTextureLoaded);
    EXPECT_EQ(webNewGameTexture, nullptr);
}

TEST_F(NewGameIconTest, BadDocumentsAndPicturesLeaveTheIconHidden) {
    struct Case {
        const char* name;
        std::string body;       // served at the document path; "" serves nothing (404)
        const char* imagePath;  // the image request expected, or null for none
        std::string iconAfter;  // webStrIconURL1[1] afterwards
    };
    const std::string text = web.url("/files/not-a-picture.txt");
    web.put("/files/not-a-picture.txt", "<html>this is no picture</html>");
    // The file and plain http rows expect the address to be stored although no picture request
    // follows, so storing it comes before the check on its scheme. The last two rows do fetch the
    // picture and reject it afterwards. The array row carries a usable picture address, so wrongly
    // accepting that root would show up as a second request.
    const Case cases[] = {
        {"no document (404)", "", nullptr, ""},
        {"two bytes", "{}", nullptr, ""},
        {"not JSON", "{\"singlegame\": [", nullptr, ""},
        {"root is an array", "[{\"icon\":\"" + web.url("/image/8x8.png") + "\"}]", nullptr, ""},
        {"list is not an array", "{\"singlegame\":\"x\"}", nullptr, ""},
        {"members are not strings", "{\"singlegame\":[1,{\"icon\":5,\"ituneslink\":[]}]}", nullptr, ""},
        {"a file URL", document("file:///etc/passwd"), nullptr, "file:///etc/passwd"},
        {"plain http", document("http://127.0.0.1/x.png"), nullptr, "http://127.0.0.1/x.png"},
        {"not a picture", document(text), "/files/not-a-picture.txt", text},
        {"too large a picture", document(web.url("/image/2049x8.png")), "/image/2049x8.png",
         web.url("/image/2049x8.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All the cases share one test body, so each starts with a new director and default
        // globals. The two flags are set after resetGlobals so that it cannot undo them.
        engine::Director::reset();
        setSurface(768, 1024);
        game::resetGlobals();
        // Neither the poster nor the catalogue preloader asks the service on this visit, so
        // only the icon's requests are counted.
        isLoadChartBoost = true;
        isPlayGoogleAccountIndex = 2;
        // The counts below are totals, so events and requests from the case before must go. The
        // served document goes too, because the 404 case works by putting nothing in its place.
        trace.clear();
        std::filesystem::remove(data.file("singlegame.json"));
        std::filesystem::remove(webRoot.file("requests.log"));
        std::filesystem::remove(webRoot.path() + "/files" + kSingleGamePath);
        if (!c.body.empty()) web.put(kSingleGamePath, c.body);
        openSplash();
        size_t expected = c.imagePath ? 2 : 1;
        // The wait accepts the expected number or more; the exact comparison comes three frames
        // later, so that a surplus request has time to appear and fail it.
        ASSERT_TRUE(pumpUntil([&] { return events("http.complete").size() >= expected; }));
        frames(3);
        EXPECT_EQ(events("http.complete").size(), expected);
        if (c.imagePath) {
            EXPECT_EQ(web.count(c.imagePath), 1);
        }
        EXPECT_EQ(web.requests().size(), expected);
        EXPECT_FALSE(frameSprite()->isVisible());
        EXPECT_FALSE(isNewGameTextureLoaded);
        EXPECT_EQ(webStrIconURL1[1], c.iconAfter);
        EXPECT_NE(splash(), nullptr);
    }
}

TEST_F(NewGameIconTest, ALinkOffTheStoreIsNotOpened) {
    // The picture is good, so the frame shows and can be tapped; only the link differs from the
    // first test, with a scheme that is not https.
    web.put(kSingleGamePath, document(web.url("/image/16x16.png"), "intent://evil.example/#Intent;end"));
    openSplash();
    ASSERT_TRUE(pumpUntil([&] { return frameSprite()->isVisible(); }));
    runUntilReady();
    engine::Vec2 at = frameSprite()->getPosition();
    tap(at.x, at.y);
    seconds(0.4);
    EXPECT_EQ(effectTimes("button.mp3").size(), 1u) << "the tap still sounds";
    EXPECT_EQ(hostCalls("showMoreApps"), 0);
}

TEST_F(NewGameIconTest, ACompletionAfterTheScreenIsGoneTouchesNothing) {
    // The document held back, or the picture held back, until the title screen has gone.
    for (bool holdDocument : {true, false}) {
        SCOPED_TRACE(holdDocument ? "document late" : "picture late");
        engine::Director::reset();
        setSurface(768, 1024);
        game::resetGlobals();
        trace.clear();
        std::filesystem::remove(data.file("singlegame.json"));
        const std::string image = holdDocument ? "/image/20x20.png" : "/image/24x24.png";
        web.put(kSingleGamePath, document(web.url(image)));
        // The held answer decides how far loading gets before the screen goes: in the first pass
        // not even the document is read, in the second the document is handled and only the
        // picture is outstanding.
        const std::string held = holdDocument ? kSingleGamePath : image;
        web.hold(held);
        openSplash();
        // A weak reference does not keep the screen alive, and it tests false once the screen is
        // destroyed.
        engine::WeakRef<Splash> screen(splash());
        // The request must have reached the server before the screen is replaced, or no answer
        // would be under way to arrive late.
        ASSERT_TRUE(pumpUntil([&] { return web.count(held) == 1; }));
        // The starting values differ by pass, since a document already handled has set the
        // address. Comparing with them shows that the late answer changed nothing.
        std::string iconBefore = webStrIconURL1[1];
        std::string savedBefore = std::filesystem::exists(data.file("singlegame.json")) ? "yes" : "no";

        // The screen goes (replaced and released), then the answer comes.
        ScreenManager::onLevelSelect();
        seconds(0.6);
        ASSERT_FALSE(screen) << "the title screen has been destroyed";
        web.release(held);
        // Waits for the late answer to be dropped, so the checks run after it came in. Clearing
        // the trace at the start of the pass keeps the first pass's drop from ending this wait
        // early.
        ASSERT_TRUE(pumpUntil([&] { return !events("http.dropped").empty(); }));
        frames(3);
        EXPECT_EQ(webStrIconURL1[1], iconBefore);
        EXPECT_EQ(std::filesystem::exists(data.file("singlegame.json")) ? "yes" : "no", savedBefore);
        EXPECT_FALSE(isNewGameTextureLoaded);
        EXPECT_EQ(webNewGameTexture, nullptr);
        EXPECT_EQ(web.count(image), holdDocument ? 0 : 1) << "no next request from a gone screen";
        web.release(held);
    }
}

TEST_F(NewGameIconTest, ADocumentThatCannotBeSavedIsStillReadFromTheAnswer) {
    // Something that is no file stands where the document goes: the save fails and is kept.
    std::filesystem::create_directory(data.file("singlegame.json"));
    web.put(kSingleGamePath, document(web.url("/image/10x10.png")));
    openSplash();
    ASSERT_TRUE(pumpUntil([&] { return frameSprite()->isVisible(); }));
    EXPECT_TRUE(std::filesystem::is_directory(data.file("singlegame.json")));
    EXPECT_EQ(webIconLink_Stable, kStoreLink);
}
