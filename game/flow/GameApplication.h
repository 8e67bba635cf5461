#pragma once
// The game's application object: its surface request, launch sequence and the audio rules
// for leaving and re-entering the foreground.
#include <jni.h>

#include "engine/core/Application.h"

class GameApplication : private engine::Application {
  public:
    GameApplication();
    ~GameApplication() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

namespace game {
// The init entry point: logs one line and makes the one GameApplication (a second call
// replaces and deletes the first).
void initEntryPoint(JNIEnv* env);
// The application made by the init entry point, or null.
GameApplication* application();
// Deletes it (process exit).
void destroyApplication();
}  // namespace game
