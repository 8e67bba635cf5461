// The frame loop of the phone library, driven by the host's drawing thread: the host calls
// nativeStart once its surface has its size, nativeFrame once per frame, nativePause and
// nativeResume when the activity leaves and re-enters the foreground and nativeStop when it
// goes; a later nativeStart (the activity made again) starts a fresh application in the
// same process. The thread that started the game is its drawing thread: the game runs
// there only, and the host's native callbacks, which may come from any thread, are
// delivered there at the start of each frame. The surface is an offscreen one of the host's
// size (this build has no phone window system); the sound uses the silent driver. The
// host's side of all this is written down in docs/phone-host.md.
//
// The loop's methods are exported under JNI's long names (with the argument signature), so
// that a Java declaration with other arguments fails to link with an UnsatisfiedLinkError
// naming it, instead of calling in with arguments the library does not expect.
#include <jni.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/host/HostBridge.h"
#include "engine/host/HostCallbacks.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/ApplicationServices.h"
#include "engine/platform/Trace.h"
#include "engine/render/AssetPaths.h"
#include "engine/render/SurfaceView.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/GameConfig.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/AdmobHelper.h"
#include "game/app/Globals.h"
#include "game/flow/GameApplication.h"

namespace {

constexpr int kMaxSide = 8192;

std::string text(JNIEnv* env, jstring s) {
    if (!s) return {};
    const char* chars = env->GetStringUTFChars(s, nullptr);
    if (!chars) return {};
    std::string out = chars;
    env->ReleaseStringUTFChars(s, chars);
    return out;
}

// The Java name of the calling thread, for the log lines about threads.
std::string threadName(JNIEnv* env) {
    jclass cls = env->FindClass("java/lang/Thread");
    jmethodID current = cls ? env->GetStaticMethodID(cls, "currentThread", "()Ljava/lang/Thread;") : nullptr;
    jmethodID getName = cls ? env->GetMethodID(cls, "getName", "()Ljava/lang/String;") : nullptr;
    jobject thread = current ? env->CallStaticObjectMethod(cls, current) : nullptr;
    auto name = thread && getName ? static_cast<jstring>(env->CallObjectMethod(thread, getName)) : nullptr;
    env->ExceptionClear();
    std::string out = name ? text(env, name) : "?";
    if (name) env->DeleteLocalRef(name);
    if (thread) env->DeleteLocalRef(thread);
    if (cls) env->DeleteLocalRef(cls);
    return out;
}

engine::GLView* g_view = nullptr;    // held by the director
std::atomic<bool> g_started{false};  // written on the drawing thread
std::atomic<std::thread::id> g_drawingThread{};
std::string g_drawingThreadName;
double g_time = 0;

bool onDrawingThread() {
    return g_drawingThread.load() == std::this_thread::get_id();
}

// A loop method called off the drawing thread: logged once per method.
void reportWrongThread(JNIEnv* env, std::atomic<bool>& reported, const char* method, const char* outcome) {
    if (reported.exchange(true)) return;
    engine::logMessage(engine::LogLevel::Error, "host",
                       "%s called on the thread \"%s\", not on the drawing thread \"%s\" that called "
                       "nativeStart: %s (call the loop's methods on the drawing thread only)",
                       method, threadName(env).c_str(), g_drawingThreadName.c_str(), outcome);
}

// The engine's message box on the phone is the host's.
void hostMessageBox(std::string_view message, std::string_view title) {
    engine::host::callStaticVoid(AdmobHelper::kActivityClass, "showMessageBox",
                                 "(Ljava/lang/String;Ljava/lang/String;)V",
                                 {std::string(title), std::string(message)});
}

// What nativeStart checks before it touches anything; false (with one error) to refuse.
bool checkStart(int width, int height, const std::string& data, const std::string& assets) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        ENGINE_ERROR(
            "nativeStart: the surface size %dx%d is not a real size (each side 1 to %d pixels): not "
            "started; call nativeStart once the surface has its size",
            width, height, kMaxSide);
        return false;
    }
    if (data.empty()) {
        ENGINE_ERROR(
            "nativeStart: no data directory given: not started (the settings and saved pictures go "
            "there; pass the app's files directory)");
        return false;
    }
    if (!fs::is_directory(assets, ec)) {
        ENGINE_ERROR(
            "nativeStart: the assets folder \"%s\" does not exist or is not a folder: not started (the "
            "game's pictures, sounds and fonts are read from it)",
            assets.c_str());
        return false;
    }
    fs::create_directories(data, ec);  // nothing when it is there
    if (!fs::is_directory(data, ec) || ::access(data.c_str(), W_OK) != 0) {
        ENGINE_ERROR("nativeStart: the data directory \"%s\" is not a folder the game can write: not started",
                     data.c_str());
        return false;
    }
    return true;
}

