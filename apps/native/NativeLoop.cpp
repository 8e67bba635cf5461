// The frame loop of the phone library, driven by the host's drawing thread: the host calls
// nativeStart once its surface is ready, nativeFrame once per frame, nativePause and
// nativeResume when the activity leaves and re-enters the foreground and nativeStop when it
// goes. All of them, and the host's native callbacks, run on that one thread, which is the
// engine's main thread from nativeStart on. The surface is an offscreen one of the host's
// size (this build has no phone window system); the sound uses the silent driver.
#include <jni.h>

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/ApplicationServices.h"
#include "engine/platform/Trace.h"
#include "engine/render/AssetPaths.h"
#include "engine/render/SurfaceView.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/GameConfig.h"
#include "engine/storage/SettingsStore.h"
#include "game/flow/GameApplication.h"

namespace {

std::string text(JNIEnv* env, jstring s) {
    if (!s) return {};
    const char* chars = env->GetStringUTFChars(s, nullptr);
    if (!chars) return {};
    std::string out = chars;
    env->ReleaseStringUTFChars(s, chars);
    return out;
}

engine::GLView* g_view = nullptr;  // held by the director
bool g_started = false;
double g_time = 0;

}  // namespace

extern "C" {

// The surface is ready: directories, configuration and trace, then the application's
// surface request and launch sequence on this thread. False when loading the library made
// no application or no surface could be opened.
JNIEXPORT jboolean JNICALL Java_org_emberkit_lib_EngineLoop_nativeStart(JNIEnv* env, jclass, jint width,
                                                                        jint height, jstring dataDir,
                                                                        jstring assetsDir, jstring configFile,
                                                                        jstring traceFile) {
    if (g_started) return JNI_TRUE;
    engine::Application* app = engine::Application::getInstance();
    if (!app) {
        ENGINE_WARN("the library was loaded without making the application");
        return JNI_FALSE;
    }
    engine::ApplicationServices::setMode(engine::PlatformMode::Headless);
    engine::AudioEngine::useDummyDriver();
    const std::string trace = text(env, traceFile);
    if (!trace.empty() && !engine::trace::openFile(trace))
        ENGINE_WARN("cannot write the trace %s", trace.c_str());
    engine::trace::setClock([] { return g_time; });
    engine::setWritableDirectory(text(env, dataDir));
    const std::string assets = text(env, assetsDir);
    engine::setAssetsDirectory(assets);
    engine::FileUtils::getInstance().clearAssetSearchPaths();
    engine::FileUtils::getInstance().addAssetSearchPath(assets);
    const std::string config = text(env, configFile);
    if (!engine::GameConfig::getInstance().loadFile(config))
        ENGINE_WARN("no configuration file at %s", config.c_str());

    engine::Surface::Options surface;
    surface.headless = true;
    surface.width = width;
    surface.height = height;
    engine::installSurfaceViews(surface);
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
    g_view = engine::Director::instance().getOpenGLView();
    if (!g_view) {
        ENGINE_WARN("no surface of %dx%d could be opened", int(width), int(height));
        return JNI_FALSE;
    }
    g_started = true;
    return JNI_TRUE;
}

// One frame of 1/60 s. False once the game has ended its main loop (the host then finishes).
JNIEXPORT jboolean JNICALL Java_org_emberkit_lib_EngineLoop_nativeFrame(JNIEnv*, jclass) {
    if (!g_started) return JNI_FALSE;
    engine::Director& director = engine::Director::instance();
    if (director.isEnding()) return JNI_FALSE;
    if (director.isAnimating()) {
        g_time += 1.0 / 60;
        director.step(1.0f / 60);
        g_view->swapBuffers();
    }
    return director.isEnding() ? JNI_FALSE : JNI_TRUE;
}

JNIEXPORT void JNICALL Java_org_emberkit_lib_EngineLoop_nativePause(JNIEnv*, jclass) {
    if (engine::Application* app = engine::Application::getInstance(); app && g_started)
        app->applicationDidEnterBackground();
}

JNIEXPORT void JNICALL Java_org_emberkit_lib_EngineLoop_nativeResume(JNIEnv*, jclass) {
    if (engine::Application* app = engine::Application::getInstance(); app && g_started)
        app->applicationWillEnterForeground();
}

// The host goes: the settings are written, transfers still in flight abandoned and the
// application deleted (a later nativeStart fails).
JNIEXPORT void JNICALL Java_org_emberkit_lib_EngineLoop_nativeStop(JNIEnv*, jclass) {
    if (!g_started) return;
    g_started = false;
    if (!engine::SettingsStore::getInstance().flush()) ENGINE_WARN("the settings could not be saved");
    engine::HttpClient::getInstance().shutdown();
    // The application goes with the host: its destructor shuts the audio down, so no sound
    // thread outlives the buffers it plays from.
    game::destroyApplication();
    engine::trace::setClock(nullptr);
    engine::trace::close();
}

}  // extern "C"
