// The headless runner plays the kernel scenes from the level screen by a script: the plain
// route through the scraping scene to the maker choice, the coloured route through the
// scraping and the colouring scenes. The scripts are written for any 3:4 surface; the runs
// use a quarter-size one.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "support/TempDir.h"
#include "tests/apps/RunnerSupport.h"

namespace {

constexpr int kWidth = 192, kHeight = 256;
constexpr float kScale = kWidth / 768.0f;

// The scene times the scripts rely on: the level choice at 1.0 s hands over 2 s later;
// the scraping scene's clock starts then.
constexpr double kLevelTap = 1.0;
constexpr double kScrapingStart = 3.05;
constexpr double kCobPeriod = 9.2;
constexpr double kBowlPeriod = 25;
constexpr int kColourOrder[] = {3, 0, 4, 1, 2};
const char* const kColourNames[] = {"green", "pink", "purple", "red", "yellow"};

class Script {
  public:
    void tap(double t, float x, float y) { line(t, "tap " + point(x, y)); }
    void drag(double t, float x1, float y1, float x2, float y2, double seconds) {
        char d[32];
        std::snprintf(d, sizeof d, " %.2f", seconds);
        line(t, "drag " + point(x1, y1) + " " + point(x2, y2) + d);
    }
    std::string text;

  private:
    static std::string point(float x, float y) {
        char p[48];
        std::snprintf(p, sizeof p, "%.1f %.1f", x * kScale, y * kScale);
        return p;
    }
    void line(double t, const std::string& command) {
        char at[32];
        std::snprintf(at, sizeof at, "at %.2f ", t);
        text += at + command + "\n";
    }
};

struct Route {
    std::string script;
    double scrapingNext = 0;   // the tap on Next in the scraping scene
    double colouringNext = 0;  // and in the colouring scene (coloured route)
};

// Design points (768 × 1024) of the play, scaled to the surface by the script.
Route routeScript(bool coloured) {
    Script s;
    Route route;
    s.tap(kLevelTap, coloured ? 198 : 557, coloured ? 338 : 285);
    // Each cob: onto the bowl, then one rub along each of its three rows.
    const float cobs[3][2] = {{133, 578}, {202, 617}, {168, 654}};
    const float rows[3] = {726, 690, 655};
    for (int c = 0; c < 3; ++c) {
        const double base = kScrapingStart + 2.0 + kCobPeriod * c;
        s.drag(base, cobs[c][0], cobs[c][1], 370, 493, 0.5);
        for (int r = 0; r < 3; ++r) s.drag(base + 1.2 + 1.6 * r, 630, rows[r], 180, rows[r], 1.5);
    }
    route.scrapingNext = kScrapingStart + 2.0 + kCobPeriod * 2 + 10.2;
    s.tap(route.scrapingNext, 710, 830);
    if (!coloured) {
        route.script = s.text;
        return route;
    }
    // Each bowl: the big bowl over it, a bottle over it, then the spatula swept back and
    // forth over the kernels (a sweep that starts after the bowl is stirred touches nothing).
    const double colouringStart = route.scrapingNext + 0.45;
    const float sweep[][2] = {{258, 470}, {345, 470}, {345, 490}, {180, 490}, {180, 510}, {345, 510},
                              {345, 530}, {180, 530}, {180, 470}, {345, 470}, {345, 500}, {180, 500}};
    for (int b = 0; b < 5; ++b) {
        const double base = colouringStart + 2.0 + kBowlPeriod * b;
        s.drag(base, 599, 334, 245, 502, 0.5);
        s.drag(base + 7.6, 181.0f + 100 * kColourOrder[b], 935, 305, 569, 0.5);
        double t = base + 14.5;
        for (std::size_t i = 0; i + 1 < std::size(sweep); ++i, t += 0.85)
            if (sweep[i][0] != sweep[i + 1][0] || sweep[i][1] != sweep[i + 1][1])
                s.drag(t, sweep[i][0], sweep[i][1], sweep[i + 1][0], sweep[i + 1][1], 0.8);
    }
    route.colouringNext = colouringStart + 2.0 + kBowlPeriod * 5;
    s.tap(route.colouringNext, 710, 830);
    route.script = s.text;
    return route;
}

rapidjson::Document readJson(const std::string& path) {
    rapidjson::Document doc;
    const std::string text = apps_test::readText(path);
    doc.Parse(text.c_str(), text.size());
    return doc;
}

// The screen layer of a scene dump (null when there is none).
const rapidjson::Value* screenLayer(const rapidjson::Document& dump) {
    if (!dump.IsObject() || !dump.HasMember("scene") || !dump["scene"].IsObject()) return nullptr;
    const rapidjson::Value& children = dump["scene"]["children"];
    return children.Empty() ? nullptr : &children[0];
}

std::string picture(const rapidjson::Value& node) {
    return node.HasMember("picture") ? node["picture"].GetString() : "";
}

// The screenshot of `screen` among those of each scene reached.
void expectShot(const std::string& dir, const std::string& screen) {
    std::string path;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().find("-" + screen + ".png") != std::string::npos)
            path = entry.path().string();
    ASSERT_FALSE(path.empty()) << screen;
    engine::Image image;
    ASSERT_TRUE(image.initWithImageFile(path)) << path;
    EXPECT_EQ(image.getWidth(), kWidth);
    EXPECT_EQ(image.getHeight(), kHeight);
}

