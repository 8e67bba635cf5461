#pragma once
// Pop-ups on a plain test layer, against the demo web service on loopback (real HTTPS, real
// files in the test's writable directory), on the simulated clock.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/FileUtils.h"
#include "support/GameFixture.h"
#include "support/HttpsTestServer.h"

namespace popup_tests {

class PopupTest : public testing_support::GameTest {
  protected:
    static void SetUpTestSuite() {
        serverDir = new testing_support::TempDir();
        server = new testing_support::HttpsTestServer();
        ASSERT_TRUE(server->start(serverDir->path(), "tools/demo_web_service.py",
                                  {"--store-host", "store.quenvoy.example"}))
            << "the demo web service did not start";
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
        delete serverDir;
        serverDir = nullptr;
    }

    void SetUp() override {
        GameTest::SetUp();
        // The game configuration, pointed at the demo service.
        std::ifstream in(std::string(POPCORN_SOURCE_DIR) + "/config/game.conf");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        text += "\nwebServiceHost = 127.0.0.1:" + std::to_string(server->port()) + "\n";
        text += "webServiceCaFile = " + server->caFile() + "\n";
        engine::GameConfig::getInstance().loadText(text);
        connected = true;
        deviceOrientation = 2;  // what start-up sets on a portrait surface
        bannerAdLocation = 2;
        for (const char* name : {"banner.json", "moregames.json", "singlegame.json"}) {
            std::filesystem::remove(www() + name + std::string(".status"));
        }
        logs.clear();
        engine::setLogEcho(false);
        engine::setLogSink([this](engine::LogLevel, std::string_view, std::string_view message) {
            std::lock_guard<std::mutex> lock(logMutex);
            logs.emplace_back(message);
        });
        scene = engine::Scene::create();
        host = engine::Layer::create();
        scene->addChild(host);
        director().runWithScene(scene);
        frames(1);
    }

    void TearDown() override {
        kept.clear();
        // Requests still in flight must not reach the next test.
        engine::HttpClient::getInstance().shutdown();
        engine::drainMainThreadTasks();
        engine::setLogSink(nullptr);
        engine::setLogEcho(true);
        GameTest::TearDown();
    }

    static std::string www() { return serverDir->path() + "/www/"; }
    static std::string base() { return "https://127.0.0.1:" + std::to_string(server->port()); }
    // A picture the demo service draws: `w` x `h` pixels.
    static std::string picture(int w, int h, const char* tag = "a") {
        return base() + "/images/demo-" + tag + "-" + std::to_string(w) + "x" + std::to_string(h) +
               "-3366cc.png";
    }
    static void serve(const std::string& name, const std::string& body) {
        std::ofstream(www() + name, std::ios::binary) << body;
    }
    static void serveStatus(const std::string& name, int code) {
        std::ofstream(www() + name + ".status") << code;
    }

    // Steps frames (with short real waits, for the network) until `done`, at most 10 s of
    // real time. Simulated time advances one frame per step.
    bool frameUntil(const std::function<bool()>& done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            frames(1);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    int httpCompletions() const { return int(events("http.complete").size()); }
    int httpRequests() const { return int(events("http.request").size()); }
    // Waits until `n` more completions than now have been delivered.
    bool awaitCompletions(int n) {
        int target = httpCompletions() + n;
        return frameUntil([&] { return httpCompletions() >= target; });
    }

    bool logged(const std::string& line) {
        std::lock_guard<std::mutex> lock(logMutex);
        for (const std::string& l : logs)
            if (l == line) return true;
        return false;
    }
    bool fileExists(const std::string& name) const {
        return std::filesystem::exists(data.path() + "/" + name);
    }
    // Keeps a pop-up alive for the rest of the test, so that it can still be asked whether
    // it is in the scene after it removed itself.
    template <class T>
    T* keep(T* node) {
        kept.emplace_back(node);
        return node;
    }
    // Only for nodes passed through keep() (or known to be alive).
    bool isInScene(engine::Node* node) const { return node && node->getParent(); }

    // A tap at a node's centre, in the world.
    void tapNode(engine::Node* node) {
        engine::Size size = node->getContentSize();
        engine::Vec2 world = node->convertToWorldSpace({size.width / 2, size.height / 2});
        tap(world.x, world.y);
    }

    static inline testing_support::TempDir* serverDir = nullptr;
    static inline testing_support::HttpsTestServer* server = nullptr;
    engine::Scene* scene = nullptr;
    engine::Layer* host = nullptr;
    std::mutex logMutex;
    std::vector<std::string> logs;
    std::vector<engine::RefPtr<engine::Node>> kept;
};

}  // namespace popup_tests
