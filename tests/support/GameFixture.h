#pragma once
// Runs the real game headless on a simulated clock: a fresh director, fresh globals, a
// fresh writable directory and settings store, the placeholder assets, SDL's dummy audio,
// a desktop-style host whose connection the test sets, and the trace captured.
//
// Touches are given in surface pixels with y up (as the game's layouts are written).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Touch.h"
#include "engine/host/HostBridge.h"
#include "engine/platform/ApplicationServices.h"
#include "engine/platform/Trace.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/GameConfig.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/Globals.h"
#include "support/TempDir.h"

namespace testing_support {

class GameTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        engine::Director::reset();
        game::resetGlobals();
        engine::AudioEngine::useDummyDriver();
        engine::ApplicationServices::setMode(engine::PlatformMode::Headless);
        auto& files = engine::FileUtils::getInstance();
        files.setWritablePath(data.path());
        files.clearAssetSearchPaths();
        files.addAssetSearchPath(std::string(POPCORN_BINARY_DIR) + "/assets");
        engine::SettingsStore::resetInstance();
        engine::GameConfig::getInstance().loadFile(std::string(POPCORN_SOURCE_DIR) + "/config/game.conf");
        engine::DesktopHostOptions options;
        options.connected = [this] { return connected; };
        engine::host::setBridge(engine::makeDesktopHostBridge(options));
        setSurface(768, 1024);
    }

    void TearDown() override {
        engine::Director::reset();
        engine::AudioEngine::getInstance().end();
        engine::SettingsStore::resetInstance();
        engine::host::setBridge(nullptr);
        game::resetGlobals();
    }

    static engine::Director& director() { return engine::Director::instance(); }
    static engine::SettingsStore& settings() { return engine::SettingsStore::getInstance(); }
    void setSurface(float width, float height) { director().setFrameSize(width, height); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) director().step(kFrame);
    }
    void seconds(double s) { frames(int(s * 60 + 0.5)); }

    // Input in surface pixels, y up; each call takes effect on the next frame.
    void touchDown(float x, float y, int id = 0) { dispatcher().queueTouchBegan(id, view(x, y)); }
    void touchMove(float x, float y, int id = 0) { dispatcher().queueTouchMoved(id, view(x, y)); }
    void touchUp(float x, float y, int id = 0) { dispatcher().queueTouchEnded(id, view(x, y)); }
    // A tap: down on one frame, up on the next.
    void tap(float x, float y) {
        touchDown(x, y);
        frames(1);
        touchUp(x, y);
        frames(1);
    }
    void backKey() {
        dispatcher().queueKeyReleased(engine::KeyCode::Back);
        frames(1);
    }

    // The trace lines of one event type ("host.call", "effect.play", ...).
    std::vector<std::string> events(const char* type) const { return trace.ofType(type); }
    // How many host calls of `method` were made.
    int hostCalls(const std::string& method) const {
        int n = 0;
        for (const std::string& line : trace.ofType("host.call"))
            if (line.find("\"method\":\"" + method + "\"") != std::string::npos) ++n;
        return n;
    }

    bool connected = false;
    TempDir data;
    engine::trace::Capture trace;

  private:
    static engine::EventDispatcher& dispatcher() { return director().getEventDispatcher(); }
    static engine::Vec2 view(float x, float y) { return director().convertToUI({x, y}); }
};

}  // namespace testing_support
