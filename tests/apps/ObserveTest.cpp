// What the programs observe in-process: `--set` on the globals, the "global" and "scene"
// trace events, and the scene dump's JSON.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "apps/common/GlobalsTable.h"
#include "apps/common/SceneDump.h"
#include "apps/common/Session.h"
#include "engine/core/Actions.h"
#include "engine/core/Sprite.h"
#include "engine/render/Texture.h"
#include "game/app/Globals.h"
#include "game/screens/LevelSelect.h"
#include "support/GameFixture.h"

// Checks the observation helpers in-process: writing globals by name, turning changed globals and
// entered scenes into trace events, and dumping the scene as JSON. The watch tests work by
// polling: they change game state, call poll, then read what reached the trace or the callback, so
// nothing is expected until a poll follows the change. The fixture adds nothing to its base and
// only gives these tests a suite name of their own. The last test needs no game and feeds argument
// lists straight to the shared option parser.
class Observe : public testing_support::GameTest {};

TEST_F(Observe, SetTakesIntAndBoolGlobalsAndRefusesEverythingElse) {
    struct Good {
        const char* name;
        const char* value;
    } good[] = {{"WhichPopcorn", "2"}, {"RingIndex", "-20"}, {"isAdActive", "false"}, {"isAvail", "1"}};
    std::string error;
    for (const Good& g : good)
        EXPECT_TRUE(apps::setGlobal(g.name, g.value, error)) << g.name << ": " << error;
    EXPECT_EQ(WhichPopcorn, 2);
    EXPECT_EQ(RingIndex, -20);
    EXPECT_FALSE(isAdActive);
    EXPECT_TRUE(isAvail);

    struct Bad {
        const char* name;
        const char* value;
        const char* message;
    } bad[] = {
        {"WhichPopcorn", "two", "is an int"}, {"WhichPopcorn", "", "is an int"},
        {"WhichPopcorn", "2.5", "is an int"}, {"WhichPopcorn", "99999999999", "is an int"},
        {"isAvail", "yes", "is a bool"},      {"loading_Rate", "1", "neither an int nor a bool"},
        {"webPosterURL", "x", "neither"},     {"noSuchGlobal", "1", "no global named"},
    };
    // Each pair goes through the check and then the setter, and both must refuse it. 99999999999
    // is beyond a 32-bit int (at most 2147483647), so overflow is refused rather than wrapped, and
    // "2.5" shows that a leading number is not enough. loading_Rate exists but holds a float, so
    // its message differs from that of an unknown name.
    for (const Bad& b : bad) {
        EXPECT_FALSE(apps::checkGlobalValue(b.name, b.value, error)) << b.name << "=" << b.value;
        EXPECT_NE(error.find(b.message), std::string::npos) << error;
        EXPECT_FALSE(apps::setGlobal(b.name, b.value, error));
    }
    EXPECT_EQ(WhichPopcorn, 2);  // a refused value changes nothing

    std::string checked;
    EXPECT_TRUE(apps::checkGlobalValue("MachineNo", "3", checked));
    EXPECT_EQ(MachineNo, 1);  // checking sets nothing
}

TEST_F(Observe, TheWatchReportsEachChangeOnceAtThePollAfterIt) {
    apps::GlobalsWatch watch;
    // The first poll yields no event: it takes the current values as the baseline for later polls.
    watch.poll();
    EXPECT_TRUE(trace.ofType("global").empty());

    RingIndex = 20;
    isAvail = true;
    webStrName[7] = "Pebble Harp";
    GenerateSprite = {"pink_pop1.png", "green_pop3.png"};
    Random_No1[51] = 4;
    loading_Rate = 0.5f;
    engine::Texture* texture = engine::Texture::createSolid(2, 2, {1, 2, 3, 255});
    game::holdTexture(webTexture[3], texture);
    watch.poll();
    std::vector<std::string> lines = trace.ofType("global");
    // Events of one poll come in a fixed order of globals, not in the order of assignment:
    // loading_Rate is set sixth above but expected third. A texture slot is reported only as held
    // (true) or empty (false).
    std::vector<std::string> want = {
        R"("name":"RingIndex","value":20)",
        R"("name":"isAvail","value":true)",
        R"("name":"loading_Rate","value":0.5)",
        R"("name":"webStrName[7]","value":"Pebble Harp")",
        R"("name":"webTexture[3]","value":true)",
        R"("name":"GenerateSprite","value":["pink_pop1.png","green_pop3.png"])",
        R"("name":"Random_No1[51]","value":4)",
    };
    // Must stop the test on a mismatch, because the loop below indexes lines by the positions in
    // want.
    ASSERT_EQ(lines.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NE(lines[i].find(want[i]), std::string::npos) << lines[i] << " lacks " << want[i];

    // Nothing new: no events. A change and its undoing between two polls: no event either.
    trace.clear();
    watch.poll();
    RingIndex = 0;
    RingIndex = 20;
    watch.poll();
    EXPECT_TRUE(trace.ofType("global").empty());
    game::holdTexture(webTexture[3], nullptr);
    RingIndex = 0;
    watch.poll();
    lines = trace.ofType("global");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(R"("name":"RingIndex","value":0)"), std::string::npos);
    EXPECT_NE(lines[1].find(R"("name":"webTexture[3]","value":false)"), std::string::npos);
}

