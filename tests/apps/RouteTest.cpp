// Whole games in the headless runner: the route player plays each of the six routes (plain
// or coloured popcorn, in each of the three makers) from a fresh data directory through
// every scene to the final screen and Home, and a second game follows in the same process.
// Everything is checked from outside: the trace, the files, the photograph decoded back.
// The surface is small (240 x 320) so that the software renderer keeps the games quick;
// the route player finds its props on any surface.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "engine/render/Image.h"
#include "support/TempDir.h"
#include "tests/apps/RunnerSupport.h"

using apps_test::Trace;
using apps_test::TraceEvent;

namespace {

struct RouteCase {
    const char* route;
    bool coloured;
    int maker;
};

const RouteCase kRoutes[] = {
    {"plain-pan", false, 1},   {"plain-machine", false, 2},   {"plain-popper", false, 3},
    {"coloured-pan", true, 1}, {"coloured-machine", true, 2}, {"coloured-popper", true, 3},
};

std::string cookingScene(const RouteCase& r) {
    return std::string(r.coloured ? "Color_PopcornMaker" : "PopcornMaker") + std::to_string(r.maker);
}

// The road of one game from the level screen, each scene with the fade that brought it in.
std::vector<std::pair<std::string, double>> road(const RouteCase& r) {
    std::vector<std::pair<std::string, double>> out = {{"PopconePutBowl", 1}};
    if (r.coloured) out.push_back({"PopconPutTheOtherBowl", 1});
    out.push_back({"PopcornMaker_Selection", 1});
    out.push_back({cookingScene(r), 1});
    out.push_back({"PopconAddTheBox", 1});
    out.push_back({"Popcorn_Decoration", 1});
    out.push_back({"LastScreen", 0.5});
    out.push_back({"LevelSelect", 0.5});
    return out;
}

// The last value a global had before event index `before` (a null value when never set).
const TraceEvent* lastGlobal(const Trace& t, const std::string& name, int before) {
    const TraceEvent* found = nullptr;
    for (int i = 0; i < before && i < int(t.events.size()); ++i) {
        const TraceEvent& e = t.events[i];
        if (e.ev == "global" && e.str("name") == name) found = &e;
    }
    return found;
}

int lastInt(const Trace& t, const std::string& name, int before, int initial) {
    const TraceEvent* e = lastGlobal(t, name, before);
    return e ? (*e)["value"].GetInt() : initial;
}

int indexOfScene(const Trace& t, const std::string& cls, int from = 0) {
    for (int i = from; i < int(t.events.size()); ++i)
        if (t.events[i].ev == "scene" && t.events[i].str("class") == cls) return i;
    return -1;
}

// Slot values of an int array global as the trace reports them ("NAME[i]"), up to `before`.
std::map<int, int> slots(const Trace& t, const std::string& name, int before) {
    std::map<int, int> out;
    for (int i = 0; i < before && i < int(t.events.size()); ++i) {
        const TraceEvent& e = t.events[i];
        if (e.ev != "global") continue;
        std::string n = e.str("name");
        if (n.rfind(name + "[", 0) != 0) continue;
        out[std::stoi(n.substr(name.size() + 1))] = e["value"].GetInt();
    }
    return out;
}

std::vector<std::string> strings(const TraceEvent* e) {
    std::vector<std::string> out;
    if (!e || !(*e)["value"].IsArray()) return out;
    for (const auto& v : (*e)["value"].GetArray()) out.push_back(v.GetString());
    return out;
}

class Route : public ::testing::TestWithParam<RouteCase> {
  protected:
    std::string file(const std::string& name) const { return dir.file(name); }
    testing_support::TempDir dir;
};

TEST_P(Route, PlaysFromTheTitleToTheFinalScreenTwice) {
    const RouteCase& r = GetParam();
    auto result =
        apps_test::runRunner({"--data", file("data"), "--trace", file("trace.jsonl"), "--size", "240x320",
                              "--play", r.route, "--games", "2", "--shot-scenes", file("shots")},
                             dir.path());
    ASSERT_EQ(result.status, 0) << result.err.substr(result.err.size() > 4000 ? result.err.size() - 4000 : 0);
    Trace t(file("trace.jsonl"));
    EXPECT_EQ(t.malformed, 0);

    // The road, twice: the title screen, then each game from the level screen.
    std::vector<std::pair<std::string, double>> expected = {{"Splash", 0}, {"LevelSelect", 0.5}};
    for (int game = 0; game < 2; ++game)
        for (auto& step : road(r)) expected.push_back(step);
    std::vector<std::pair<std::string, double>> seen;
    for (const TraceEvent& e : t.of("scene")) seen.push_back({e.str("class"), e["fade"].GetDouble()});
    EXPECT_EQ(seen, expected);

    int from = 0;
    for (int game = 0; game < 2; ++game) {
        SCOPED_TRACE(game);
        const int level = indexOfScene(t, "LevelSelect", from);
        const int cooking = indexOfScene(t, cookingScene(r), level);
        const int box = indexOfScene(t, "PopconAddTheBox", cooking);
        const int decoration = indexOfScene(t, "Popcorn_Decoration", box);
        const int last = indexOfScene(t, "LastScreen", decoration);
        ASSERT_TRUE(level >= 0 && cooking > level && box > cooking && decoration > box && last > decoration);
        from = last;

        // The route's choices, as the cooking and box scenes found them (both globals start at
        // 1, which the trace does not report as a change).
        EXPECT_EQ(lastInt(t, "WhichPopcorn", cooking, 1), r.coloured ? 2 : 1);
        EXPECT_EQ(lastInt(t, "MachineNo", box, 1), r.maker);

        // What the cooking scene left for the box: on the coloured route fifty names, ten of each
        // colour in order, with a stacking order in 1..49; nothing on the plain route. The level
        // screen cleared the previous game's lists.
        std::vector<std::string> cooked = strings(lastGlobal(t, "GenerateSprite", box));
        std::vector<std::string> boxed = strings(lastGlobal(t, "GenerateSprite1", decoration));
        if (r.coloured) {
            ASSERT_EQ(cooked.size(), 50u);
            static const char* const colours[] = {"green", "pink", "purple", "red", "yellow"};
            for (std::size_t i = 0; i < cooked.size(); ++i)
                EXPECT_EQ(cooked[i].rfind(colours[i / 10], 0), 0u) << cooked[i];
            auto order = slots(t, "Random_No1", box);
            for (int i = 1; i <= 50; ++i) {
                ASSERT_TRUE(order.count(i)) << i;
                EXPECT_GE(std::abs(order[i]), 1) << i;
                EXPECT_LE(std::abs(order[i]), 49) << i;
            }
            EXPECT_EQ(boxed.size(), 51u);
        } else {
            EXPECT_TRUE(cooked.empty());
            EXPECT_TRUE(boxed.empty());
        }
        auto inBox = slots(t, "Random_No2", decoration);
        for (int i = 1; i <= 51; ++i) {
            ASSERT_TRUE(inBox.count(i)) << i;
            EXPECT_GE(inBox[i], 1) << i;
            EXPECT_LE(inBox[i], 49) << i;
        }

        // The photograph: written once in the decoration scene, before the first bite.
        int writes = 0, writeAt = -1;
        for (int i = decoration; i < last; ++i)
            if (t.events[i].ev == "picture.save" && t.events[i].str("name") == "RenderedImage.jpg") {
                ++writes;
                writeAt = i;
                EXPECT_TRUE(t.events[i]["ok"].GetBool());
            }
        EXPECT_EQ(writes, 1);
        const int firstBite = t.find("effect.play", "eat_sound_effect", decoration);
        EXPECT_GT(firstBite, writeAt);
    }

    // The photograph of the second game, decoded back: the surface's size, not blank.
    engine::Image photo;
    ASSERT_TRUE(photo.initWithImageFile(file("data") + "/RenderedImage.jpg"));
    EXPECT_EQ(photo.getWidth(), 240);
    EXPECT_EQ(photo.getHeight(), 320);
    std::set<uint32_t> colours;
    for (std::size_t i = 0; i + 3 < photo.getDataLen(); i += 4 * 97)
        colours.insert(uint32_t(photo.getData()[i]) << 16 | uint32_t(photo.getData()[i + 1]) << 8 |
                       photo.getData()[i + 2]);
    EXPECT_GT(colours.size(), 20u);
    // A screenshot of every scene entered, the final screen's among them.
    EXPECT_TRUE(std::filesystem::exists(file("shots")));
    bool lastShot = false;
    for (const auto& entry : std::filesystem::directory_iterator(file("shots")))
        lastShot |= entry.path().filename().string().find("LastScreen") != std::string::npos;
    EXPECT_TRUE(lastShot);
}

INSTANTIATE_TEST_SUITE_P(Routes, Route, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<RouteCase>& info) {
                             std::string name = info.param.route;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

// Random play, short and seeded: games on random routes with random input among the route
// player's gestures; the run fails on a scene that stops taking input, and the process on a
// crash or a sanitizer report.
TEST(Soak, ASeededRunOfRandomPlayFindsNoFault) {
    testing_support::TempDir dir;
    auto result = apps_test::runRunner(
        {"--data", dir.file("data"), "--size", "240x320", "--soak", "7", "--events", "6000"}, dir.path());
    ASSERT_EQ(result.status, 0) << result.err.substr(result.err.size() > 4000 ? result.err.size() - 4000 : 0);
    EXPECT_NE(result.out.find("soak seed 7: "), std::string::npos) << result.out;
}

}  // namespace
