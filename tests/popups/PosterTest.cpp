// The web poster against the demo web service: online and cached, the turns and
// the cache keys and files, failures, late completions.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "PopupFixture.h"
#include "engine/core/Sprite.h"
#include "game/app/Globals.h"
#include "game/popups/RingAlert.h"
#include "game/popups/RingAlertExtra.h"
#include "game/popups/WebChain.h"
#include "support/FileSizeLimit.h"
#include "support/HostilePictures.h"

using popup_tests::PopupTest;

namespace {

// The two links stand for two different games. A turn's saved picture is reused only while the
// served link equals the stored one, so swapping them forces a new download.
const std::string kLink1 = "https://store.quenvoy.example/store/apps/details?id=com.quenvoy.one";
const std::string kLink2 = "https://store.quenvoy.example/store/apps/details?id=com.quenvoy.two";

// Drives the poster through a full turn: the document names a picture and a link, the picture is
// shown and saved under the turn's number, and closing moves on to the next turn. The globals
// AlertIndex, RingIndex and isWebPosterLoaded, together with the settings, show how far it got.
class PosterTest : public PopupTest {
  protected:
    void SetUp() override {
        PopupTest::SetUp();
        // The turn decides which list of the document is read and which settings keys and picture
        // file are used, so tests that need another turn overwrite it before opening.
        settings().setInt("getPosterTurnIndex", 1);
        isSplash = true;
    }
    // A poster document whose list `turn` holds one element.
    static std::string document(int turn, const std::string& portrait, const std::string& link) {
        // For turn 1 the list is named "banner1". The link is pasted in unescaped, so a caller
        // whose link contains quotes must escape them for JSON first.
        return "{\"banner" + std::to_string(turn) + "\": [{\"bannerlandscape\": \"" +
               picture(960, 700, "land") + "\", \"bannerportrait\": \"" + portrait +
               "\", \"ituneslink\": \"" + link + "\"}]}";
    }
    RingAlert* openOnline() {
        // The selector has to be set before the layer is created: 201 opens the online poster, 202
        // the cached one.
        AlertIndex = 201;
        RingAlert* poster = keep(RingAlert::create());
        host->addChild(poster, 102, 102);
        return poster;
    }
    // Opens the online poster and waits until its picture has arrived (the show
    // sequence starts in that frame).
    RingAlert* openAndShow() {
        // The layer exists before its picture does, so both a null and a hidden picture count as
        // not ready. A timeout is reported as a failure, but the poster is still returned.
        RingAlert* poster = openOnline();
        EXPECT_TRUE(frameUntil([&] { return poster->getPoster() && poster->getPoster()->isVisible(); }));
        return poster;
    }
    void closePoster(RingAlert* poster) { tapNode(poster->getCloseButton()); }
    // Turn 1 shown with the first game's poster, its picture saved, then closed.
    void showAndCloseTheFirstPoster() {
        // The first second covers the 0.8 s entry and the save that follows it; the 1.1 s after
        // the tap cover the removal. Afterwards the turn index is 2, lastPosterWas is 1, and turn
        // 1 has its link, flag and picture file stored.
        serve("banner.json", document(1, picture(700, 960, "p1"), kLink1));
        RingAlert* first = openAndShow();
        seconds(1.0);
        closePoster(first);
        seconds(1.1);
    }
    int linksOpened(const std::string& link) {
        int n = 0;
        for (const std::string& line : events("host.call")) n += line.find(link) != std::string::npos;
        return n;
    }
    // Each turn has its own flag. It is true only when the saved picture belongs to the stored
    // link.
    std::string cache(int turn) { return "isWebPosterLoadedInCache" + std::to_string(turn); }
};

TEST_F(PosterTest, FirstRunDownloadsShowsSavesAndItsCloseAdvancesTheTurn) {
    serve("banner.json", document(1, picture(700, 960, "p1"), kLink1));
    RingAlert* poster = openOnline();
    ASSERT_NE(poster->getPoster(), nullptr);
    EXPECT_FALSE(poster->getPoster()->isVisible());
    EXPECT_EQ(poster->getPoster()->getPositionY(), -1500);

    ASSERT_TRUE(frameUntil([&] { return poster->getPoster()->isVisible(); }));
    EXPECT_EQ(httpRequests(), 2);  // the document, then the picture
    EXPECT_EQ(events("http.request")[0].find(webchain::kPosterDocumentPath) != std::string::npos, true);
    EXPECT_EQ(settings().getString("webPosterGameLink1"), kLink1);
    EXPECT_EQ(webPosterURL, picture(700, 960, "p1"));
    EXPECT_EQ(isWebPosterLoaded, 1);
    EXPECT_TRUE(fileExists("bannerFile.json"));

    // Rises from below to the centre over 0.8 s (stops 552, 472, 512) while the
    // screen dims to 145 over 1.0 s.
    engine::Sprite* picture = poster->getPoster();
    // The climb from -1500 to the first stop at 552 covers 2052 units, so a small difference in
    // time shifts the height far more here than near the later stops. The tolerance therefore
    // narrows from 90 to 8 and then 4.
    seconds(0.4);
    EXPECT_NEAR(picture->getPositionY(), 552, 90);
    seconds(0.2);
    EXPECT_NEAR(picture->getPositionY(), 472, 8);
    // After 0.6 s of the 1.0 s fade the opacity should be 0.6 x 145 = 87.
    EXPECT_NEAR(poster->getDimSprite()->getOpacity(), 87, 6);
    // The picture is saved once the entry has ended, not when it arrives, so at 0.6 s there is no
    // file yet.
    EXPECT_FALSE(fileExists("webPoster1.png"));
    seconds(0.2);
    EXPECT_NEAR(picture->getPositionY(), 512, 4);
    EXPECT_EQ(picture->getPositionX(), 384);
    frames(1);
    EXPECT_TRUE(fileExists("webPoster1.png"));
    seconds(0.2);
    EXPECT_EQ(poster->getDimSprite()->getOpacity(), 145);

    // A tap on the poster opens the link and leaves it up.
    tapNode(picture);
    EXPECT_EQ(linksOpened(kLink1), 1);
    EXPECT_TRUE(isInScene(poster));

    closePoster(poster);
    // The turn, the last poster and the flag are written at the tap itself, while the layer is
    // still on screen. The handshake (RingIndex 20, AlertIndex 0) waits until the layer is
    // removed, between 0.9 and 1.1 s later.
    EXPECT_EQ(settings().getInt("getPosterTurnIndex"), 2);
    EXPECT_EQ(settings().getInt("lastPosterWas"), 1);
    EXPECT_TRUE(settings().getBool(cache(1)));
    seconds(0.9);
    EXPECT_TRUE(isInScene(poster));
    EXPECT_EQ(RingIndex, 0);
    seconds(0.2);
    EXPECT_FALSE(isInScene(poster));
    EXPECT_EQ(RingIndex, 20);
    EXPECT_EQ(AlertIndex, 0);
    EXPECT_EQ(isWebPosterLoaded, 2);
}

TEST_F(PosterTest, SameLinkAndCachedShowsTheSavedPictureAndAnUnreadableCopyClearsTheCache) {
    showAndCloseTheFirstPoster();
    ASSERT_TRUE(fileExists("webPoster1.png"));
    auto saved = std::filesystem::last_write_time(data.file("webPoster1.png"));

    // Turn 1 again with the same link: shown from the disk, no picture request,
    // no save.
    settings().setInt("getPosterTurnIndex", 1);
    RingIndex = 0;
    isWebPosterLoaded = 3;
    // The count is taken before the second opening, so that exactly one more request, the
    // document, proves that the picture came from the disk.
    int requests = httpRequests();
    RingAlert* second = openOnline();
    ASSERT_TRUE(awaitCompletions(1));
    frames(1);
    EXPECT_TRUE(second->getPoster()->isVisible());
    EXPECT_EQ(isWebPosterLoaded, 1);
    seconds(1.0);
    EXPECT_EQ(httpRequests(), requests + 1);
    EXPECT_EQ(std::filesystem::last_write_time(data.file("webPoster1.png")), saved);
    closePoster(second);
    seconds(1.1);

    // An unreadable copy: all five flags cleared, the handshake, the layer stays
    // hidden.
    std::ofstream(data.file("webPoster1.png"), std::ios::binary) << "not a picture";
    settings().setInt("getPosterTurnIndex", 1);
    // Turn 3 was never shown. Its flag is set to prove that one unreadable file clears the flags
    // of the other turns too.
    settings().setBool(cache(3), true);
    RingIndex = 0;
    RingAlert* third = openOnline();
    ASSERT_TRUE(awaitCompletions(1));
    frames(2);
    for (int t = 1; t <= 5; ++t) EXPECT_FALSE(settings().getBool(cache(t))) << t;
    EXPECT_EQ(RingIndex, 20);
    EXPECT_EQ(AlertIndex, 0);
    EXPECT_TRUE(webPosterGameLink.empty());
    EXPECT_TRUE(isInScene(third));
    EXPECT_FALSE(third->getPoster()->isVisible());
}

TEST_F(PosterTest, ChangedLinkDownloadsAgainAndTurnFiveWrapsToOne) {
    settings().setInt("getPosterTurnIndex", 5);
    // The flag claims a cached picture, but for the first link. The document serves the second
    // one, so the picture must be fetched again, which makes two requests.
    settings().setString("webPosterGameLink5", kLink1);
    settings().setBool(cache(5), true);
    serve("banner.json", document(5, picture(700, 960, "p5"), kLink2));
    RingAlert* poster = openAndShow();
    EXPECT_EQ(httpRequests(), 2);
    EXPECT_EQ(settings().getString("webPosterGameLink5"), kLink2);
    seconds(0.9);
    EXPECT_TRUE(fileExists("webPoster5.png"));
    closePoster(poster);
    EXPECT_EQ(settings().getInt("getPosterTurnIndex"), 1);
    EXPECT_EQ(settings().getInt("lastPosterWas"), 5);
}

TEST_F(PosterTest, AChangedLinkIsNotCachedUntilItsPictureIsSaved) {
    showAndCloseTheFirstPoster();
    ASSERT_TRUE(settings().getBool(cache(1)));

    // Both cases change the link without ending up with a saved picture. The link is stored
    // anyway, so the cleared flag is all that keeps the old picture from being shown for the new
    // game.
    const struct {
        const char* what;
        bool pictureFails;  // else the picture arrives but cannot be saved
    } cases[] = {{"the new picture is not found", true}, {"the new picture cannot be saved", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings().setString("webPosterGameLink1", kLink1);
        settings().setBool(cache(1), true);
        settings().setInt("getPosterTurnIndex", 1);
        // The path may hold a file or a directory, and remove_all handles both as well as a
        // missing path. A directory under the picture's name then makes the save fail in the
        // second case.
        std::filesystem::remove_all(data.file("webPoster1.png"));
        if (!c.pictureFails) std::filesystem::create_directory(data.file("webPoster1.png"));
        serve("banner.json",
              document(1, c.pictureFails ? base() + "/images/none.gif" : picture(700, 960, "p2"), kLink2));
        RingIndex = 0;
        int before = httpCompletions();
        RingAlert* second = openOnline();
        // Two completions are the document and the picture, whether the picture succeeded or not.
        ASSERT_TRUE(frameUntil([&] { return httpCompletions() >= before + 2; }));
        seconds(1.0);
        EXPECT_EQ(settings().getString("webPosterGameLink1"), kLink2);
        EXPECT_FALSE(settings().getBool(cache(1)));
        EXPECT_EQ(second->getPoster()->isVisible(), !c.pictureFails);
        if (!c.pictureFails) {
            closePoster(second);
            seconds(1.1);
            // The close advances the turn as usual but must not mark it as cached, since nothing
            // was saved.
            EXPECT_FALSE(settings().getBool(cache(1)));
            EXPECT_EQ(settings().getInt("lastPosterWas"), 1);
        }
        second->removeFromParent();

        // The next visit of the turn finds the same link but no cached picture: it
        // asks for the picture again instead of showing the first game's.
        settings().setInt("getPosterTurnIndex", 1);
        before = httpRequests();
        RingAlert* third = openOnline();
        // The second request is the one for the picture; a poster that trusted the cache would
        // stop after the document.
        ASSERT_TRUE(frameUntil([&] { return httpRequests() >= before + 2; }));
        third->removeFromParent();
        // The third poster's picture may still be in flight. Its completion would otherwise be
        // counted among the two that the next case waits for.
        ASSERT_TRUE(frameUntil([&] { return httpCompletions() == httpRequests(); }));
    }
}

TEST_F(PosterTest, AFullDiskKeepsTheSavedPosterOfTheTurn) {
    showAndCloseTheFirstPoster();
    ASSERT_TRUE(settings().getBool(cache(1)));
    std::ifstream in(data.file("webPoster1.png"), std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(saved.empty());

    // Its link changes; the new picture arrives while the disk has 2 KiB left
    // (less than any such picture takes).
    settings().setInt("getPosterTurnIndex", 1);
    serve("banner.json", document(1, picture(700, 960, "p2"), kLink2));
    RingIndex = 0;
    // Drops the events of the first poster, so the single picture.save event expected below
    // belongs to the second one.
    trace.clear();
    RingAlert* second = openAndShow();
    {
        // The limit spans the end of the entry, when the save happens, and is lifted with the
        // scope so that later writes are not affected.
        testing_support::FileSizeLimit full(2048);
        seconds(1.0);
    }
    ASSERT_EQ(events("picture.save").size(), 1u);
    EXPECT_NE(events("picture.save")[0].find("\"name\":\"webPoster1.png\""), std::string::npos);
    EXPECT_NE(events("picture.save")[0].find("\"ok\":false"), std::string::npos);
    std::ifstream in2(data.file("webPoster1.png"), std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in2)), std::istreambuf_iterator<char>());
    // The old bytes must survive whole. Comparing inside EXPECT_TRUE keeps a failure from printing
    // two binary files.
    EXPECT_TRUE(after == saved) << "the poster is now " << after.size() << " bytes, was " << saved.size();
    // A failed save must not leave its partial temporary file behind.
    EXPECT_FALSE(fileExists("webPoster1.png.tmp"));
    closePoster(second);
    seconds(1.1);
    EXPECT_FALSE(settings().getBool(cache(1)));  // the new poster was not kept
}

TEST_F(PosterTest, APictureWhoseChunksRunPastItsEndIsRefusedOffTheMainThread) {
    const std::vector<std::uint8_t> hostile = testing_support::pngWithOverlongImageData();
    ASSERT_FALSE(hostile.empty());
    std::ofstream(www() + "images/hostile.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(hostile.data()), std::streamsize(hostile.size()));
    serve("banner.json", document(1, base() + "/images/hostile.png", kLink1));
    // Which thread writes each log line.
    struct Lines {
        std::mutex mutex;
        std::vector<std::pair<std::thread::id, std::string>> lines;
    };
    // The sink shares ownership of the list, so a line logged late from another thread still has
    // somewhere to go.
    auto lines = std::make_shared<Lines>();
    // This replaces the fixture's sink, so logged() would not see lines written from here on.
    engine::setLogSink([lines](engine::LogLevel, std::string_view, std::string_view text) {
        std::lock_guard<std::mutex> lock(lines->mutex);
        lines->lines.emplace_back(std::this_thread::get_id(), std::string(text));
    });
    RingAlert* poster = openOnline();
    ASSERT_TRUE(frameUntil([&] { return httpCompletions() >= 2; }));
    frames(2);
    // The sink is detached first because the loop below reads the list without taking the lock.
    engine::setLogSink(nullptr);
    // Refused like any picture that does not decode: the poster stays hidden.
    EXPECT_TRUE(isInScene(poster));
    EXPECT_FALSE(poster->getPoster()->isVisible());
    EXPECT_EQ(AlertIndex, 201);
    EXPECT_FALSE(fileExists("webPoster1.png"));
    int refusals = 0;
    for (const auto& [thread, text] : lines->lines) {
        if (text.find("chunk claims more bytes") == std::string::npos) continue;
        ++refusals;
        // The sink ran on the thread that logged, so the recorded id tells where the picture was
        // refused.
        EXPECT_NE(thread, std::this_thread::get_id()) << "decoded on the main thread";
    }
    // Requiring exactly one refusal also keeps the thread check from passing merely because no
    // matching line was logged.
    EXPECT_EQ(refusals, 1);
}

TEST_F(PosterTest, ACloseDuringTheEntrySavesThePictureUnderTheTurnThatWasRead) {
    serve("banner.json", document(1, picture(700, 960, "p1"), kLink1));
    RingAlert* poster = openAndShow();
    // At 0.45 s the picture is visible but not yet saved, as the entry takes 0.8 s.
    seconds(0.45);  // in the slow middle stretch of the entry
    closePoster(poster);
    EXPECT_EQ(settings().getInt("getPosterTurnIndex"), 2);
    EXPECT_FALSE(settings().getBool(cache(1)));  // not saved yet
    // This passes the end of the entry, 0.95 s after the start, while the closing poster is still
    // in the scene. The turn index already reads 2, so a save that looked it up now would write
    // webPoster2.png.
    seconds(0.5);
    EXPECT_TRUE(fileExists("webPoster1.png"));
    EXPECT_FALSE(fileExists("webPoster2.png"));
    EXPECT_TRUE(settings().getBool(cache(1)));
}

TEST_F(PosterTest, DocumentFailuresGiveUpAndPictureFailuresLeaveThePosterHidden) {
    // `removed` separates the two outcomes. A failed or 2-byte document takes the layer away and
    // resets the selectors (RingIndex 20, AlertIndex 0); a bad picture leaves a hidden poster in
    // the scene with RingIndex 0 and AlertIndex 201.
    const struct {
        const char* what;
        std::string body;
        int status;
        bool removed;
    } cases[] = {
        {"server error", document(1, picture(700, 960), kLink1), 500, true},
        {"2-byte document", "{}", 200, true},
        {"3-byte document", "{ }", 200, false},  // parsed: the empty picture URL is never fetched
        {"picture missing", document(1, base() + "/images/none.gif", kLink1), 200, false},
        {"picture not a picture", document(1, base() + webchain::kPosterDocumentPath, kLink1), 200, false},
        {"picture over the size limit", document(1, picture(2100, 300), kLink1), 200, false},
        {"picture URL not https", document(1, "http://127.0.0.1/p.png", kLink1), 200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        serve("banner.json", c.body);
        // The status file of an earlier case would otherwise still apply, since serve() replaces
        // only the body.
        std::filesystem::remove(www() + "banner.json.status");
        if (c.status != 200) serveStatus("banner.json", c.status);
        // An empty stored link keeps a case from matching the link left by the one before it.
        settings().setString("webPosterGameLink1", "");
        RingIndex = 0;
        logs.clear();
        int before = httpCompletions();
        RingAlert* poster = openOnline();
        EXPECT_TRUE(
            frameUntil([&] { return httpCompletions() > before && httpRequests() == httpCompletions(); }));
        seconds(0.5);
        // keep() holds the poster, so it can still be asked for its parent after it removed
        // itself.
        EXPECT_EQ(isInScene(poster), !c.removed);
        EXPECT_EQ(RingIndex, c.removed ? 20 : 0);
        EXPECT_EQ(AlertIndex, c.removed ? 0 : 201);
        if (poster->getPoster() && isInScene(poster)) {
            EXPECT_FALSE(poster->getPoster()->isVisible());
        }
        if (c.status == 500) {
            EXPECT_TRUE(logged("onHttpRequestCompleted - Response code: 500"));
            EXPECT_TRUE(logged("onHttpRequestCompleted - Response failed"));
        }
        poster->removeFromParent();
    }
}

TEST_F(PosterTest, LateCompletionsDoNotTouchAGonePosterButResetTheSelectorAfterPlay) {
    serve("banner.json", document(1, picture(700, 960, "late"), kLink1));
    // The document arrives after the poster was removed (Play) and destroyed:
    // nothing is written or read.
    AlertIndex = 201;
    // Not passed through keep() on purpose, because a held reference would keep the layer alive
    // after its removal.
    RingAlert* poster = RingAlert::create();
    host->addChild(poster, 102, 102);
    poster->removeFromParent();
    poster = nullptr;
    ASSERT_TRUE(awaitCompletions(1));
    frames(1);
    EXPECT_FALSE(fileExists("bannerFile.json"));
    EXPECT_TRUE(webPosterURL.empty());
    EXPECT_EQ(httpRequests(), 1);
    // The title screen is still current (isSplash is true), so the late completion leaves both
    // selectors as they were.
    EXPECT_EQ(AlertIndex, 201);
    EXPECT_EQ(RingIndex, 0);

    // The picture arrives after Play: the selector is reset, the layer is not
    // touched.
    poster = openOnline();
    ASSERT_TRUE(awaitCompletions(1));
    // Clearing isSplash stands for Play. The document has already been handled, so the completion
    // awaited next is the picture's.
    isSplash = false;
    poster->removeFromParent();
    ASSERT_TRUE(awaitCompletions(1));
    frames(1);
    EXPECT_EQ(AlertIndex, 0);
    EXPECT_EQ(RingIndex, 20);
    // Showing an online poster sets this to 1 and closing it sets 2, so 3 means that neither
    // happened.
    EXPECT_EQ(isWebPosterLoaded, 3);
    seconds(1.0);
    EXPECT_FALSE(fileExists("webPoster1.png"));

    // The picture arrives for a poster removed while the title screen is still
    // current.
    RingIndex = 0;
    isSplash = true;
    poster = openOnline();
    ASSERT_TRUE(awaitCompletions(1));
    poster->removeFromParent();
    ASSERT_TRUE(awaitCompletions(1));
    frames(1);
    // The difference from the case above is isSplash: while it stays true, the late picture does
    // not reset the selector.
    EXPECT_EQ(AlertIndex, 201);
    EXPECT_EQ(RingIndex, 0);
    EXPECT_EQ(isWebPosterLoaded, 3);
}

TEST_F(PosterTest, AnExitDialogOverThePosterKeepsWorkingAndThePosterTapWaits) {
    serve("banner.json", document(1, picture(700, 960, "p1"), kLink1));
    RingAlert* poster = openAndShow();
    seconds(1.0);
    indexScene = 0;
    // The dialog has its own selector, AlertIndexEx, so opening it leaves the poster's AlertIndex
    // alone.
    AlertIndexEx = 51;
    RingAlertExtra* dialog = keep(RingAlertExtra::create());
    host->addChild(dialog, 101);
    frames(1);
    tapNode(poster->getPoster());  // the dialog is open: the poster takes no tap
    EXPECT_EQ(linksOpened(kLink1), 0);
    EXPECT_EQ(AlertIndexEx, 51);
    // The button is found by its image name among the dialog's children. The cast requires each of
    // those children to be a Sprite.
    engine::Node* no = nullptr;
    for (engine::Node* child : dialog->getDialogBox()->getChildren())
        if (static_cast<engine::Sprite*>(child)->getFileName() == "BT_no.png") no = child;
    ASSERT_NE(no, nullptr);
    tapNode(no);
    seconds(0.3);
    EXPECT_FALSE(isInScene(dialog));
    EXPECT_EQ(RingIndex, 20);
    // The same tap that was ignored above now opens the link, so the poster was only waiting for
    // the dialog to go.
    tapNode(poster->getPoster());
    EXPECT_EQ(linksOpened(kLink1), 1);
}

TEST_F(PosterTest, AnUnwrittenDocumentIsReadFromTheResponseAndAnOffStoreLinkIsNotOpened) {
    std::filesystem::create_directory(data.file("bannerFile.json"));  // the file cannot be written
    serve("banner.json", document(1, picture(700, 960, "p1"), "https://evil.example/x"));
    // With no file to read back, the poster can appear only if the picture's URL was taken from
    // the response itself.
    RingAlert* poster = openAndShow();
    EXPECT_TRUE(std::filesystem::is_directory(data.file("bannerFile.json")));
    seconds(1.0);
    tapNode(poster->getPoster());
    // The foreign link does not stop the poster from being shown; it is the tap that must not pass
    // it on.
    EXPECT_EQ(linksOpened("evil.example"), 0);
    EXPECT_EQ(hostCalls("showMoreApps"), 0);
}

TEST_F(PosterTest, AStoredLinkWithMarkupCharactersSurvivesASettingsReload) {
    const std::string link = "https://store.quenvoy.example/d?id=a<b>&c='d'&e=\"f\"";
    std::string json = link;
    // Turns e="f" into e=\"f\" for the JSON text. The second search starts two characters past the
    // first backslash, which skips the quote already escaped and finds the closing one.
    json.replace(json.find('"'), 1, "\\\"");
    json.replace(json.find('"', json.find("\\\"") + 2), 1, "\\\"");
    serve("banner.json", document(1, picture(700, 960, "p1"), json));
    RingAlert* poster = openAndShow();
    EXPECT_EQ(settings().getString("webPosterGameLink1"), link);
    poster->removeFromParent();
    // Dropping the instance makes the reads below come from a freshly loaded store, so the
    // characters < > & ' and " must have survived being saved.
    engine::SettingsStore::resetInstance();
    EXPECT_EQ(settings().getString("webPosterGameLink1"), link);
    // The poster was removed without a tap on its close button, so the turn has not advanced.
    EXPECT_EQ(settings().getInt("getPosterTurnIndex"), 1);
}

TEST_F(PosterTest, CachedPosterShowsTheLastClosedTurnOfflineOrGivesUp) {
    connected = false;
    // Nothing cached: the handshake at once, the layer stays empty.
    AlertIndex = 202;
    // No frame is stepped before the checks below: the cached poster gives up while it is being
    // created and added.
    RingAlert* poster = keep(RingAlert::create());
    host->addChild(poster, 102, 102);
    EXPECT_EQ(RingIndex, 20);
    EXPECT_EQ(AlertIndex, 0);
    EXPECT_EQ(poster->getPoster(), nullptr);

    // The last closed turn is cached: shown without the network, closed without
    // settings.
    engine::Sprite* art = engine::Sprite::create("web_posterPortrait.png");
    host->addChild(art);
    // Puts a picture in place for turn 3 without a download. The file alone is not enough; the
    // flag set below must also say that the turn is cached.
    ASSERT_TRUE(pictures::saveNodePicture(art, 70, 96, "webPoster3.png"));
    settings().setInt("lastPosterWas", 3);
    settings().setBool(cache(3), true);
    // The next turn is deliberately different from the last closed one, so the poster appears only
    // if lastPosterWas is used to pick the file.
    settings().setInt("getPosterTurnIndex", 4);
    RingIndex = 0;
    AlertIndex = 202;
    poster = keep(RingAlert::create());
    host->addChild(poster, 102, 102);
    ASSERT_NE(poster->getPoster(), nullptr);
    EXPECT_TRUE(poster->getPoster()->isVisible());
    seconds(0.9);
    EXPECT_NEAR(poster->getPoster()->getPositionY(), 512, 1);
    // A tap on the cached poster opens no link.
    tapNode(poster->getPoster());
    EXPECT_EQ(hostCalls("showMoreApps"), 0);
    closePoster(poster);
    // The cached poster leaves between 0.5 and 0.7 s after the tap, sooner than the online one,
    // which is still there after 0.9 s.
    seconds(0.5);
    EXPECT_TRUE(isInScene(poster));
    seconds(0.2);
    EXPECT_FALSE(isInScene(poster));
    EXPECT_EQ(RingIndex, 20);
    EXPECT_EQ(AlertIndex, 0);
    EXPECT_EQ(isWebPosterLoaded, 3);
    // Closing a cached poster does not count as a turn, so the index stays at 4 and lastPosterWas
    // at 3.
    EXPECT_EQ(settings().getInt("getPosterTurnIndex"), 4);
    EXPECT_EQ(settings().getInt("lastPosterWas"), 3);
    EXPECT_EQ(httpRequests(), 0);

    // The flag says cached but the file is gone: the cache is cleared and the
    // poster gives up.
    std::filesystem::remove(data.file("webPoster3.png"));
    RingIndex = 0;
    AlertIndex = 202;
    poster = keep(RingAlert::create());
    host->addChild(poster, 102, 102);
    EXPECT_EQ(RingIndex, 20);
    EXPECT_EQ(AlertIndex, 0);
    // The flag is cleared along with giving up, so a later opening does not look for the missing
    // file again.
    EXPECT_FALSE(settings().getBool(cache(3)));
    EXPECT_EQ(poster->getPoster(), nullptr);
}

}  // namespace
