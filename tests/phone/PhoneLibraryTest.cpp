// The phone library (libpopcorn_native.so) in a real Java VM, loaded as a host loads it: the
// Java classes named as the hosts' (tests/phone/java, compiled into <build>/phone_java) are
// loaded by a class loader of their own, not from the VM's class path, as an app's classes
// are; a class of that loader calls System.load and drives the frame loop on its drawing
// thread "GLThread", while the callbacks come from that thread, the VM's "main" thread or a
// second thread "ui-thread". The host's methods record each call with the thread it came
// on. The game's globals are read from the library itself; its log from standard error.
//
// The library is loaded once per process and the tests share it: each starts the game and
// stops it again. The host lacking a method runs in a process of its own (a death test's
// fresh process), since a process holds one host.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/common/LoadedLibraries.h"

// The VM raises SIGSEGV on purpose (null checks, safepoints) and keeps its memory to the end.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjli.so\nleak:libSDL2-2.0.so\nleak:libSDL2_ttf\nleak:libSDL2_mixer\n"
           "leak:libharfbuzz\nleak:libfreetype\nleak:swrast_dri\nleak:libgallium\nleak:libLLVM\n"
           "leak:libEGL_mesa\nleak:libglapi\nleak:libGLdispatch\nleak:libEGL.so\nleak:libGLESv2\n";
}

namespace {

namespace fs = std::filesystem;

const std::string kBuild = POPCORN_BINARY_DIR;
const std::string kAssets = kBuild + "/assets";
const std::string kConfig = kBuild + "/config/game.conf";
const std::string kKey = "5e1c0a7d";  // the configured mediation key

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The lines of `text` holding `what`.
std::vector<std::string> linesWith(const std::string& text, const std::string& what) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(what) != std::string::npos) out.push_back(line);
    return out;
}

// Everything written to standard error (the library's log, the VM's messages) while alive.
class StderrCapture {
  public:
    explicit StderrCapture(fs::path file) : file_(std::move(file)) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        FILE* f = std::fopen(file_.c_str(), "w");
        ::dup2(::fileno(f), 2);
        std::fclose(f);
    }
    ~StderrCapture() { restore(); }
    std::string text() {
        restore();
        return readFile(file_);
    }

  private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    fs::path file_;
    int saved_ = -1;
};

