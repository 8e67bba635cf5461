/*
 * Starts the game in its process and reacts when the app leaves or regains the foreground.
 * popcornGameInit leads to initEntryPoint, which looks up the host classes and creates the single
 * application object kept here. Launching then prepares the view, the stored settings and the
 * shared globals before it opens the splash screen. Going to the background stops the frame loop,
 * pauses audio and writes the settings out; coming back restarts the loop and the music.
 */
#include "game/flow/GameApplication.h"

#include <cstdio>
#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/host/JniHostBridge.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/AdmobHelper.h"
#include "game/app/Globals.h"
#include "game/app/ScreenManager.h"

namespace {
// Sole owner of the application: null until initEntryPoint and again after destroyApplication.
std::unique_ptr<GameApplication> g_application;

// Runs when "isFirstTime" reads false and sets it to true, so true means that the defaults are
// already in place. While it stays true, later launches keep the stored coins, hints and levels.
// Setting it back to false would bring all of these back to their defaults at the next launch.
void writeFirstRunDefaults(engine::SettingsStore& settings) {
    char key[32];
    settings.setInt("getPosterTurnIndex", 1);
    settings.setBool("isSound", true);
    settings.setBool("isFirstTime", true);
    settings.setInt("WhichLevel", 1);
    settings.setInt("TotalGameCoin", 0);
    settings.setInt("HintCount", 0);
    for (int i = 1; i <= 200; ++i) {
        std::snprintf(key, sizeof key, "isLevel_Next%d", i);
        settings.setBool(key, false);
    }
    settings.setBool("V4VC_VideoAdd", false);
    settings.setBool("FirstHint", false);
}
}  // namespace

GameApplication::GameApplication() = default;

GameApplication::~GameApplication() {
    engine::AudioEngine::getInstance().end();
}

// Has to run before the launch code creates a view, since these sizes apply to the context made
// with it.
void GameApplication::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::GLView::setGLContextAttrs(attrs);
}

bool GameApplication::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    // A view that the platform has already set is kept; one is created only when there is none.
    if (!director.getOpenGLView()) {
        if (engine::GLView* view = engine::GLView::create("My Game")) director.setOpenGLView(view);
    }
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);

    engine::Size size = director.getVisibleSize();
    // The height test avoids a division by zero. 1920x1080 gives about 1.78 and so orientation 1;
    // a square gives exactly 1 and counts as portrait, as does a zero height.
    if (size.height > 0 && size.width / size.height > 1) {
        deviceOrientation = 1;
        ENGINE_LOG("Landscape");
    } else {
        deviceOrientation = 2;
        ENGINE_LOG("Portrait");
    }

    engine::SettingsStore& settings = engine::SettingsStore::getInstance();
    if (!settings.getBool("isFirstTime")) writeFirstRunDefaults(settings);
    char key[32];
    // Every launch clears the video flags for indexes 0 to 100, so a reward flag among them lasts
    // for one process run at most. "V4VC_VideoAdd" is not reset here, only with the first-run
    // defaults.
    for (int i = 0; i <= 100; ++i) {
        std::snprintf(key, sizeof key, "V4VC_PlayVideo%d", i);
        settings.setBool(key, false);
    }

    bannerAdLocation = 2;
    loading_Rate = 0.2f;
    isDebug = false;
    isAdActive = true;

    // Comes last so that the first screen is built with the settings and globals above already
    // set.
    ScreenManager::onSplash();
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director::instance().stopAnimation();
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    audio.pauseBackgroundMusic();
    audio.pauseAllEffects();
    // Nothing set so far is lost if the process is killed in the background.
    engine::SettingsStore::getInstance().flush();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::instance().startAnimation();
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    // The stored sound setting decides: when on, music the engine still counts as playing is
    // resumed, and otherwise the track starts afresh in a loop.
    if (engine::SettingsStore::getInstance().getBool("isSound")) {
        if (audio.isBackgroundMusicPlaying())
            audio.resumeBackgroundMusic();
        else
            audio.playBackgroundMusic("bg_popcorn.mp3", true);
    } else {
        audio.pauseBackgroundMusic();
    }
}

namespace game {

void initEntryPoint(JNIEnv* env) {
    // The line belongs to the phone's library load; the desktop programs pass no VM.
    if (env) ENGINE_LOG("popcorn: native library loaded");
    // A thread the engine attaches to the Java VM itself sees only the system's classes:
    // the host classes are found now, on the VM's loading thread, and kept.
    if (auto* jni = dynamic_cast<engine::JniHostBridge*>(engine::host::bridge())) {
        // Skipped when the bridge is not the JNI one. A class that is not found gives only a
        // warning and start-up goes on.
        for (const char* cls : {AdmobHelper::kActivityClass, AdmobHelper::kConnectivityClass})
            if (!jni->preloadClass(cls)) ENGINE_WARN("host class %s not found at load", cls);
    }
    g_application = std::make_unique<GameApplication>();
}

// The pointer is borrowed: callers must not delete it or keep it past destroyApplication, and it
// can be null.
GameApplication* application() {
    return g_application.get();
}

// Destroying the application also ends the audio engine, through its destructor. Without an
// application this does nothing.
void destroyApplication() {
    g_application.reset();
}

}  // namespace game

extern "C" void popcornGameInit(JNIEnv* env) {
    game::initEntryPoint(env);
}
