/*
 * Keeps one table row per screen, holding its name, factory, switch operation and fade, and runs
 * all screen changes from it. An `on...` operation hands its own address to `switchBy`, which
 * finds the row with that address and passes it to `run`; `run` builds the scene and gives it to
 * the director with the row's fade. `find` and `cookingScene` look rows up in the same table
 * without switching. Step rows also write the global `indexScene`.
 */
#include "game/app/ScreenManager.h"

#include "engine/core/Director.h"
#include "engine/core/UserError.h"
#include "engine/render/TextureCache.h"
#include "game/app/Globals.h"
#include "game/scenes/colour/Color_PopcornMaker1.h"
#include "game/scenes/colour/Color_PopcornMaker2.h"
#include "game/scenes/colour/Color_PopcornMaker3.h"
#include "game/scenes/cooking/PopcornMaker1.h"
#include "game/scenes/cooking/PopcornMaker2.h"
#include "game/scenes/cooking/PopcornMaker3.h"
#include "game/scenes/preparation/PopconPutTheOtherBowl.h"
#include "game/scenes/preparation/PopconePutBowl.h"
#include "game/scenes/serving/PopconAddTheBox.h"
#include "game/scenes/serving/Popcorn_Decoration.h"
#include "game/screens/LastScreen.h"
#include "game/screens/LevelSelect.h"
#include "game/screens/PopcornMaker_Selection.h"
#include "game/screens/Splash.h"

namespace {
constexpr float kMenuFade = 0.5f;
constexpr float kStepFade = 1.0f;

// Gives every screen's `createScene` the same plain function type, so the table can store it; a
// screen is built only when its row's `create` is called.
template <class Screen>
engine::Scene* make() {
    return Screen::createScene();
}

using Fade = SceneEntry::Fade;
using SM = ScreenManager;

// clang-format off
const SceneEntry kScenes[] = {
    {"Splash", &make<Splash>, &SM::onSplash, Fade::AtOnce},
    {"LevelSelect", &make<LevelSelect>, &SM::onLevelSelect, Fade::Menu},
    {"PopcornMaker_Selection", &make<PopcornMaker_Selection>, &SM::onPopcornMaker_Selection, Fade::Step},
    {"PopcornMaker1", &make<PopcornMaker1>, &SM::onPopcornMaker1, Fade::Step, 1, false},
    {"PopcornMaker2", &make<PopcornMaker2>, &SM::onPopcornMaker2, Fade::Step, 2, false},
    {"PopcornMaker3", &make<PopcornMaker3>, &SM::onPopcornMaker3, Fade::Step, 3, false},
    {"Color_PopcornMaker2", &make<Color_PopcornMaker2>, &SM::onColor_PopcornMaker2, Fade::Step, 2, true},
    {"PopconePutBowl", &make<PopconePutBowl>, &SM::onPopconePutBowl, Fade::Step},
    {"PopconPutTheOtherBowl", &make<PopconPutTheOtherBowl>, &SM::onPopconPutTheOtherBowl, Fade::Step},
    {"Color_PopcornMaker1", &make<Color_PopcornMaker1>, &SM::onColor_PopcornMaker1, Fade::Step, 1, true},
    {"Color_PopcornMaker3", &make<Color_PopcornMaker3>, &SM::onColor_PopcornMaker3, Fade::Step, 3, true},
    {"LastScreen", &make<LastScreen>, &SM::onLastScreen, Fade::Menu},
    {"PopconAddTheBox", &make<PopconAddTheBox>, &SM::onPopconAddTheBox, Fade::Step},
    {"Popcorn_Decoration", &make<Popcorn_Decoration>, &SM::onPopcorn_Decoration, Fade::Step},
};
// clang-format on

void purgeUnusedTextures() {
    engine::TextureCache::instance().removeUnusedTextures();
}

void run(const SceneEntry& entry) {
    engine::Director& director = engine::Director::instance();
    switch (entry.fade) {
        // The scene is built before `goToScene` purges, so pictures it already holds count as
        // used. This path also works when no scene is running yet.
        case Fade::AtOnce:
            ScreenManager::goToScene(entry.create());
            return;
        // Neither purges textures nor touches `indexScene`, unlike a step.
        case Fade::Menu:
            director.replaceScene(entry.create(), kMenuFade);
            return;
        case Fade::Step:
            // A step of the game: leaves the title screen for good, drops old pictures.
            indexScene = 1;
            // Runs before `create()`, while the outgoing scene is still running: pictures that
            // scene holds stay in the cache, and only those nobody uses go.
            purgeUnusedTextures();
            director.replaceScene(entry.create(), kStepFade);
            return;
    }
}

// The switch operation `open` runs its own row.
void switchBy(void (*open)()) {
    // Matching is by function address, so a new operation needs its own row; without one the check
    // below reports it and the screen does not change.
    for (const SceneEntry& entry : kScenes)
        if (entry.open == open) return run(entry);
    ENGINE_CHECK_USE(false, "a switch operation has no row in the scene table");
}
}  // namespace

