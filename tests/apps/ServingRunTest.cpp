// The box and decoration scenes played by a runner script from the box scene to the final
// screen: three scoops and pours, the four categories, the photograph, eight bites and the
// camera button.
#include <gtest/gtest.h>

#include "engine/render/Image.h"
#include "support/TempDir.h"
#include "tests/apps/RunnerSupport.h"

using apps_test::runRunner;
using apps_test::Trace;
using apps_test::writeText;
using testing_support::TempDir;

namespace {

// On a 384 x 512 surface (every layout factor 0.5): the shovel rests at (204, 393) and its
// tip already meets the maker, so the first move scoops; loaded it rests at (207.5, 342.5)
// and reaches the box when moved right; after a pour it rests at (335, 393).
const char* const kScript = R"(# box scene
at 2.5 drag 204 393 200 380 0.3
at 4.2 drag 207.5 342.5 325 342.5 0.5
at 8.6 drag 335 393 190 393 0.5
at 10.4 drag 207.5 342.5 325 342.5 0.5
at 14.8 drag 335 393 190 393 0.5
at 16.6 drag 207.5 342.5 325 342.5 0.5
at 23.5 tap 355 415
# decoration: sticker 1, fruit 1 stamped, candy 1 stamped, design 1
at 25.5 tap 339 345.5
at 26.0 tap 33 273.5
at 26.5 tap 339 345.5
at 27.0 tap 192 300
at 27.6 tap 33 206.5
at 28.0 tap 150 310
at 28.6 tap 33 142.5
at 29.1 tap 339 295.5
at 30.8 tap 355 415
# eight bites, then the camera
at 35.0 tap 136.5 256.5
at 35.2 tap 167 255
at 35.4 tap 193 254
at 35.6 tap 221 252
at 35.8 tap 244.5 250
at 36.0 tap 171.5 271.5
at 36.2 tap 193.5 271.5
at 36.4 tap 217 270.5
at 38.0 tap 355 415
)";

TEST(ServingRun, TheBoxAndDecorationScenesPlayToTheFinalScreen) {
    for (const char* route : {"WhichPopcorn=2"}) {
        SCOPED_TRACE(route);
        TempDir dir;
        const std::string script = dir.path() + "/serving.script";
        writeText(script, kScript);
        const std::string trace = dir.path() + "/trace.jsonl";
        auto r = runRunner({"--data", dir.path() + "/data", "--trace", trace, "--size", "384x512", "--start",
                            "PopconAddTheBox", "--set", route, "--set", "MachineNo=2", "--script", script,
                            "--until-scene", "LastScreen", "--seconds", "60"},
                           dir.path());
        ASSERT_EQ(r.status, 0) << r.err;
        Trace t(trace);
        const std::vector<std::string> scenes = t.scenes();
        const std::vector<std::string> expected = {"Splash", "PopconAddTheBox", "Popcorn_Decoration",
                                                   "LastScreen"};
        EXPECT_EQ(scenes, expected);
        EXPECT_EQ(t.of("picture.save").size(), 1u);
        EXPECT_GE(t.find("picture.save", "\"ok\":true"), 0);
        EXPECT_GE(t.find("effect.play", "camera.mp3"), 0);
        // The photograph the final screen shows.
        engine::Image photo;
        ASSERT_TRUE(photo.initWithImageFile(dir.path() + "/data/RenderedImage.jpg"));
        EXPECT_EQ(photo.getWidth(), 384);
        EXPECT_EQ(photo.getHeight(), 512);
    }
}

}  // namespace