class Jvm {
  public:
    Jvm() {
        JavaVMOption options[] = {{const_cast<char*>("-Xmx64m"), nullptr},
                                  {const_cast<char*>("-Xrs"), nullptr},
                                  {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
                                  {const_cast<char*>("-XX:TieredStopAtLevel=1"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(std::size(options));
        args.options = options;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) vm = nullptr;
    }
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;

    // A class loader over the class directories `dirs`, searched in order (a global reference).
    jobject classLoaderOver(const std::vector<std::string>& dirs) {
        jclass fileCls = env->FindClass("java/io/File");
        jclass uriCls = env->FindClass("java/net/URI");
        jclass urlCls = env->FindClass("java/net/URL");
        jobjectArray urls = env->NewObjectArray(static_cast<jsize>(dirs.size()), urlCls, nullptr);
        for (std::size_t i = 0; i < dirs.size(); ++i) {
            jobject file =
                env->NewObject(fileCls, env->GetMethodID(fileCls, "<init>", "(Ljava/lang/String;)V"),
                               env->NewStringUTF(dirs[i].c_str()));
            jobject uri = env->CallObjectMethod(file, env->GetMethodID(fileCls, "toURI", "()Ljava/net/URI;"));
            jobject url = env->CallObjectMethod(uri, env->GetMethodID(uriCls, "toURL", "()Ljava/net/URL;"));
            env->SetObjectArrayElement(urls, static_cast<jsize>(i), url);
        }
        jclass loaderCls = env->FindClass("java/net/URLClassLoader");
        jobject loader =
            env->NewObject(loaderCls, env->GetMethodID(loaderCls, "<init>", "([Ljava/net/URL;)V"), urls);
        return loader ? env->NewGlobalRef(loader) : nullptr;
    }
    jclass loadClass(jobject loader, const char* name) {
        jclass loaderCls = env->FindClass("java/lang/ClassLoader");
        jmethodID load = env->GetMethodID(loaderCls, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        auto cls = static_cast<jclass>(env->CallObjectMethod(loader, load, env->NewStringUTF(name)));
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            env->ExceptionClear();
            return nullptr;
        }
        return static_cast<jclass>(env->NewGlobalRef(cls));
    }
    std::string string(jobject s) {
        if (!s) return "(null)";
        const char* chars = env->GetStringUTFChars(static_cast<jstring>(s), nullptr);
        std::string out = chars;
        env->ReleaseStringUTFChars(static_cast<jstring>(s), chars);
        return out;
    }
    // A static String method of String and (optionally) String or int arguments.
    std::string callString(jclass cls, const char* method, const char* signature, const std::string& a,
                           const std::string* b = nullptr) {
        jmethodID id = env->GetStaticMethodID(cls, method, signature);
        jobject r = b ? env->CallStaticObjectMethod(cls, id, env->NewStringUTF(a.c_str()),
                                                    env->NewStringUTF(b->c_str()))
                      : env->CallStaticObjectMethod(cls, id, env->NewStringUTF(a.c_str()));
        return result(r);
    }
    std::string result(jobject r) {
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            env->ExceptionClear();
            return "(exception)";
        }
        return string(r);
    }
};

Jvm& jvm() {
    static Jvm* j = new Jvm;
    return *j;
}

// The host: its classes, from one class loader, and the library that loader loaded.
struct Host {
    jclass harness = nullptr, activity = nullptr, connectivity = nullptr;
    void* library = nullptr;
    std::string failure;

    explicit Host(const std::vector<std::string>& classDirs) {
        Jvm& j = jvm();
        if (!j.vm) {
            failure = "cannot start the Java VM";
            return;
        }
        jobject loader = j.classLoaderOver(classDirs);
        harness = j.loadClass(loader, "org.emberkit.lib.PhoneHarness");
        activity = j.loadClass(loader, "org.emberkit.cpp.AppActivity");
        connectivity = j.loadClass(loader, "com.quenvoy.tumblewick.Connectivity");
        if (!harness || !activity || !connectivity) {
            failure = "cannot load the host classes";
            return;
        }
        const std::string path = kBuild + "/libpopcorn_native.so";
        std::string loaded = j.callString(harness, "load", "(Ljava/lang/String;)Ljava/lang/String;", path);
        library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (loaded != "loaded" || !library) failure = "System.load: " + loaded;
    }

    // A request done on the drawing thread, or on the calling thread ("main").
    std::string gl(const std::string& what, const std::string& arg = "") {
        std::string r = jvm().callString(
            harness, "onGlThread", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", what, &arg);
        // Every library loaded by now stays loaded: a stop closes the surface, and the
        // graphics driver then unloaded would leave blocks the leak checker cannot tell
        // from ours.
        if (what == "start" && r == "true") apps::keepLoadedLibraries();
        return r;
    }
    std::string here(const std::string& what, const std::string& arg = "") {
        return jvm().callString(harness, "here", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                                what, &arg);
    }
    std::string whileFramesRun(const std::string& callbacks, int rounds, int frames) {
        JNIEnv* env = jvm().env;
        jmethodID id =
            env->GetStaticMethodID(harness, "whileFramesRun", "(Ljava/lang/String;II)Ljava/lang/String;");
        return jvm().result(
            env->CallStaticObjectMethod(harness, id, env->NewStringUTF(callbacks.c_str()), rounds, frames));
    }
    // The host calls recorded since the last take, "method args @thread" a line.
    std::string takeCalls() {
        jmethodID id = jvm().env->GetStaticMethodID(activity, "takeCalls", "()Ljava/lang/String;");
        return jvm().string(jvm().env->CallStaticObjectMethod(activity, id));
    }
    std::string connectivityThread() {
        JNIEnv* env = jvm().env;
        jfieldID f = env->GetStaticFieldID(connectivity, "lastThread", "Ljava/lang/String;");
        return jvm().string(env->GetStaticObjectField(connectivity, f));
    }
    template <class T>
    T* global(const char* name) {
        return static_cast<T*>(dlsym(library, name));
    }
};

std::string startArgs(const fs::path& data, int width = 768, int height = 1024,
                      const std::string& assets = kAssets, const fs::path& trace = {}) {
    return std::to_string(width) + "\n" + std::to_string(height) + "\n" + data.string() + "\n" + assets +
           "\n" + kConfig + "\n" + trace.string();
}

class PhoneLibraryTest : public ::testing::Test {
  protected:
    static Host& host() {
        static Host* h = new Host({kBuild + "/phone_java/"});
        return *h;
    }
    void SetUp() override {
        ASSERT_EQ(host().failure, "");
        dir_ = fs::temp_directory_path() / ("phone-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        isAvail_ = host().global<bool>("isAvail");
        isBannerShow_ = host().global<bool>("IsBannerShow");
        indexScene_ = host().global<int>("indexScene");
        ASSERT_TRUE(isAvail_ && isBannerShow_ && indexScene_);
    }
    void TearDown() override {
        host().gl("stop");
        host().takeCalls();
        fs::remove_all(dir_);
    }

    fs::path dir_;
    bool* isAvail_ = nullptr;
    bool* isBannerShow_ = nullptr;
    int* indexScene_ = nullptr;
};

}  // namespace

TEST_F(PhoneLibraryTest, LoadingStartsTheGameAndEveryCallbackAndOutwardCallPasses) {
    Host& h = host();
    Jvm& j = jvm();
    // The VM's own class path does not hold the host classes: only their loader finds them.
    EXPECT_EQ(j.env->FindClass("org/emberkit/cpp/AppActivity"), nullptr);
    j.env->ExceptionClear();
    // A host declaring the start with other arguments gets a link error naming its declaration.
    const std::string wrong = h.gl("wrongStart", dir_.string());
    EXPECT_NE(wrong.find("java.lang.UnsatisfiedLinkError"), std::string::npos) << wrong;
    EXPECT_NE(wrong.find("nativeStart(int, int, java.lang.String)"), std::string::npos) << wrong;

    // The surface is ready: the application made at load runs its launch on the drawing
    // thread and shows the title screen, whose set-up calls the host from that thread.
    const fs::path trace = dir_ / "trace.jsonl";
    ASSERT_EQ(h.gl("start", startArgs(dir_ / "data", 768, 1024, kAssets, trace)), "true");
    EXPECT_EQ(h.gl("frames", "30"), "ran 30");
    EXPECT_EQ(*indexScene_, 0);  // the title screen is up
    std::string calls = h.takeCalls();
    EXPECT_NE(calls.find("hideAd @GLThread\n"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("@main"), std::string::npos) << calls;
    EXPECT_EQ(h.connectivityThread(), "GLThread");

    // Every native callback, from the drawing thread, and its effect on the game by the
    // end of the next frame.
    struct Flag {
        const char* callback;
        bool* global;
        bool value;
    };
    for (const Flag& f :
         {Flag{"AvailAd", isAvail_, true}, Flag{"NotAvailAd", isAvail_, false},
          Flag{"HideBannerAd", isBannerShow_, true}, Flag{"ShowBannerAd", isBannerShow_, false}}) {
        ASSERT_EQ(h.gl("activity", f.callback), "called") << f.callback;
        ASSERT_EQ(h.gl("frames", "1"), "ran 1");
        EXPECT_EQ(*f.global, f.value) << f.callback;
    }
    h.takeCalls();
    for (const char* callback : {"initGameViaNative", "myInternetMessage", "myCppFunction"})
        ASSERT_EQ(h.gl("activity", callback), "called") << callback;
    ASSERT_EQ(h.gl("frames", "1"), "ran 1");
    calls = h.takeCalls();
    EXPECT_NE(calls.find("loadApp " + kKey + "|| @GLThread\n"), std::string::npos) << calls;
    // The message box is the host's to show.
    EXPECT_NE(calls.find("showMessageBox No Ad to show| @GLThread\n"), std::string::npos) << calls;

    // A thread the engine attaches itself finds the host classes kept at load.
    auto hideAd = reinterpret_cast<void (*)()>(dlsym(h.library, "_ZN11AdmobHelper6hideAdEv"));
    ASSERT_NE(hideAd, nullptr);
    std::thread native([&] {
        hideAd();
        j.vm->DetachCurrentThread();
    });
    native.join();
    calls = h.takeCalls();
    EXPECT_NE(calls.find("hideAd @Thread-"), std::string::npos) << calls;

    // The feedback activity ends the game: the frame loop stops.
    ASSERT_EQ(h.gl("endGame"), "called");
    EXPECT_EQ(h.gl("frames", "5"), "ended after 0");
    ASSERT_EQ(h.gl("stop"), "stopped");

    const std::string settings = readFile(dir_ / "data" / "settings.txt");
    EXPECT_NE(settings.find("b\tV4VC_PlayVideo1\t1\n"), std::string::npos);
    EXPECT_NE(settings.find("b\tV4VC_VideoAdd\t1\n"), std::string::npos);
    const std::string events = readFile(trace);
    EXPECT_NE(events.find("\"ev\":\"messageBox\",\"title\":\"No Ad to show\",\"message\":\"\""),
              std::string::npos)
        << events.substr(0, 2000);
}

TEST_F(PhoneLibraryTest, CallbacksBeforeTheStartWaitAndAreDeliveredInOrderOnTheDrawingThread) {
    Host& h = host();
    // Where the settings would go without a data directory: it must stay empty.
    const fs::path home = dir_ / "home";
    fs::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / "share").c_str(), 1);

    StderrCapture log(dir_ / "early.log");
    // As an activity's onCreate and its ad listeners do: on the VM's main thread, before
    // the surface exists. Order matters: the later of two opposite callbacks wins.
    for (const char* callback : {"myCppFunction", "NotAvailAd", "AvailAd", "ShowBannerAd", "HideBannerAd",
                                 "initGameViaNative", "myInternetMessage"})
        ASSERT_EQ(h.here("activity", callback), "called") << callback;
    EXPECT_EQ(h.takeCalls(), "");  // nothing reached the host
    EXPECT_FALSE(*isAvail_);
    EXPECT_FALSE(fs::exists(dir_ / "data" / "settings.txt"));

    ASSERT_EQ(h.gl("start", startArgs(dir_ / "data")), "true");
    ASSERT_EQ(h.gl("frames", "2"), "ran 2");
    const std::string early = log.text();
    EXPECT_NE(early.find("myCppFunction arrived before the start"), std::string::npos) << early;
    std::string calls = h.takeCalls();
    EXPECT_NE(calls.find("loadApp " + kKey + "|| @GLThread\n"), std::string::npos) << calls;
    EXPECT_NE(calls.find("showMessageBox No Ad to show| @GLThread\n"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("@main"), std::string::npos) << calls;
    EXPECT_TRUE(*isAvail_);
    EXPECT_TRUE(*isBannerShow_);
    // The reward lands after the launch has reset the reward keys, in the given directory.
    const std::string settings = readFile(dir_ / "data" / "settings.txt");
    EXPECT_NE(settings.find("b\tV4VC_PlayVideo1\t1\n"), std::string::npos) << settings.substr(0, 300);
    EXPECT_NE(settings.find("b\tV4VC_VideoAdd\t1\n"), std::string::npos);
    ASSERT_EQ(h.gl("stop"), "stopped");

    // The quit before the start is told, and the first frame ends the game.
    StderrCapture quitLog(dir_ / "quit.log");
    ASSERT_EQ(h.here("endGame"), "called");
    ASSERT_EQ(h.gl("start", startArgs(dir_ / "data")), "true");
    EXPECT_EQ(h.gl("frames", "3"), "ended after 0");
    const std::string quit = quitLog.text();
    EXPECT_NE(quit.find("endGame before the start"), std::string::npos) << quit;
    ASSERT_EQ(h.gl("stop"), "stopped");

    std::vector<std::string> written;
    for (const auto& e : fs::recursive_directory_iterator(home)) written.push_back(e.path().string());
    EXPECT_TRUE(written.empty()) << written.front();
}

TEST_F(PhoneLibraryTest, CallbacksFromASecondThreadWhileFramesRunReachTheHostFromTheDrawingThread) {
    Host& h = host();
    ASSERT_EQ(h.gl("start", startArgs(dir_ / "data")), "true");
    ASSERT_EQ(h.gl("frames", "5"), "ran 5");
    h.takeCalls();
    constexpr int kRounds = 25;
    EXPECT_EQ(h.whileFramesRun("myCppFunction myInternetMessage AvailAd NotAvailAd ShowBannerAd HideBannerAd "
                               "initGameViaNative",
                               kRounds, 90),
              "ran 90");
    ASSERT_EQ(h.gl("frames", "1"), "ran 1");  // whatever came during the last frame
    const std::string calls = h.takeCalls();
    EXPECT_EQ(count(calls, "loadApp " + kKey + "||"), kRounds) << calls;
    EXPECT_EQ(count(calls, "showMessageBox No Ad to show|"), kRounds) << calls;
    std::istringstream lines(calls);
    for (std::string line; std::getline(lines, line);) EXPECT_TRUE(line.ends_with(" @GLThread")) << line;
    EXPECT_EQ(h.connectivityThread(), "GLThread");
    EXPECT_FALSE(*isAvail_);      // NotAvailAd came last in every round
    EXPECT_TRUE(*isBannerShow_);  // and HideBannerAd
}

TEST_F(PhoneLibraryTest, StopThenStartLaunchesAFreshApplicationWhoseFramesRun) {
    Host& h = host();
    const fs::path first = dir_ / "data", second = dir_ / "again";
    ASSERT_EQ(h.gl("start", startArgs(first)), "true");
    ASSERT_EQ(h.gl("activity", "AvailAd"), "called");
    ASSERT_EQ(h.gl("frames", "10"), "ran 10");
    EXPECT_TRUE(*isAvail_);
    ASSERT_EQ(h.gl("endGame"), "called");
    EXPECT_EQ(h.gl("frames", "1"), "ended after 0");
    ASSERT_EQ(h.gl("stop"), "stopped");
    h.takeCalls();

    // The activity made again, with another data directory: a new launch, from the start.
    fs::create_directories(second);
    const fs::path trace = dir_ / "again.jsonl";
    ASSERT_EQ(h.gl("start", startArgs(second, 600, 800, kAssets, trace)), "true");
    EXPECT_FALSE(*isAvail_);
    EXPECT_EQ(h.gl("frames", "60"), "ran 60");
    EXPECT_EQ(*indexScene_, 0);
    EXPECT_NE(h.takeCalls().find("hideAd @GLThread\n"), std::string::npos);
    // Started again from another thread while it runs: refused, with the reason.
    {
        StderrCapture log(dir_ / "twice.log");
        EXPECT_EQ(h.here("start", startArgs(second)), "false");
        const std::string text = log.text();
        EXPECT_NE(text.find("already runs on the drawing thread \"GLThread\""), std::string::npos) << text;
    }
    // A pause from the activity's own thread waits for the drawing thread's next frame.
    {
        StderrCapture log(dir_ / "pause.log");
        EXPECT_EQ(h.here("pause"), "paused");
        EXPECT_EQ(count(readFile(trace), "\"music.pause\""), 0);
        EXPECT_EQ(h.gl("frames", "1"), "ran 1");
        EXPECT_EQ(count(readFile(trace), "\"music.pause\""), 1);
        const std::string text = log.text();
        EXPECT_NE(
            text.find("nativePause called on the thread \"main\", not on the drawing thread \"GLThread\""),
            std::string::npos)
            << text;
    }
    EXPECT_EQ(h.gl("resume"), "resumed");
    EXPECT_EQ(h.gl("frames", "5"), "ran 5");
    ASSERT_EQ(h.gl("stop"), "stopped");
    for (const fs::path& data : {first, second})
        EXPECT_NE(readFile(data / "settings.txt").find("b\tisFirstTime\t1\n"), std::string::npos) << data;
}

TEST_F(PhoneLibraryTest, StartRefusesWhatTheHostMustMendWithOneClearError) {
    Host& h = host();
    fs::create_directories(dir_ / "empty");
    std::ofstream(dir_ / "file") << "not a folder";
    struct Case {
        int width, height;
        std::string data, assets, error;
    };
    const std::string data = (dir_ / "data").string(), missing = (dir_ / "no-assets").string();
    const Case cases[] = {
        {0, 0, data, kAssets, "the surface size 0x0 is not a real size"},
        {768, 0, data, kAssets, "the surface size 768x0 is not a real size"},
        {768, 1024, data, missing, "the assets folder \"" + missing + "\" does not exist or is not a folder"},
        {768, 1024, "", kAssets, "no data directory given"},
        {768, 1024, (dir_ / "file").string(), kAssets, "is not a folder the game can write"},
    };
    for (const Case& c : cases) {
        StderrCapture log(dir_ / "start.log");
        EXPECT_EQ(h.gl("start", startArgs(c.data, c.width, c.height, c.assets)), "false") << c.error;
        EXPECT_EQ(h.gl("frames", "2"), "ended after 0") << c.error;  // no game runs
        const std::string text = log.text();
        const auto errors = linesWith(text, "E/");
        ASSERT_EQ(errors.size(), 1u) << text;
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
    EXPECT_EQ(h.takeCalls(), "");
    ASSERT_EQ(h.gl("start", startArgs(data)), "true");
    EXPECT_EQ(h.gl("frames", "5"), "ran 5");
}

namespace {

// In a process of its own: a host whose activity lacks "hideAd" (its class directory comes
// first). Exits 0 when the game ran and the missing method was told once, with its JNI name.
[[noreturn]] void runHostLackingHideAd(const fs::path& dir) {
    auto fail = [&dir](const std::string& why) {
        fs::remove_all(dir);
        std::fprintf(stderr, "FAILED: %s\n", why.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    };
    Host h({kBuild + "/phone_partial_java/", kBuild + "/phone_java/"});
    if (!h.failure.empty()) fail(h.failure);
    fs::create_directories(dir / "data");
    std::string text, ran, calls;
    {
        StderrCapture log(dir / "partial.log");
        if (h.gl("start", startArgs(dir / "data")) != "true") fail("not started");
        ran = h.gl("frames", "150");
        h.gl("activity", "myInternetMessage");
        h.gl("activity", "initGameViaNative");
        h.gl("frames", "1");
        calls = h.takeCalls();
        h.gl("stop");
        text = log.text();
    }
    if (ran != "ran 150") fail("frames: " + ran);
    if (calls.find("loadApp " + kKey + "|| @GLThread") == std::string::npos) fail("no loadApp: " + calls);
    if (calls.find("showMessageBox No Ad to show|") == std::string::npos) fail("no message box: " + calls);
    const auto missing = linesWith(text, "host method not found");
    if (missing.size() != 1) fail(std::to_string(missing.size()) + " lines about missing methods:\n" + text);
    if (missing[0].find("org/emberkit/cpp/AppActivity.hideAd()V") == std::string::npos) fail(missing[0]);
    fs::remove_all(dir);
    std::fflush(stderr);
    std::_Exit(0);
}

}  // namespace

TEST(PhoneLibraryHostTest, AHostLackingOneMethodIsToldOnceWithItsJniNameAndTheGameRuns) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: its own VM and host
    const fs::path dir = fs::temp_directory_path() / ("phone-partial-" + std::to_string(::getpid()));
    EXPECT_EXIT(runHostLackingHideAd(dir), ::testing::ExitedWithCode(0), "");
    fs::remove_all(dir);
}