std::span<const SceneEntry> ScreenManager::scenes() {
    return kScenes;
}

// Exact, case-sensitive match; null when no row has the name. The pointer refers to the static
// table, so it stays valid and is not to be deleted.
const SceneEntry* ScreenManager::find(std::string_view name) {
    for (const SceneEntry& entry : kScenes)
        if (name == entry.name) return &entry;
    return nullptr;
}

// `cookingScene(2, true)` gives the Color_PopcornMaker2 row and `cookingScene(4, false)` gives
// null. Maker 0 marks a row without a maker, so asking for 0 also gives null instead of the first
// such row.
const SceneEntry* ScreenManager::cookingScene(int maker, bool coloured) {
    for (const SceneEntry& entry : kScenes)
        if (entry.maker != 0 && entry.maker == maker && entry.coloured == coloured) return &entry;
    return nullptr;
}

void ScreenManager::goToScene(engine::Scene* scene) {
    purgeUnusedTextures();
    engine::Director& director = engine::Director::instance();
    // `replaceScene` needs a scene to replace; the first scene of the run has to go through
    // `runWithScene`.
    if (director.getRunningScene())
        director.replaceScene(scene);
    else
        director.runWithScene(scene);
}

void ScreenManager::onSplash() {
    switchBy(&onSplash);
}
void ScreenManager::onLevelSelect() {
    switchBy(&onLevelSelect);
}
// A Menu row like LevelSelect: half a second of fade, and `indexScene` keeps its value.
void ScreenManager::onLastScreen() {
    switchBy(&onLastScreen);
}
void ScreenManager::onPopcornMaker_Selection() {
    switchBy(&onPopcornMaker_Selection);
}
void ScreenManager::onPopcornMaker1() {
    switchBy(&onPopcornMaker1);
}
void ScreenManager::onPopcornMaker2() {
    switchBy(&onPopcornMaker2);
}
void ScreenManager::onPopcornMaker3() {
    switchBy(&onPopcornMaker3);
}
void ScreenManager::onColor_PopcornMaker1() {
    switchBy(&onColor_PopcornMaker1);
}
void ScreenManager::onColor_PopcornMaker2() {
    switchBy(&onColor_PopcornMaker2);
}
void ScreenManager::onColor_PopcornMaker3() {
    switchBy(&onColor_PopcornMaker3);
}
// A Step row that gives no maker number, so `cookingScene` never returns it; the same goes for the
// three operations below.
void ScreenManager::onPopconAddTheBox() {
    switchBy(&onPopconAddTheBox);
}
void ScreenManager::onPopcorn_Decoration() {
    switchBy(&onPopcorn_Decoration);
}
void ScreenManager::onPopconePutBowl() {
    switchBy(&onPopconePutBowl);
}
void ScreenManager::onPopconPutTheOtherBowl() {
    switchBy(&onPopconPutTheOtherBowl);
}
