#pragma once
// The only way the game changes the running scene. Step switches set indexScene = 1 and
// purge unused textures before building their target; the menu switches fade for 0.5 s.
//
// Declared here, in the bottom layer, so that screens, scenes and pop-ups can switch without
// including what they switch to; defined by the scene switching (game/flow), which builds
// every screen.
#include <span>
#include <string_view>

namespace engine {
class Scene;
}

// One row of the scene table (game/flow/ScreenManager.cpp). The switches, the runner's
// --start list, the route player and the maker choice all read it, so a screen is added
// there alone.
struct SceneEntry {
    enum class Fade {
        AtOnce,  // unused textures purged, then the scene at once (or as the first scene)
        Menu,    // a 0.5 s fade
        Step,    // a step of the game: indexScene = 1, unused textures purged, a 1.0 s fade
    };
    const char* name;            // the class name, as the scene describes itself
    engine::Scene* (*create)();  // a new engine scene holding the screen
    void (*open)();              // its switch operation (ScreenManager::on<name>)
    Fade fade;
    int maker = 0;          // the maker (1 to 3) a cooking scene cooks on; 0 for the others
    bool coloured = false;  // a cooking scene of the coloured route
};

class ScreenManager {
  public:
    ScreenManager() = delete;

    // Every screen, in the table's order.
    static std::span<const SceneEntry> scenes();
    // The row of the class `name` (null when there is none).
    static const SceneEntry* find(std::string_view name);
    // The cooking scene on `maker` (1 to 3) for the plain or the coloured route (null when
    // there is none).
    static const SceneEntry* cookingScene(int maker, bool coloured);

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
