/*
 * Walks the scene table row by row and compares it with names typed by hand, then asks for the
 * cooking scene of each maker and colour pair. The walk also builds every scene, so a row whose
 * factory makes the wrong screen fails here too.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Director.h"
#include "game/app/ScreenManager.h"
#include "support/GameFixture.h"

using testing_support::GameTest;

// The screens of the game and the maker rule, typed once here; the scene table is the other
// witness.
TEST_F(GameTest, TheSceneTableHoldsEveryScreenOnceAndTheMakerRule) {
    const std::set<std::string> screens = {"Splash",
                                           "LevelSelect",
                                           "PopcornMaker_Selection",
                                           "LastScreen",
                                           "PopcornMaker1",
                                           "PopcornMaker2",
                                           "PopcornMaker3",
                                           "Color_PopcornMaker1",
                                           "Color_PopcornMaker2",
                                           "Color_PopcornMaker3",
                                           "PopconePutBowl",
                                           "PopconPutTheOtherBowl",
                                           "PopconAddTheBox",
                                           "Popcorn_Decoration"};
    std::set<std::string> named;
    for (const SceneEntry& entry : ScreenManager::scenes()) {
        SCOPED_TRACE(entry.name);
        // A repeated name makes insert report false; the set comparison after the loop could not
        // show it, since a set drops duplicates.
        EXPECT_TRUE(named.insert(entry.name).second) << "twice in the table";
        // Addresses are compared, so find must hand back the table's own row and not a copy.
        EXPECT_EQ(ScreenManager::find(entry.name), &entry);
        // The factory builds the screen that describes itself with the row's name.
        engine::Scene* scene = entry.create();
        ASSERT_NE(scene, nullptr);
        // The name is read from the first child, and front() on an empty list is undefined, hence
        // the assertion first.
        ASSERT_FALSE(scene->getChildren().empty());
        EXPECT_STREQ(scene->getChildren().front()->getDescription(), entry.name);
    }
    EXPECT_EQ(named, screens);
    EXPECT_EQ(ScreenManager::find("NoSuchScreen"), nullptr);

    struct Maker {
        int maker;
        bool coloured;
        const char* scene;
    } rule[] = {{1, false, "PopcornMaker1"},      {2, false, "PopcornMaker2"},
                {3, false, "PopcornMaker3"},      {1, true, "Color_PopcornMaker1"},
                {2, true, "Color_PopcornMaker2"}, {3, true, "Color_PopcornMaker3"}};
    for (const Maker& m : rule) {
        const SceneEntry* entry = ScreenManager::cookingScene(m.maker, m.coloured);
        ASSERT_NE(entry, nullptr) << m.scene;
        EXPECT_STREQ(entry->name, m.scene);
    }
    // 0 and 4 lie just outside the makers 1 to 3, once for each colour setting.
    EXPECT_EQ(ScreenManager::cookingScene(0, false), nullptr);
    EXPECT_EQ(ScreenManager::cookingScene(4, true), nullptr);
}
