// The three document readers and the URL and link checks, on their own.
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/GameConfig.h"
#include "game/app/Globals.h"
#include "game/popups/WebChain.h"

using webchain::ReadResult;

namespace {

// Drives the readers through the globals they fill. SetUp resets those globals and loads one store
// link, a test passes document text through poster, catalogue or single, and then checks both the
// ReadResult and the globals. Both are needed, because a read can report Malformed and still have
// stored the elements before the bad one. The URL checks need no document, but they do depend on
// the store link loaded in SetUp.
class WebDocumentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game::resetGlobals();
        // isStoreLink takes its host from this setting, so the accepted rows of the link table
        // below hold only while this text is loaded.
        engine::GameConfig::getInstance().loadText(
            "storeAppLink = https://store.quenvoy.example/store/apps/details?id=com.x\n");
    }
    // The readers write to process-wide globals, so a second reset keeps this test's values from
    // reaching whatever runs next.
    void TearDown() override { game::resetGlobals(); }

    // The length is passed beside the pointer, so the reader gets exactly text.size() bytes. The
    // bytes belong to the caller's string, which outlives the call.
    static ReadResult poster(const std::string& text, int turn) {
        return webchain::readPosterDocument(reinterpret_cast<const uint8_t*>(text.data()), text.size(), turn);
    }
    static ReadResult catalogue(const std::string& text) {
        return webchain::readMoreGameDocument(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
    static ReadResult single(const std::string& text) {
        return webchain::readSingleGameDocument(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
};

// Each value names its own place: L or P for the landscape or portrait picture, K for the link,
// and a, b, c for the position in the list. A wrong pick therefore shows in the failure message.
// Lists 2, 3 and 5 are left out, which gives the missing-list check below its case.
const char* kPosters = R"({
 "banner1": [{"bannerlandscape": "L1", "bannerportrait": "P1", "ituneslink": "K1"}],
 "banner4": [{"bannerlandscape": "La", "bannerportrait": "Pa", "ituneslink": "Ka"},
             {"bannerlandscape": "Lb", "bannerportrait": "Pb", "ituneslink": "Kb"},
             {"bannerlandscape": "Lc", "bannerportrait": "Pc", "ituneslink": "Kc"}]
})";

TEST_F(WebDocumentTest, PosterListOfTheTurnAndOrientationLastElementWins) {
    // Orientation 2 selects the portrait picture and 1 the landscape one, while the link is the
    // same for both. For turn 4 the three elements overwrite one another in order, so Pc or Lc
    // remains with Kc.
    struct Case {
        int turn, orientation;
        const char* url;
        const char* link;
    } cases[] = {{1, 2, "P1", "K1"},
                 {1, 1, "L1", "K1"},
                 {4, 2, "Pc", "Kc"},
                 {4, 1, "Lc", "Kc"},
                 // a turn outside 1 to 5 (a damaged settings file) reads turn 1
                 {9, 2, "P1", "K1"}};
    for (const Case& c : cases) {
        // Several rows expect the same P1 and K1. Without clearing, a read that stored nothing
        // could pass on the values of an earlier row.
        webPosterURL.clear();
        webPosterGameLink.clear();
        deviceOrientation = c.orientation;
        EXPECT_EQ(poster(kPosters, c.turn), ReadResult::Read) << c.turn;
        EXPECT_EQ(webPosterURL, c.url) << c.turn << "/" << c.orientation;
        EXPECT_EQ(webPosterGameLink, c.link) << c.turn << "/" << c.orientation;
    }
    // A turn whose list is missing changes nothing and still hands over.
    EXPECT_EQ(poster(kPosters, 2), ReadResult::Malformed);
    // P1 is left over from the last table row (turn 9, orientation 2), so finding it here shows
    // that the missing list wrote nothing.
    EXPECT_EQ(webPosterURL, "P1");
}

TEST_F(WebDocumentTest, ShortAndMalformedDocumentsLeaveTheGlobalsAsTheyWere) {
    // Fewer than 3 bytes is no document; 3 bytes are parsed.
    EXPECT_EQ(poster("", 1), ReadResult::NoDocument);
    EXPECT_EQ(poster("{}", 1), ReadResult::NoDocument);
    EXPECT_EQ(catalogue("{}"), ReadResult::NoDocument);
    EXPECT_EQ(single("[]"), ReadResult::NoDocument);
    // Three bytes get past the length check and form a valid empty object. The result is Malformed
    // because the list for turn 1 is absent.
    EXPECT_EQ(poster("{ }", 1), ReadResult::Malformed);

    // The entries fail at different depths: text that is not JSON, a list or root of the wrong
    // type, elements that are not objects, members that are not strings, escapes that decode to
    // control characters, and text after the root. The last entry pairs a 3000-character picture
    // with no link at all.
    const std::string bad[] = {
        "<html>502 Bad Gateway</html>",
        R"({"banner1": "not a list"})",
        R"(["banner1"])",
        R"({"banner1": [1, "x", null]})",
        R"({"banner1": [{"bannerportrait": 5, "ituneslink": ["K"]}]})",
        R"({"banner1": [{"bannerportrait": "P\u0000x", "ituneslink": "K\nx"}]})",
        "{\"banner1\": [{\"bannerportrait\": \"\xff\xfe\", \"ituneslink\": \"K\"}]}",  // not UTF-8
        R"({"banner1": [{"bannerportrait": "P", "ituneslink": "K"}]} trailing)",
        std::string(100000, '[') + std::string(100000, ']'),  // deep nesting
        "{\"banner1\": [{\"bannerportrait\": \"" + std::string(3000, 'u') + "\"}]}",
    };
    // Portrait orientation makes the reader use bannerportrait, the picture member that the
    // entries below supply.
    deviceOrientation = 2;
    for (const std::string& text : bad) {
        // Set again for each text, so a changed global is blamed on the document that changed it.
        webPosterURL = "kept";
        webPosterGameLink = "kept too";
        EXPECT_EQ(poster(text, 1), ReadResult::Malformed) << text.substr(0, 60);
        EXPECT_EQ(webPosterURL, "kept") << text.substr(0, 60);
        EXPECT_EQ(webPosterGameLink, "kept too") << text.substr(0, 60);
    }
}

TEST_F(WebDocumentTest, AnElementWithAnInvalidMemberIsSkippedWhole) {
    // Picture and link always come from one element: a bad last element leaves the one
    // before it in place.
    deviceOrientation = 2;
    // The second element has a usable picture, P2, but a number as its link. Storing members one
    // at a time would pair P2 with K1. Malformed here does not mean that nothing was stored, since
    // the first element stays.
    EXPECT_EQ(poster(R"({"banner1": [{"bannerportrait": "P1", "ituneslink": "K1"},
                                     {"bannerportrait": "P2", "ituneslink": 3}]})",
                     1),
              ReadResult::Malformed);
    EXPECT_EQ(webPosterURL, "P1");
    EXPECT_EQ(webPosterGameLink, "K1");
    EXPECT_EQ(single(R"({"singlegame": [{"icon": "a", "ituneslink": "A"}, {"icon": "b"}]})"),
              ReadResult::Malformed);
    EXPECT_EQ(webStrIconURL1[1], "a");
    EXPECT_EQ(webIconLink_Stable, "A");
    // A catalogue slot keeps its icon, link and name together.
    EXPECT_EQ(catalogue(R"({"moregame": [{"icon": "i0", "ituneslink": "l0", "appname": "n0"}]})"),
              ReadResult::Read);
    // The list starts at slot 0 again, so this element aims at the slot just filled. Its null name
    // must also hold back j0 and m0.
    EXPECT_EQ(catalogue(R"({"moregame": [{"icon": "j0", "ituneslink": "m0", "appname": null}]})"),
              ReadResult::Malformed);
    EXPECT_EQ(webStrIconURL[0], "i0");
    EXPECT_EQ(webStrMoregameURL[0], "l0");
    EXPECT_EQ(webStrName[0], "n0");
}

