// The phone library (libpopcorn_native.so) in a real Java VM, loaded as a host loads it: the
// Java classes named as the hosts' (tests/phone/java, compiled into <build>/phone_java) are
// loaded by a class loader of their own, not from the VM's class path, as an app's classes
// are; a class of that loader calls System.load and drives the frame loop on its drawing
// thread "GLThread". The game's globals are read from the library itself.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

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

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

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

    // A class loader over `dir` alone (a global reference).
    jobject classLoaderOver(const std::string& dir) {
        jclass fileCls = env->FindClass("java/io/File");
        jobject file = env->NewObject(fileCls, env->GetMethodID(fileCls, "<init>", "(Ljava/lang/String;)V"),
                                      env->NewStringUTF(dir.c_str()));
        jobject uri = env->CallObjectMethod(file, env->GetMethodID(fileCls, "toURI", "()Ljava/net/URI;"));
        jclass uriCls = env->FindClass("java/net/URI");
        jobject url = env->CallObjectMethod(uri, env->GetMethodID(uriCls, "toURL", "()Ljava/net/URL;"));
        jclass urlCls = env->FindClass("java/net/URL");
        jobjectArray urls = env->NewObjectArray(1, urlCls, url);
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
    std::string callString(jclass cls, const char* method, const char* signature, const std::string& a,
                           const std::string* b = nullptr) {
        jmethodID id = env->GetStaticMethodID(cls, method, signature);
        jobject r = b ? env->CallStaticObjectMethod(cls, id, env->NewStringUTF(a.c_str()),
                                                    env->NewStringUTF(b->c_str()))
                      : env->CallStaticObjectMethod(cls, id, env->NewStringUTF(a.c_str()));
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

class PhoneLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(jvm().vm, nullptr) << "cannot start the Java VM";
        data_ = fs::temp_directory_path() / ("phone-" + std::to_string(::getpid()));
        fs::remove_all(data_);
        fs::create_directories(data_);
    }
    void TearDown() override { fs::remove_all(data_); }

    std::string gl(const std::string& what, const std::string& arg = "") {
        return jvm().callString(harness_, "onGlThread",
                                "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", what, &arg);
    }
    std::string takeCalls() {
        jmethodID id = jvm().env->GetStaticMethodID(activity_, "takeCalls", "()Ljava/lang/String;");
        return jvm().string(jvm().env->CallStaticObjectMethod(activity_, id));
    }
    template <class T>
    T* global(const char* name) {
        return static_cast<T*>(dlsym(library_, name));
    }

    fs::path data_;
    jclass harness_ = nullptr, activity_ = nullptr, connectivity_ = nullptr;
    void* library_ = nullptr;
};

}  // namespace

TEST_F(PhoneLibraryTest, LoadingStartsTheGameAndEveryCallbackAndOutwardCallPasses) {
    Jvm& j = jvm();
    jobject loader = j.classLoaderOver(std::string(POPCORN_BINARY_DIR) + "/phone_java/");
    ASSERT_NE(loader, nullptr);
    harness_ = j.loadClass(loader, "org.emberkit.lib.PhoneHarness");
    activity_ = j.loadClass(loader, "org.emberkit.cpp.AppActivity");
    connectivity_ = j.loadClass(loader, "com.quenvoy.tumblewick.Connectivity");
    ASSERT_TRUE(harness_ && activity_ && connectivity_);
    // The VM's own class path does not hold the host classes: only their loader finds them.
    EXPECT_EQ(j.env->FindClass("org/emberkit/cpp/AppActivity"), nullptr);
    j.env->ExceptionClear();

    const std::string path = std::string(POPCORN_BINARY_DIR) + "/libpopcorn_native.so";
    ASSERT_EQ(j.callString(harness_, "load", "(Ljava/lang/String;)Ljava/lang/String;", path), "loaded");
    library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library_, nullptr);
    bool* isAvail = global<bool>("isAvail");
    bool* isBannerShow = global<bool>("IsBannerShow");
    int* indexScene = global<int>("indexScene");
    ASSERT_TRUE(isAvail && isBannerShow && indexScene);

    // The surface is ready: the application made at load runs its launch on the drawing
    // thread and shows the title screen, whose set-up calls the host from that thread.
    const fs::path trace = data_ / "trace.jsonl";
    const std::string start = std::string("768\n1024\n") + data_.string() + "\n" + POPCORN_BINARY_DIR +
                              "/assets\n" + POPCORN_BINARY_DIR + "/config/game.conf\n" + trace.string();
    ASSERT_EQ(gl("start", start), "true");
    EXPECT_EQ(gl("frames", "30"), "ran 30");
    EXPECT_EQ(*indexScene, 0);  // the title screen is up
    std::string calls = takeCalls();
    EXPECT_NE(calls.find("hideAd @GLThread\n"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("@main"), std::string::npos) << calls;
    jfieldID asked = j.env->GetStaticFieldID(connectivity_, "asked", "I");
    EXPECT_GT(j.env->GetStaticIntField(connectivity_, asked), 0);
    jfieldID lastThread = j.env->GetStaticFieldID(connectivity_, "lastThread", "Ljava/lang/String;");
    EXPECT_EQ(j.string(j.env->GetStaticObjectField(connectivity_, lastThread)), "GLThread");

    // Every native callback, from the drawing thread, and its effect on the game.
    struct Flag {
        const char* callback;
        bool* global;
        bool value;
    };
    for (const Flag& f :
         {Flag{"AvailAd", isAvail, true}, Flag{"NotAvailAd", isAvail, false},
          Flag{"HideBannerAd", isBannerShow, true}, Flag{"ShowBannerAd", isBannerShow, false}}) {
        ASSERT_EQ(gl("activity", f.callback), "called") << f.callback;
        EXPECT_EQ(*f.global, f.value) << f.callback;
    }
    takeCalls();
    ASSERT_EQ(gl("activity", "initGameViaNative"), "called");
    EXPECT_EQ(takeCalls(), "loadApp 5e1c0a7d|| @GLThread\n");
    ASSERT_EQ(gl("activity", "myInternetMessage"), "called");
    ASSERT_EQ(gl("activity", "myCppFunction"), "called");

    // A thread the engine attaches itself finds the host classes kept at load.
    auto hideAd = reinterpret_cast<void (*)()>(dlsym(library_, "_ZN11AdmobHelper6hideAdEv"));
    ASSERT_NE(hideAd, nullptr);
    std::thread native([&] {
        hideAd();
        j.vm->DetachCurrentThread();
    });
    native.join();
    calls = takeCalls();
    EXPECT_NE(calls.find("hideAd @Thread-"), std::string::npos) << calls;

    // The feedback activity ends the game: the frame loop stops.
    ASSERT_EQ(gl("endGame"), "called");
    EXPECT_EQ(gl("frames", "5"), "ended after 0");
    ASSERT_EQ(gl("stop"), "stopped");

    const std::string settings = readFile(data_ / "settings.txt");
    EXPECT_NE(settings.find("b\tV4VC_PlayVideo1\t1\n"), std::string::npos);
    EXPECT_NE(settings.find("b\tV4VC_VideoAdd\t1\n"), std::string::npos);
    const std::string events = readFile(trace);
    EXPECT_NE(events.find("\"ev\":\"messageBox\",\"title\":\"No Ad to show\",\"message\":\"\""),
              std::string::npos)
        << events.substr(0, 2000);
}