// Directories, configuration, trace and the surface, for a start that passed checkStart.
void prepareEngine(int width, int height, const std::string& data, const std::string& assets,
                   const std::string& config, const std::string& trace) {
    engine::ApplicationServices::setMode(engine::PlatformMode::Headless);
    engine::ApplicationServices::setMessageBoxHandler(hostMessageBox);
    engine::AudioEngine::useDummyDriver();
    g_time = 0;
    if (!trace.empty() && !engine::trace::openFile(trace))
        ENGINE_WARN("cannot write the trace %s", trace.c_str());
    engine::trace::setClock([] { return g_time; });
    engine::setWritableDirectory(data);
    engine::setAssetsDirectory(assets);
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.clearAssetSearchPaths();
    files.addAssetSearchPath(assets);
    // Opened now, under the data directory just set (a store of an earlier start was dropped
    // at its stop).
    engine::SettingsStore::getInstance();
    if (!engine::GameConfig::getInstance().loadFile(config))
        ENGINE_WARN("no configuration file at %s: web-service host, links and mediation key are empty",
                    config.c_str());
    engine::Surface::Options surface;
    surface.headless = true;
    surface.width = width;
    surface.height = height;
    engine::installSurfaceViews(surface);
}

void pauseNow() {
    if (engine::Application* app = engine::Application::getInstance(); app && g_started)
        app->applicationDidEnterBackground();
}

void resumeNow() {
    if (engine::Application* app = engine::Application::getInstance(); app && g_started)
        app->applicationWillEnterForeground();
}

// Runs `now` at once on the drawing thread; from another thread (once started) it is
// queued like the host's callbacks, for the next frame, and the first such call is logged.
void onDrawingThreadOrNextFrame(JNIEnv* env, std::atomic<bool>& reported, const char* method, void (*now)()) {
    if (g_started && !onDrawingThread()) {
        reportWrongThread(env, reported, method, "queued for the next frame");
        engine::host::post(method, now);
        return;
    }
    now();
}

}  // namespace

