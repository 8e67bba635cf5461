// The coloured route in the headless runner: from the maker choice through a coloured cooking
// scene to its Next, by a script of taps and drags at the props' places. The surface is
// 384 × 512, half the design size, so a design point (x, y) is the pixel (x / 2, y / 2).
#include <gtest/gtest.h>

#include <sstream>

#include "support/TempDir.h"
#include "tests/apps/RunnerSupport.h"

using apps_test::Trace;

namespace {

// Whether the dumped node `n` or one below it is a `cls` with `picture`, shown as `visible`.
bool holds(const rapidjson::Value& n, const char* cls, const std::string& picture, bool visible) {
    if (n.HasMember("picture") && picture == n["picture"].GetString() && n["visible"].GetBool() == visible &&
        std::string(cls) == n["class"].GetString())
        return true;
    for (const auto& child : n["children"].GetArray())
        if (holds(child, cls, picture, visible)) return true;
    return false;
}

class ColourRoute : public ::testing::Test {
  protected:
    std::string file(const std::string& name) const { return dir.file(name); }
    apps_test::RunResult run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data", dir.file("data"), "--trace", file("trace.jsonl")});
        return apps_test::runRunner(args, dir.path());
    }
    testing_support::TempDir dir;
};

// Each action waits long enough for the step before it; a tool that is offered waits for
// the player, so only the gaps after the drops are timed.
TEST_F(ColourRoute, TheMakerChoiceOpensTheColouredPanWhichPlaysToNext) {
    std::ostringstream script;
    // Design point (x, y) on the half-size surface.
    auto at = [](float x, float y) {
        std::ostringstream p;
        p << x / 2 << ' ' << y / 2;
        return p.str();
    };
    auto drag = [&](double t, float x, float y) {
        script << "at " << t << " drag " << at(x, y) << ' ' << at(249, 679) << " 0.5\n";
    };
    script << "# maker 1 in view; the pan opens 2 s later and is offered 2 s after that\n"
           << "at 3.6 tap " << at(384, 560) << "\n";
    double t = 9.0;
    script << "# knob on (the stove at (239, 390), its knob at (185, 32) in it)\n"
           << "at " << t << " tap " << at(239, 272) << "\n";
    t += 1.5;
    script << "# oil, then salt, onto the drop zone at (249, 679); 8.2 s from the oil's drop to the salt\n";
    drag(t, 650, 406);
    t += 10.5;
    drag(t, 603, 344);
    t += 7.5;
    double pinkOffered = 0;
    for (int c = 1; c <= 5; ++c) {
        if (c == 2) pinkOffered = t - 0.05;
        script << "# colour " << c << "\n";
        drag(t, 592, 436);
        t += 6.0;
    }
    t += 7.5;  // the lid, the fifty pops, the knob offered again
    script << "# knob off; Next shows 3.7 s later\nat " << t << " tap " << at(239, 272) << "\n";
    t += 4.5;
    script << "at " << t << " tap " << at(710, 830) << "\n";
    apps_test::writeText(file("colour.txt"), script.str());

    auto r = run({"--size", "384x512", "--start", "PopcornMaker_Selection", "--set", "WhichPopcorn=2",
                  "--script", file("colour.txt"), "--seconds", std::to_string(int(t + 2)), "--dump-scene",
                  std::to_string(pinkOffered), file("pink.json")});
    ASSERT_EQ(r.status, 0) << r.err;
    Trace trace(file("trace.jsonl"));
    const std::vector<std::string> scenes = trace.scenes();
    ASSERT_GE(scenes.size(), 4u) << r.err;
    EXPECT_EQ(scenes[1], "PopcornMaker_Selection");
    EXPECT_EQ(scenes[2], "Color_PopcornMaker1");
    EXPECT_EQ(scenes[3], "PopconAddTheBox");  // Next
    // While the second colour waits: its pile is shown and the pour takes pink kernels.
    rapidjson::Document pink;
    const std::string json = apps_test::readText(file("pink.json"));
    pink.Parse(json.c_str(), json.size());
    ASSERT_TRUE(pink.IsObject() && pink.HasMember("scene")) << json.substr(0, 200);
    EXPECT_TRUE(holds(pink["scene"], "Sprite", "color_pile2.png", true));
    EXPECT_TRUE(holds(pink["scene"], "Sprite", "color_pile1.png", false));
    EXPECT_TRUE(holds(pink["scene"], "ParticleSystem", "pink_corn_piece1.png", false));
    // The fifty coloured pieces were recorded for the box, ten of each colour in order.
    auto recorded = trace.global("GenerateSprite");
    ASSERT_FALSE(recorded.empty());
    const rapidjson::Value& names = recorded.back()["value"];
    ASSERT_TRUE(names.IsArray());
    ASSERT_EQ(names.Size(), 50u);
    const char* colours[] = {"green_pop", "pink_pop", "purple_pop", "red_pop", "yellow_pop"};
    for (rapidjson::SizeType i = 0; i < names.Size(); ++i)
        EXPECT_EQ(std::string(names[i].GetString()).rfind(colours[i / 10], 0), 0u) << names[i].GetString();
}

}  // namespace
