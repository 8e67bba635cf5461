#pragma once
// The title screen run headless: helpers to open it, find its nodes by picture, read trace
// times, and a real HTTPS web service on loopback (web_service.py) for its requests.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Sprite.h"
#include "engine/net/HttpClient.h"
#include "game/app/ScreenManager.h"
#include "game/screens/Splash.h"
#include "support/GameFixture.h"
#include "support/HttpsTestServer.h"

namespace splash_test {

// The loopback web service; its files live under root()/files.
class WebService {
  public:
    bool start(const std::string& root) {
        root_ = root;
        return server_.start(root, "tests/splash/web_service.py");
    }
    void stop() { server_.stop(); }

    std::string host() const { return "127.0.0.1:" + std::to_string(server_.port()); }
    std::string url(const std::string& path) const { return "https://" + host() + path; }
    std::string caFile() const { return root_ + "/cert.pem"; }
    // Serves `body` at `path`.
    void put(const std::string& path, const std::string& body) const {
        std::string local = root_ + "/files" + path;
        std::string mkdir = local.substr(0, local.rfind('/'));
        std::filesystem::create_directories(mkdir);
        std::ofstream(local, std::ios::binary) << body;
    }
    // Holds the answer at `path` back until release().
    void hold(const std::string& path) const { put(path + ".hold", ""); }
    void release(const std::string& path) const {
        std::filesystem::remove(root_ + "/files" + path + ".hold");
    }
    // The paths asked for so far, in order.
    std::vector<std::string> requests() const {
        std::vector<std::string> out;
        std::ifstream log(root_ + "/requests.log");
        for (std::string line; std::getline(log, line);) out.push_back(line);
        return out;
    }
    int count(const std::string& path) const {
        int n = 0;
        for (const std::string& r : requests()) n += r == path;
        return n;
    }

  private:
    std::string root_;
    testing_support::HttpsTestServer server_;
};

inline constexpr const char* kSingleGamePath = "/webservice/api/singlegame/21";

class SplashTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::trace::setClock([] { return engine::Director::instance().getTotalTime(); });
        settings().setBool("isSound", true);  // as the first run leaves it
        // Until a test starts the web service, requests go to a closed loopback port.
        useWebServiceHost("127.0.0.1:1");
    }
    static void useWebServiceHost(const std::string& host) {
        std::ifstream conf(std::string(POPCORN_SOURCE_DIR) + "/config/game.conf");
        std::stringstream text;
        text << conf.rdbuf() << "\nwebServiceHost = " << host << "\n";
        engine::GameConfig::getInstance().loadText(text.str());
    }
    void TearDown() override {
        engine::HttpClient::getInstance().shutdown();
        engine::trace::setClock(nullptr);
        GameTest::TearDown();
    }

    // Starts the web service and points the game's configuration and HTTP client at it.
    void startWebService() {
        ASSERT_TRUE(web.start(webRoot.path())) << "the loopback web service did not start";
        useWebServiceHost(web.host());
        engine::HttpOptions options;
        options.caFile = web.caFile();
        options.totalTimeoutMs = 20000;
        engine::HttpClient::getInstance().setOptions(options);
    }

    // The web service keeps the poster and catalogue documents back, so the poster and the
    // catalogue preloader stay up waiting for them while a test looks at the title screen.
    void holdPosterAndCatalogue() {
        startWebService();
        web.hold("/webservice/api/banner/21");
        web.hold("/webservice/api/moregames/21");
    }

    // Opens the title screen as the game does and runs its first frame.
    void openSplash() {
        ScreenManager::onSplash();
        frames(1);
    }
    Splash* splash() const {
        engine::Scene* scene = director().getRunningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (std::string(child->getDescription()) == "Splash") return static_cast<Splash*>(child);
        return nullptr;
    }
    bool runningScreenIs(const char* name) const {
        engine::Scene* scene = director().getRunningScene();
        if (!scene) return false;
        for (engine::Node* child : scene->getChildren())
            if (std::string(child->getDescription()) == name) return true;
        return false;
    }

    // Depth-first search of the running scene.
    static engine::Node* findNode(engine::Node* root, const std::function<bool(engine::Node*)>& match) {
        if (!root) return nullptr;
        if (match(root)) return root;
        for (engine::Node* child : root->getChildren())
            if (engine::Node* hit = findNode(child, match)) return hit;
        return nullptr;
    }
    engine::Sprite* sprite(const std::string& file) const {
        return static_cast<engine::Sprite*>(findNode(director().getRunningScene(), [&](engine::Node* n) {
            auto* s = dynamic_cast<engine::Sprite*>(n);
            return s && s->getFileName() == file;
        }));
    }
    template <class T>
    T* nodeOf(const char* description) const {
        return static_cast<T*>(findNode(director().getRunningScene(), [&](engine::Node* n) {
            return std::string(n->getDescription()) == description;
        }));
    }
    int childrenOf(engine::Node* parent, const char* description) const {
        int n = 0;
        for (engine::Node* child : parent->getChildren())
            n += std::string(child->getDescription()) == description;
        return n;
    }

    // The local z of the title screen's first child of that class, or -1000.
    int zOf(const char* description) const {
        for (engine::Node* child : splash()->getChildren())
            if (std::string(child->getDescription()) == description) return child->getLocalZOrder();
        return -1000;
    }

    // Simulated times at which an effect started.
    std::vector<double> effectTimes(const std::string& file) const {
        std::vector<double> out;
        for (const std::string& line : events("effect.play"))
            if (line.find("\"file\":\"" + file + "\"") != std::string::npos) out.push_back(timeOf(line));
        return out;
    }
    static double timeOf(const std::string& line) {
        auto pos = line.find("\"t\":");
        return pos == std::string::npos ? -1 : std::stod(line.substr(pos + 4));
    }
    // Host calls of showMoreApps with exactly this link.
    int linksOpened(const std::string& link) const {
        int n = 0;
        for (const std::string& line : events("host.call"))
            if (line.find("\"method\":\"showMoreApps\"") != std::string::npos &&
                line.find("\"" + link + "\"") != std::string::npos)
                ++n;
        return n;
    }

    // Frames until the loading bar is full; returns how many were run.
    int runUntilBarFull() {
        int n = 0;
        while (nodeOf<engine::ProgressTimer>("ProgressTimer") &&
               nodeOf<engine::ProgressTimer>("ProgressTimer")->getPercentage() < 100 && n < 2000) {
            frames(1);
            ++n;
        }
        return n;
    }
    // From a fresh title screen to Play active (bar full, then 3.5 s and a frame).
    void runUntilReady() {
        runUntilBarFull();
        seconds(3.6);
    }

    // Frames, with real time passing for the HTTP workers, until `done` (false on time-out).
    bool pumpUntil(const std::function<bool()>& done, double realSeconds = 15) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    testing_support::TempDir webRoot;
    WebService web;
};

}  // namespace splash_test