extern "C" {

// The surface has its size: checks, directories, configuration and trace, then the
// application's surface request and launch sequence on this thread, which becomes the
// drawing thread. After a nativeStop the application is made afresh first. False (with an
// error logged) when the arguments are refused or no surface could be opened.
JNIEXPORT jboolean JNICALL
Java_org_emberkit_lib_EngineLoop_nativeStart__IILjava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2(
    JNIEnv* env, jclass, jint width, jint height, jstring dataDir, jstring assetsDir, jstring configFile,
    jstring traceFile) {
    if (g_started) {
        if (onDrawingThread()) return JNI_TRUE;
        ENGINE_ERROR(
            "nativeStart: the game already runs on the drawing thread \"%s\": refused on \"%s\" (call "
            "nativeStop there first)",
            g_drawingThreadName.c_str(), threadName(env).c_str());
        return JNI_FALSE;
    }
    const std::string data = text(env, dataDir), assets = text(env, assetsDir);
    if (!checkStart(width, height, data, assets)) return JNI_FALSE;
    if (!engine::Application::getInstance()) {
        // Started again after a stop: a fresh application, as loading the library makes one.
        engine::logMessage(engine::LogLevel::Info, "host", "nativeStart after nativeStop: a fresh game");
        game::initEntryPoint(env);
    }
    engine::Application* app = engine::Application::getInstance();
    if (!app) {
        ENGINE_ERROR("nativeStart: the game made no application object");
        return JNI_FALSE;
    }
    prepareEngine(width, height, data, assets, text(env, configFile), text(env, traceFile));
    g_drawingThread.store(std::this_thread::get_id());
    g_drawingThreadName = threadName(env);
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
    g_view = engine::Director::instance().getOpenGLView();
    if (!g_view) {
        ENGINE_ERROR("nativeStart: no surface of %dx%d could be opened", int(width), int(height));
        return JNI_FALSE;
    }
    g_started = true;
    engine::host::setEngineRunning(true);
    return JNI_TRUE;
}

// One frame of 1/60 s: the host's callbacks queued since the last frame are delivered first.
// False before the start and once the game has ended its main loop (the host then finishes).
JNIEXPORT jboolean JNICALL Java_org_emberkit_lib_EngineLoop_nativeFrame__(JNIEnv* env, jclass) {
    if (!g_started) return JNI_FALSE;
    if (!onDrawingThread()) {
        static std::atomic<bool> reported{false};
        reportWrongThread(env, reported, "nativeFrame", "no frame run");
        return JNI_TRUE;
    }
    engine::host::deliver();
    engine::Director& director = engine::Director::instance();
    if (director.isEnding()) return JNI_FALSE;
    if (director.isAnimating()) {
        g_time += 1.0 / 60;
        director.step(1.0f / 60);
        g_view->swapBuffers();
    }
    return director.isEnding() ? JNI_FALSE : JNI_TRUE;
}

// Off the drawing thread these are queued like the host's callbacks, for the next frame.
JNIEXPORT void JNICALL Java_org_emberkit_lib_EngineLoop_nativePause__(JNIEnv* env, jclass) {
    static std::atomic<bool> reported{false};
    onDrawingThreadOrNextFrame(env, reported, "nativePause", pauseNow);
}

JNIEXPORT void JNICALL Java_org_emberkit_lib_EngineLoop_nativeResume__(JNIEnv* env, jclass) {
    static std::atomic<bool> reported{false};
    onDrawingThreadOrNextFrame(env, reported, "nativeResume", resumeNow);
}

// The host goes: the settings are written, transfers still in flight abandoned, the
// application deleted, the scenes and the surface torn down and the shared globals put back
// to their first values, so that a later nativeStart launches a fresh application. Host
// callbacks still queued wait for that start.
JNIEXPORT void JNICALL Java_org_emberkit_lib_EngineLoop_nativeStop__(JNIEnv* env, jclass) {
    if (!g_started) return;
    if (!onDrawingThread()) {
        static std::atomic<bool> reported{false};
        reportWrongThread(env, reported, "nativeStop", "not stopped");
        return;
    }
    g_started = false;
    engine::host::setEngineRunning(false);
    if (!engine::SettingsStore::getInstance().flush()) ENGINE_WARN("the settings could not be saved");
    engine::HttpClient::getInstance().shutdown();
    // Completions posted for this game (the transfers just abandoned report a failure) would
    // otherwise run in the next one's first frame and change its state.
    engine::discardMainThreadTasks();
    // The application goes with the host: its destructor shuts the audio down, so no sound
    // thread outlives the buffers it plays from.
    game::destroyApplication();
    g_view = nullptr;
    engine::Director::reset();
    game::resetGlobals();
    engine::GLView::setFactory(nullptr);
    // The next start may name another data directory: its store is opened there.
    engine::SettingsStore::resetInstance();
    engine::trace::setClock(nullptr);
    engine::trace::close();
    g_drawingThread.store(std::thread::id());
}

}  // extern "C"
