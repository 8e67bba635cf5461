#pragma once
// The only way the game changes the running scene. Step switches set indexScene = 1 and
// purge unused textures before building their target; the menu switches fade for 0.5 s.
//
// Declared here, in the bottom layer, so that screens, scenes and pop-ups can switch without
// including what they switch to; defined by the scene switching (game/flow), which builds
// every screen.
namespace engine {
class Scene;
}

class ScreenManager {
  public:
    ScreenManager() = delete;

    static void onSplash();
    static void onLevelSelect();
    static void onLastScreen();
    static void onPopcornMaker_Selection();
    static void onPopcornMaker1();
    static void onPopcornMaker2();
    static void onPopcornMaker3();
    static void onColor_PopcornMaker1();
    static void onColor_PopcornMaker2();
    static void onColor_PopcornMaker3();
    static void onPopconAddTheBox();
    static void onPopcorn_Decoration();
    static void onPopconePutBowl();
    static void onPopconPutTheOtherBowl();
    // Purges unused textures, then runs `scene` at once (or as the first scene).
    static void goToScene(engine::Scene* scene);
};
