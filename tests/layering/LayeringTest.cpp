// Which part of the source tree may include which: the engine's folders form layers, each
// including only lower ones; the engine includes nothing of the game or the programs; the
// game's folders form layers the same way (shared state, frame, pop-ups, screens and
// scenes, scene switching) and include nothing of the programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = POPCORN_SOURCE_DIR;

// The engine's layers, lowest first. A new folder gets its place here.
const std::map<std::string, int> kEngineLayers = {
    {"core", 0}, {"platform", 1}, {"storage", 2}, {"net", 3},
    {"host", 3}, {"audio", 3},    {"render", 4},  {"ui", 5},
};

// The game's layers, lowest first: the shared state and host calls, the frame every screen
// is built on, the pop-ups the screens open, the screens and play scenes, and the scene
// switching that knows them all. Folders of one layer do not include each other.
const std::map<std::string, int> kGameLayers = {
    {"app", 0}, {"frame", 1}, {"popups", 2}, {"screens", 3}, {"scenes", 3}, {"flow", 4},
};

struct Include {
    fs::path file;  // relative to the source tree
    int line;
    std::string target;  // the quoted path
};

std::vector<Include> includesUnder(const std::string& top) {
    std::vector<Include> out;
    static const std::regex kInclude("^\\s*#\\s*include\\s*\"([^\"]+)\"");
    for (const auto& entry : fs::recursive_directory_iterator(kSource / top)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp" && ext != ".cc" && ext != ".def") continue;
        std::ifstream in(entry.path());
        std::string text;
        int n = 0;
        while (std::getline(in, text)) {
            ++n;
            std::smatch m;
            if (std::regex_search(text, m, kInclude))
                out.push_back({fs::relative(entry.path(), kSource), n, m[1].str()});
        }
    }
    return out;
}

// The first two parts of a path ("engine/render/Texture.h" -> {"engine", "render"}).
std::pair<std::string, std::string> topTwo(const fs::path& p) {
    auto it = p.begin();
    std::string a = it != p.end() ? (it++)->string() : "";
    std::string b = it != p.end() ? it->string() : "";
    return {a, b};
}

std::string where(const Include& inc) {
    return inc.file.string() + ":" + std::to_string(inc.line) + " includes \"" + inc.target + "\"";
}

}  // namespace

TEST(Layering, EngineFoldersIncludeOnlyLowerOnesAndNothingAbove) {
    const auto includes = includesUnder("engine");
    ASSERT_FALSE(includes.empty());
    for (const Include& inc : includes) {
        auto [top, from] = topTwo(inc.file);
        ASSERT_TRUE(kEngineLayers.count(from)) << "engine/" << from << " has no layer in this test";
        auto [targetTop, to] = topTwo(fs::path(inc.target));
        if (targetTop == "game" || targetTop == "apps") {
            ADD_FAILURE() << where(inc) << ": the engine includes nothing of the game or the programs";
            continue;
        }
        if (targetTop != "engine" || to == from) continue;
        auto layer = kEngineLayers.find(to);
        if (layer == kEngineLayers.end()) {
            ADD_FAILURE() << where(inc) << ": engine/" << to << " has no layer in this test";
            continue;
        }
        EXPECT_LT(layer->second, kEngineLayers.at(from))
            << where(inc) << ": engine/" << from << " may include only lower folders";
    }
}

TEST(Layering, GameFoldersIncludeOnlyLowerOnesAndNoProgram) {
    const auto includes = includesUnder("game");
    ASSERT_FALSE(includes.empty());
    for (const Include& inc : includes) {
        auto [top, from] = topTwo(inc.file);
        ASSERT_TRUE(kGameLayers.count(from)) << "game/" << from << " has no layer in this test";
        auto [targetTop, to] = topTwo(fs::path(inc.target));
        if (targetTop == "apps") {
            ADD_FAILURE() << where(inc) << ": the game includes nothing of the programs";
            continue;
        }
        if (targetTop != "game" || to == from) continue;
        auto layer = kGameLayers.find(to);
        if (layer == kGameLayers.end()) {
            ADD_FAILURE() << where(inc) << ": game/" << to << " has no layer in this test";
            continue;
        }
        EXPECT_LT(layer->second, kGameLayers.at(from))
            << where(inc) << ": game/" << from << " may include only lower folders";
    }
}

TEST(Layering, TheGameIncludesNoProgramAndTheSceneFrameNothingBuiltOnIt) {
    const auto includes = includesUnder("game");
    ASSERT_FALSE(includes.empty());
    for (const Include& inc : includes) {
        const std::string target = inc.target;
        EXPECT_NE(target.rfind("apps/", 0), 0u) << where(inc);
        if (inc.file.filename().string().rfind("SceneFrame.", 0) != 0) continue;
        for (const char* above : {"game/popups/", "game/screens/"})
            EXPECT_NE(target.rfind(above, 0), 0u) << where(inc) << ": the frame depends on nothing above it";
        if (target.rfind("game/scenes/", 0) == 0) {
            EXPECT_EQ(fs::path(target).filename().string().rfind("SceneFrame.", 0), 0u)
                << where(inc) << ": the frame depends on nothing above it";
        }
    }
}