TEST_F(WebDocumentTest, CatalogueFillsSlotsInOrderAndAtMostOneHundred) {
    // Five elements fill slots 0 to 4. This marker in the next slot shows that a shorter catalogue
    // does not clear what lies beyond its end.
    webStrName[5] = "old five";
    EXPECT_EQ(catalogue(R"({"moregame": [
        {"icon": "i0", "ituneslink": "l0", "appname": "n0"}, {"icon": "i1", "ituneslink": "l1", "appname": "n1"},
        {"icon": "i2", "ituneslink": "l2", "appname": "n2"}, {"icon": "i3", "ituneslink": "l3", "appname": "n3"},
        {"icon": "i4", "ituneslink": "l4", "appname": "Pop \u00e9t\u00e9"}]})"),
              ReadResult::Read);
    EXPECT_EQ(webStrIconURL[0], "i0");
    EXPECT_EQ(webStrMoregameURL[3], "l3");
    // The JSON escape for e with an acute accent is stored as its two UTF-8 bytes, c3 a9.
    EXPECT_EQ(webStrName[4], "Pop \xc3\xa9t\xc3\xa9");
    EXPECT_EQ(webStrName[5], "old five");

    std::string many = R"({"moregame": [)";
    for (int i = 0; i < 150; ++i) {
        if (i) many += ",";
        many += R"({"icon": "i)";
        many += std::to_string(i);
        many += R"(", "ituneslink": "l", "appname": "n"})";
    }
    many += "]}";
    // Elements 0 to 99 are stored, and the surplus 50 turn the result into Malformed without
    // undoing them.
    EXPECT_EQ(catalogue(many), ReadResult::Malformed);
    EXPECT_EQ(webStrIconURL[99], "i99");

    // A name longer than 256 bytes: the element is skipped.
    EXPECT_EQ(catalogue(R"({"moregame": [{"icon": "x", "ituneslink": "l", "appname": ")" +
                        std::string(300, 'n') + "\"}]}"),
              ReadResult::Malformed);
    // Slot 0 still holds "n" and "i0" from the 150-element list, so the overlong name kept its
    // icon out as well.
    EXPECT_EQ(webStrName[0], "n");
    EXPECT_EQ(webStrIconURL[0], "i0");
}

