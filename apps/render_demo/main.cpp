// Shows the engine's demo scene in a window, or renders it headless to a screenshot.
//
//   render_demo [--headless] [--size WxH] [--frames N] [--screenshot out.png] [--assets DIR]
#include <cstdio>
#include <cstring>
#include <string>

#include "apps/render_demo/DemoScene.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/AssetPaths.h"
#include "engine/render/SurfaceView.h"

// Draws a fixed demo scene through the engine at a steady 1/60 s per step, with the overlay and
// the fill level changing by frame number, so equal frame counts get equal steps. The assets
// directory and the surface options are set before the view is created, and the director gets the
// view before it runs the scene. The loop then polls events, updates the scene, steps and swaps. A
// bad option ends with status 2, a missing view or failed screenshot with 1.
int main(int argc, char** argv) {
    engine::Surface::Options options;
    options.width = 0;
    options.height = 0;
    int frames = -1;
    std::string screenshot;
    std::string assets = POPCORN_ASSETS_DIR;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--headless")
            options.headless = true;
        else if (a == "--size" && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &options.width, &options.height);
        else if (a == "--frames" && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (a == "--screenshot" && i + 1 < argc)
            screenshot = argv[++i];
        else if (a == "--assets" && i + 1 < argc)
            assets = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--headless] [--size WxH] [--frames N] [--screenshot out.png]\n",
                         argv[0]);
            return 2;
        }
    }
    // A negative count means the loop runs until pollEvents() returns false; a headless run gets
    // 60 frames instead.
    if (options.headless && frames < 0) frames = 60;
    engine::setAssetsDirectory(assets);
    engine::installSurfaceViews(options);
    engine::GLView* view = engine::GLView::create("My Game");
    if (!view) return 1;
    auto& director = engine::Director::instance();
    director.setOpenGLView(view);
    auto* surfaceView = static_cast<engine::SurfaceView*>(view);

    demo::DemoScene demo;
    demo.build();
    director.runWithScene(demo.scene);
    bool running = true;
    for (int frame = 0; running && (frames < 0 || frame < frames); ++frame) {
        running = surfaceView->pollEvents();
        if (frame == 20) demo.overlayOn();
        // Rises from 0.6 towards 1.0 over 120 frames and starts again: frame 60 gives 0.8, frame
        // 120 is back at 0.6.
        demo.setFill(float(frame % 120) / 120.0f * 0.4f + 0.6f);
        director.step(1.0f / 60);
        // An open-ended run has no last frame, so it takes no screenshot.
        bool last = frames >= 0 && frame == frames - 1;
        if (last && !screenshot.empty()) {
            if (!surfaceView->saveScreenshot(screenshot)) return 1;
            std::printf("render_demo: %s, %u draw calls\n", screenshot.c_str(),
                        surfaceView->getRenderer().getFrameStats().drawCalls);
        }
        view->swapBuffers();
    }
    engine::Director::reset();
    return 0;
}
