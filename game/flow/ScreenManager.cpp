#include "game/app/ScreenManager.h"

#include "engine/core/Director.h"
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

void purgeUnusedTextures() {
    engine::TextureCache::instance().removeUnusedTextures();
}

// A step of the game: leaves the title screen for good, drops old pictures, then fades.
template <class Screen>
void stepSwitch() {
    indexScene = 1;
    purgeUnusedTextures();
    engine::Director::instance().replaceScene(Screen::createScene(), kStepFade);
}
}  // namespace

void ScreenManager::goToScene(engine::Scene* scene) {
    purgeUnusedTextures();
    engine::Director& director = engine::Director::instance();
    if (director.getRunningScene())
        director.replaceScene(scene);
    else
        director.runWithScene(scene);
}

void ScreenManager::onSplash() {
    goToScene(Splash::createScene());
}

void ScreenManager::onLevelSelect() {
    engine::Director::instance().replaceScene(LevelSelect::createScene(), kMenuFade);
}

void ScreenManager::onLastScreen() {
    engine::Director::instance().replaceScene(LastScreen::createScene(), kMenuFade);
}

void ScreenManager::onPopcornMaker_Selection() {
    stepSwitch<PopcornMaker_Selection>();
}

void ScreenManager::onPopcornMaker1() {
    stepSwitch<PopcornMaker1>();
}

void ScreenManager::onPopcornMaker2() {
    stepSwitch<PopcornMaker2>();
}

void ScreenManager::onPopcornMaker3() {
    stepSwitch<PopcornMaker3>();
}

void ScreenManager::onColor_PopcornMaker1() {
    stepSwitch<Color_PopcornMaker1>();
}

void ScreenManager::onColor_PopcornMaker2() {
    stepSwitch<Color_PopcornMaker2>();
}

void ScreenManager::onColor_PopcornMaker3() {
    stepSwitch<Color_PopcornMaker3>();
}

void ScreenManager::onPopconAddTheBox() {
    stepSwitch<PopconAddTheBox>();
}

void ScreenManager::onPopcorn_Decoration() {
    stepSwitch<Popcorn_Decoration>();
}

void ScreenManager::onPopconePutBowl() {
    stepSwitch<PopconePutBowl>();
}

void ScreenManager::onPopconPutTheOtherBowl() {
    stepSwitch<PopconPutTheOtherBowl>();
}