TEST_F(WebDocumentTest, SingleGameLastElementWinsAndAnEmptyListChangesNothing) {
    EXPECT_EQ(
        single(R"({"singlegame": [{"icon": "a", "ituneslink": "A"}, {"icon": "b", "ituneslink": "B"}]})"),
        ReadResult::Read);
    EXPECT_EQ(webStrIconURL1[1], "b");
    // The link is stored twice, here and in webIconLink_Stable, and the two must agree.
    EXPECT_EQ(webStrMoregameURL1[1], "B");
    EXPECT_EQ(webIconLink_Stable, "B");
    // An empty list counts as Read, unlike a missing one, and the values of the previous read
    // stay.
    EXPECT_EQ(single(R"({"singlegame": []})"), ReadResult::Read);
    EXPECT_EQ(webStrIconURL1[1], "b");
}

TEST_F(WebDocumentTest, ImageUrlsMustBeHttpsAndLinksMustBeOnTheStoreHost) {
    // The two flags differ where the address is well formed but its host is not the store's: a
    // longer host that merely begins with the store host, or the store host appearing only in the
    // query. User information before an @ is refused for both uses. The last row is made of
    // ordinary characters, so its length of 2130 is what rules it out.
    struct Case {
        std::string url;
        bool image, link;
    } cases[] = {
        {"https://cdn.example/p.png", true, false},
        {"HTTPS://cdn.example/p.png", true, false},
        {"https://store.quenvoy.example/store/apps/details?id=com.x", true, true},
        {"https://STORE.quenvoy.example/store/apps/details?id=com.x", true, true},
        {"https://store.quenvoy.example", true, true},
        {"https://store.quenvoy.example.evil.example/x", true, false},
        {"https://store.quenvoy.example@evil.example/x", false, false},
        {"https://evil.example/?https://store.quenvoy.example/", true, false},
        {"http://store.quenvoy.example/store/apps/details?id=x", false, false},
        {"javascript:alert(1)", false, false},
        {"intent://store.quenvoy.example/#Intent;end", false, false},
        {"file:///etc/passwd", false, false},
        {"https://", false, false},
        {"https:///nohost", false, false},
        {"https://store.quenvoy.example/a b", false, false},
        {"https://store.quenvoy.example/\x01", false, false},
        {"https://store.quenvoy.example/\xc3\xa9", false, false},
        {"", false, false},
        {"https://store.quenvoy.example/" + std::string(2100, 'x'), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(webchain::isFetchableImageUrl(c.url), c.image) << c.url.substr(0, 80);
        EXPECT_EQ(webchain::isStoreLink(c.url), c.link) << c.url.substr(0, 80);
    }
    EXPECT_EQ(webchain::posterFileName(3), "webPoster3.png");
    // Turns below 1 fall back to the first poster's file, in line with the poster reader, which
    // reads list 1 for a turn out of range.
    EXPECT_EQ(webchain::posterFileName(0), "webPoster1.png");
    EXPECT_EQ(webchain::posterFileName(-7), "webPoster1.png");
}

}  // namespace

TEST(StoreHost, IsTheHostOfTheAppsOwnStoreLink) {
    auto& config = engine::GameConfig::getInstance();
    config.loadText("storeAppLink = https://Store.quenvoy.example/store/apps/details?id=com.x\n");
    // The host keeps the capitals of the setting, yet the lower-case link on the next line
    // matches, so the comparison must ignore case.
    EXPECT_EQ(webchain::storeHost(), "Store.quenvoy.example");
    EXPECT_TRUE(webchain::isStoreLink("https://store.quenvoy.example/store/apps/details?id=com.y"));
    // No app link: no store host, and no link counts as a store link.
    config.loadText("storeAppLink = \n");
    EXPECT_EQ(webchain::storeHost(), "");
    // This link has an empty host, which would equal the empty store host in a plain comparison.
    // It must be refused all the same.
    EXPECT_FALSE(webchain::isStoreLink("https:///store/apps/details?id=com.y"));
    EXPECT_FALSE(webchain::isStoreLink("https://store.quenvoy.example/store/apps/details?id=com.y"));
}
