// Sessions one after another in one process (the runner's relaunch, the scene benchmark's
// replays): each draws as a session in a fresh process would.
#include <gtest/gtest.h>

#include <filesystem>

#include "apps/common/RoutePlayer.h"
#include "apps/common/Session.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/render/Renderer.h"
#include "engine/render/SurfaceView.h"
#include "engine/render/TexturePage.h"
#include "support/TempDir.h"

namespace {

// Opens the coloured popper, plays it for `seconds` without drawing (pictures come and go
// as the popcorn pops), then draws one frame and returns its draw calls.
unsigned callsAfterPlaying(const std::string& dataDir, double seconds) {
    std::filesystem::create_directories(dataDir);
    apps::SessionOptions o;
    o.headless = true;
    o.width = 240;
    o.height = 320;
    o.host = apps::HostMode::Offline;
    o.dataDir = dataDir;
    o.startClass = "Color_PopcornMaker3";
    engine::random::restart();
    apps::Session session(o);
    std::string error;
    EXPECT_TRUE(session.start(error)) << error;
    if (!session.view()) return 0;
    engine::Director& director = engine::Director::instance();
    engine::Renderer& renderer = session.view()->getRenderer();
    apps::Route route;
    apps::parseRoute("coloured-popper", route);
    apps::RoutePlayer player(route);
    director.setRenderer(nullptr);
    for (int f = 0; f < int(seconds * 60); ++f) {
        player.beforeFrame(session.watch().currentClass(), director.isInTransition());
        director.step(1.0f / 60);
    }
    director.setRenderer(&renderer);
    director.step(1.0f / 60);
    unsigned calls = renderer.getFrameStats().drawCalls;
    session.view()->swapBuffers();
    session.finish();
    return calls;
}

}  // namespace

TEST(Session, ASecondSessionDrawsInAsManyCallsAsTheFirst) {
    testing_support::TempDir data;
    // Late in the popping: the popcorn's pictures were first loaded long after the start.
    const unsigned first = callsAfterPlaying(data.path() + "/1", 52);
    EXPECT_EQ(engine::TexturePage::count(), 0u) << "the finished session left texture pages behind";
    const unsigned second = callsAfterPlaying(data.path() + "/2", 52);
    EXPECT_GT(first, 0u);
    EXPECT_EQ(second, first);
}