class RouteRun : public ::testing::Test {
  protected:
    apps_test::RunResult run(const Route& route, std::vector<std::string> extra) {
        apps_test::writeText(dir.file("route.script"), route.script);
        std::vector<std::string> args{"--data",        dir.file("data"),
                                      "--trace",       dir.file("trace.jsonl"),
                                      "--size",        std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                      "--start",       "LevelSelect",
                                      "--script",      dir.file("route.script"),
                                      "--until-scene", "PopcornMaker_Selection",
                                      "--shot-scenes", dir.file("scenes")};
        args.insert(args.end(), extra.begin(), extra.end());
        return apps_test::runRunner(args, dir.path());
    }
    int played(const apps_test::Trace& t, const std::string& file) const {
        int n = 0;
        for (const auto& e : t.of("effect.play")) n += e.str("file") == file;
        return n;
    }
    testing_support::TempDir dir;
};

TEST_F(RouteRun, PlainRouteScrapesTheCobsAndReachesTheMakerChoice) {
    const Route route = routeScript(false);
    auto r = run(route, {"--seconds", "60", "--dump-scene", std::to_string(route.scrapingNext - 0.5),
                         dir.file("scraped.json")});
    ASSERT_EQ(r.status, 0) << r.err;
    apps_test::Trace t(dir.file("trace.jsonl"));
    EXPECT_EQ(t.scenes(), (std::vector<std::string>{"Splash", "LevelSelect", "PopconePutBowl",
                                                    "PopcornMaker_Selection"}));
    const auto which = t.global("WhichPopcorn");  // 1 from the start: no change to report
    EXPECT_TRUE(which.empty() || which.back()["value"].GetInt() == 1);
    EXPECT_EQ(played(t, "extract corn.mp3"), 1);
    EXPECT_GE(played(t, "scrape_ice.mp3"), 3);

    // Before Next: 135 kernels in the big bowl, Next shown.
    rapidjson::Document dump = readJson(dir.file("scraped.json"));
    const rapidjson::Value* layer = screenLayer(dump);
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ((*layer)["class"].GetString(), "PopconePutBowl");
    int kernels = -1;
    bool nextShown = false;
    for (const auto& child : (*layer)["children"].GetArray()) {
        if (picture(child) == "scene1_bowl1_back.png") {
            kernels = 0;
            for (const auto& k : child["children"].GetArray())
                kernels += picture(k).rfind("scene1_corn_bow", 0) == 0;
        }
        if (std::string(child["class"].GetString()) == "Menu")
            for (const auto& item : child["children"].GetArray())
                nextShown = nextShown || (item["visible"].GetBool() && item["y"].GetDouble() < 900 * kScale);
    }
    EXPECT_EQ(kernels, 135);
    EXPECT_TRUE(nextShown);
    expectShot(dir.file("scenes"), "PopconePutBowl");
}

TEST_F(RouteRun, ColouredRoutePassesBothKernelScenes) {
    const Route route = routeScript(true);
    auto r = run(route, {"--seconds", "200", "--dump-scene", std::to_string(route.colouringNext - 0.2),
                         dir.file("coloured.json")});
    ASSERT_EQ(r.status, 0) << r.err;
    apps_test::Trace t(dir.file("trace.jsonl"));
    EXPECT_EQ(t.scenes(), (std::vector<std::string>{"Splash", "LevelSelect", "PopconePutBowl",
                                                    "PopconPutTheOtherBowl", "PopcornMaker_Selection"}));
    EXPECT_EQ(t.global("WhichPopcorn").back()["value"].GetInt(), 2);
    EXPECT_EQ(played(t, "Water_drop.mp3"), 15);
    EXPECT_EQ(played(t, "mix it well.mp3"), 5);
    EXPECT_GE(played(t, "stir_1.mp3"), 5);

    // Before Next: the five small bowls in their slots, each with its own colour.
    rapidjson::Document dump = readJson(dir.file("coloured.json"));
    const rapidjson::Value* layer = screenLayer(dump);
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ((*layer)["class"].GetString(), "PopconPutTheOtherBowl");
    std::set<std::string> spots;
    int bowls = 0;
    for (const auto& child : (*layer)["children"].GetArray()) {
        if (picture(child) != "scene1_bowl_front.png") continue;
        ++bowls;
        EXPECT_NEAR(child["y"].GetDouble(), 625 * kScale, 0.01);
        for (const auto& c : child["children"].GetArray())
            if (picture(c).rfind("scene4_drop_", 0) == 0) spots.insert(picture(c));
    }
    EXPECT_EQ(bowls, 5);
    std::set<std::string> expected;
    for (const char* name : kColourNames) expected.insert(std::string("scene4_drop_") + name + ".png");
    EXPECT_EQ(spots, expected);
    expectShot(dir.file("scenes"), "PopconePutBowl");
    expectShot(dir.file("scenes"), "PopconPutTheOtherBowl");
}

}  // namespace