TEST_F(Observe, TheSceneDumpGivesEveryNodeInWorldSpace) {
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = LevelSelect::create();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
    auto* parent = engine::Sprite::create("splash_bg.png");
    // With the anchor at the corner the parent's size stays out of the sums, so a child's world
    // position is simply 200 or 100 plus twice its own offset.
    parent->setAnchorPoint({0, 0});
    parent->setPosition(100, 200);
    parent->setScale(2);
    layer->addChild(parent, 7, 33);
    auto* child = engine::Sprite::create("play_2.png");
    child->setPosition(10, 5);
    child->setRotation(30);
    child->setOpacity(128);
    child->setVisible(false);
    child->setName("rocker");
    // No frame is stepped before the dump, so this action counts in "actions" while the rotation
    // still reads 30.
    child->runAction(engine::RotateBy::create(1, 90));
    parent->addChild(child, -2);
    director().runWithScene(scene);

    std::string json = apps::dumpSceneJson(2.5);
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    ASSERT_FALSE(doc.HasParseError()) << json;
    EXPECT_DOUBLE_EQ(doc["t"].GetDouble(), 2.5);
    EXPECT_EQ(doc["width"].GetDouble(), 768);
    const rapidjson::Value& root = doc["scene"];
    EXPECT_STREQ(root["class"].GetString(), "Scene");
    const rapidjson::Value& screen = root["children"][0];
    EXPECT_STREQ(screen["class"].GetString(), "LevelSelect");
    // The test's sprite is the screen's last child of z 7.
    const rapidjson::Value* found = nullptr;
    // The level screen may have children of its own, so the sprite is found by its tag 33. The
    // pointer refers into doc and is valid only while doc lives unchanged.
    for (const auto& n : screen["children"].GetArray())
        if (n["tag"].GetInt() == 33) found = &n;
    ASSERT_NE(found, nullptr) << json;
    const rapidjson::Value& p = *found;
    EXPECT_STREQ(p["class"].GetString(), "Sprite");
    EXPECT_STREQ(p["picture"].GetString(), "splash_bg.png");
    EXPECT_EQ(p["z"].GetInt(), 7);
    EXPECT_DOUBLE_EQ(p["x"].GetDouble(), 100);
    EXPECT_DOUBLE_EQ(p["scaleX"].GetDouble(), 2);
    const rapidjson::Value& c = p["children"][0];
    EXPECT_STREQ(c["picture"].GetString(), "play_2.png");
    EXPECT_STREQ(c["name"].GetString(), "rocker");
    // The child was added without a tag, which the dump shows as -1.
    EXPECT_EQ(c["tag"].GetInt(), -1);
    EXPECT_EQ(c["z"].GetInt(), -2);
    EXPECT_NEAR(c["x"].GetDouble(), 120, 1e-3);  // 100 + 2 * 10
    EXPECT_NEAR(c["y"].GetDouble(), 210, 1e-3);  // 200 + 2 * 5
    EXPECT_DOUBLE_EQ(c["rotation"].GetDouble(), 30);
    EXPECT_EQ(c["opacity"].GetInt(), 128);
    EXPECT_FALSE(c["visible"].GetBool());
    EXPECT_EQ(c["actions"].GetInt(), 1);
}

TEST_F(Observe, TheWatchNamesEachSceneByItsScreenLayer) {
    apps::GameWatch watch;
    std::vector<std::string> heard;
    watch.onSceneEntered = [&](const std::string& cls) { heard.push_back(cls); };
    watch.poll();
    EXPECT_TRUE(heard.empty());  // no scene yet

    director().runWithScene(LevelSelect::createScene());
    watch.poll();
    // The second poll sees the same scene and must not report it again.
    watch.poll();
    director().replaceScene(engine::Scene::create());
    // The replacement takes effect when a frame runs, so polling before this would still see the
    // old scene.
    frames(1);
    watch.poll();
    // The first scene is named after its LevelSelect layer; the second has no layer and falls back
    // to its own class.
    EXPECT_EQ(heard, (std::vector<std::string>{"LevelSelect", "Scene"}));
    EXPECT_EQ(watch.entered(), heard);
    EXPECT_EQ(trace.ofType("scene").size(), 2u);
}

// The expected result is 1 for an option that was accepted, 0 for one that is not shared, and -1
// for a refusal with its reason in error.
TEST(SessionOptions, SharedOptionsAreCheckedAsTheyAreRead) {
    struct Case {
        std::vector<std::string> args;
        int result;
        const char* message;
    } cases[] = {
        {{"--size", "640x480"}, 1, ""},
        {{"--size", "640"}, -1, "WxH"},
        {{"--size", "0x480"}, -1, "WxH"},
        {{"--size", "640x480x3"}, -1, "WxH"},
        {{"--size"}, -1, "needs a value"},
        {{"--host", "connected"}, 1, ""},
        {{"--host", "online"}, -1, "connected or offline"},
        {{"--start", "LevelSelect"}, 1, ""},
        {{"--start", "Nowhere"}, -1, "no screen 'Nowhere'"},
        {{"--set", "WhichPopcorn=2"}, 1, ""},
        {{"--set", "WhichPopcorn"}, -1, "NAME=VALUE"},
        {{"--set", "isAvail=maybe"}, -1, "is a bool"},
        {{"--data", "/tmp/x"}, 1, ""},
        {{"--seconds", "3"}, 0, ""},  // not a shared option
    };
    for (const Case& c : cases) {
        std::vector<std::string> all{"prog"};
        all.insert(all.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        // The pointers refer into the strings of all, so all must not change after this loop.
        for (std::string& a : all) argv.push_back(a.data());
        apps::SessionOptions options;
        std::string error;
        int i = 1;
        EXPECT_EQ(apps::parseSharedOption(int(argv.size()), argv.data(), i, options, error), c.result)
            << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
        // An empty message is found in any string, so this check constrains only the refused
        // cases.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // A trailing slash makes no difference: both forms lead to the config folder beside assets.
    EXPECT_EQ(apps::configFileNextTo("/b/assets"), "/b/config/game.conf");
    EXPECT_EQ(apps::configFileNextTo("/b/assets/"), "/b/config/game.conf");
}
