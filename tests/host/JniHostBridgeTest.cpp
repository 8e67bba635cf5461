// The JNI bridge against a real Java VM running the Java classes of tests/host/java
// (compiled by the build into <build>/host_java).
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/host/JniHostBridge.h"
#include "engine/platform/Trace.h"

// The VM raises SIGSEGV on purpose (null checks, safepoints) and keeps its memory to the end.
extern "C" const char* __asan_default_options() {
    // The first option keeps the sanitizer from installing its own SIGSEGV handler, the second
    // lets the VM install one. Otherwise a signal the VM expects would be reported as a crash.
    return "handle_segv=0:allow_user_segv_handler=1";
}
extern "C" const char* __lsan_default_suppressions() {
    // One pattern per line; a leak whose stack passes through either library is not reported.
    return "leak:libjvm.so\nleak:libjli.so\n";
}

namespace {

constexpr const char* kActivity = "org/emberkit/cpp/AppActivity";
constexpr const char* kConnectivity = "com/quenvoy/tumblewick/Connectivity";

// Creates the VM on the first call and returns the same one afterwards, because a process can hold
// only one and JNI offers no way to start another later. A failure is remembered as null, so each
// test then stops at the assertion in SetUp instead of trying again.
JavaVM* startVm() {
    static JavaVM* vm = [] {
        // The first option points into this string's buffer, so the string has to live until
        // JNI_CreateJavaVM returns.
        std::string classPath = std::string("-Djava.class.path=") + POPCORN_BINARY_DIR + "/host_java";
        // JavaVMOption takes a non-const char pointer, hence the casts on the literals. -Xrs makes
        // the VM use fewer signals, leaving the termination signals to the test program; the heap
        // limit, the serial collector and the first compiler tier keep the VM small.
        JavaVMOption options[] = {{classPath.data(), nullptr},
                                  {const_cast<char*>("-Xmx64m"), nullptr},
                                  {const_cast<char*>("-Xrs"), nullptr},
                                  {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
                                  {const_cast<char*>("-XX:TieredStopAtLevel=1"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(std::size(options));
        args.options = options;
        // An option the VM does not know makes the creation fail instead of being dropped
        // silently.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK)
            return static_cast<JavaVM*>(nullptr);
        return created;
    }();
    return vm;
}

// Puts a fresh JNI bridge in front of the one shared VM for each test. Java statics outlive a
// test, so recorded calls are drained at the start and a test sets the connection state it depends
// on.
class JniHostBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vm_ = startVm();
        ASSERT_NE(vm_, nullptr) << "cannot start the Java VM";
        // GetEnv succeeds only on a thread attached to the VM. The thread that created the VM is
        // attached, and the tests run on that same thread.
        ASSERT_EQ(vm_->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_6), JNI_OK);
        engine::host::setBridge(std::make_unique<engine::JniHostBridge>(vm_));
        // Throws away what an earlier test may have left in the Java class's record.
        takeCalls();
    }
    void TearDown() override { engine::host::setBridge(nullptr); }

    // The calls the Java class has recorded since the last take.
    std::string takeCalls() {
        jclass cls = env_->FindClass(kActivity);
        EXPECT_NE(cls, nullptr);
        jmethodID id = env_->GetStaticMethodID(cls, "takeCalls", "()Ljava/lang/String;");
        auto s = static_cast<jstring>(env_->CallStaticObjectMethod(cls, id));
        const char* chars = env_->GetStringUTFChars(s, nullptr);
        std::string out = chars;
        env_->ReleaseStringUTFChars(s, chars);
        env_->DeleteLocalRef(s);
        env_->DeleteLocalRef(cls);
        return out;
    }
    // Writes the Java static field directly, past the bridge, so that a later query through the
    // bridge has a known answer.
    void setConnected(bool value) {
        jclass cls = env_->FindClass(kConnectivity);
        env_->SetStaticBooleanField(cls, env_->GetStaticFieldID(cls, "connected", "Z"), value);
        env_->DeleteLocalRef(cls);
    }

    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
};

}  // namespace

TEST_F(JniHostBridgeTest, EveryOutwardCallReachesTheJavaClassWithItsSignature) {
    using engine::host::callStaticVoid;
    engine::trace::Capture trace;
    for (const char* m : {"hideAd", "showAd", "isAvailAd", "loadAdmob", "loadChartboost", "ShareImageJNI"})
        EXPECT_TRUE(callStaticVoid(kActivity, m, "()V")) << m;
    EXPECT_TRUE(callStaticVoid(kActivity, "setValueForCheckScreen", "(Ljava/lang/String;)V", {"closeApp"}));
    EXPECT_TRUE(callStaticVoid(kActivity, "showMoreApps", "(Ljava/lang/String;)V",
                               {"https://store.example/details?id=com.quenvoy.tumblewick"}));
    EXPECT_TRUE(callStaticVoid(kActivity, "loadApp",
                               "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                               {"5e1c0a7d", "", ""}));
    // The record shows the order and the exact arguments as Java saw them; the two empty strings
    // of loadApp arrive as empty strings and leave just the separators.
    EXPECT_EQ(takeCalls(),
              "hideAd\nshowAd\nisAvailAd\nloadAdmob\nloadChartboost\nShareImageJNI\n"
              "setValueForCheckScreen closeApp\n"
              "showMoreApps https://store.example/details?id=com.quenvoy.tumblewick\n"
              "loadApp 5e1c0a7d||\n");
    auto calls = trace.ofType("host.call");
    // Six calls without arguments and three with them, so index 8 is loadApp.
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_NE(calls[8].find(
                  "\"class\":\"org/emberkit/cpp/AppActivity\",\"method\":\"loadApp\",\"signature\":\"(Ljava/"
                  "lang/String;Ljava/lang/String;Ljava/lang/String;)V\",\"args\":[\"5e1c0a7d\",\"\",\"\"],"
                  "\"found\":true"),
              std::string::npos)
        << calls[8];

    setConnected(true);
    EXPECT_TRUE(engine::host::callStaticBool(kConnectivity, "isConnected", "()Z"));
    // Asking for both values proves that the result is read from Java and is not a constant.
    setConnected(false);
    EXPECT_FALSE(engine::host::callStaticBool(kConnectivity, "isConnected", "()Z"));
}

TEST_F(JniHostBridgeTest, StringsAreConvertedFromUtf8) {
    // e-acute, a CJK character, an emoji outside the basic plane, and bytes that are not UTF-8.
    EXPECT_TRUE(engine::host::callStaticVoid(kActivity, "showMoreApps", "(Ljava/lang/String;)V",
                                             {"caf\xc3\xa9 \xe6\x9c\xa8 \xf0\x9f\x8d\xbf \xff\xc0\xaf!"}));
    // Characters outside ASCII are spelled as code points. The emoji comes out as the single
    // U+1F37F, so its surrogate pair arrived whole, and the bytes ff, c0 and af give one U+FFFD
    // each. JNI's NewStringUTF expects modified UTF-8, in which such an emoji is encoded
    // differently, so the bytes cannot simply be passed through it.
    EXPECT_EQ(takeCalls(), "showMoreApps cafU+00E9 U+6728 U+1F37F U+FFFDU+FFFDU+FFFD!\n");
}

TEST_F(JniHostBridgeTest, MissingMethodsAreSkippedAndLeaveNoPendingException) {
    // With the field true, a false from the lookups below can only mean that the method was not
    // reached or failed.
    setConnected(true);
    struct Case {
        const char* cls;
        const char* method;
        const char* signature;
    };
    const Case missing[] = {
        {"com/quenvoy/tumblewick/NoSuchClass", "hideAd", "()V"},
        {kActivity, "noSuchMethod", "()V"},
        {kActivity, "showMoreApps", "()V"},  // right name, wrong signature
        {kActivity, "hideAd", "(I)V"},       // a signature the bridge does not call
    };
    for (const Case& c : missing) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.method + c.signature);
        EXPECT_FALSE(engine::host::callStaticVoid(c.cls, c.method, c.signature));
        // A failed JNI lookup leaves an exception pending, and most JNI functions must not be
        // called in that state. Checking inside the loop ties a leftover to the case that caused
        // it.
        EXPECT_FALSE(env_->ExceptionCheck());
    }
    EXPECT_FALSE(engine::host::callStaticBool("com/quenvoy/tumblewick/NoSuchClass", "isConnected", "()Z"));
    EXPECT_FALSE(engine::host::callStaticBool(kConnectivity, "isConnectedMissing", "()Z"));
    EXPECT_FALSE(env_->ExceptionCheck());
    // A method that throws: the exception is cleared and the bridge goes on.
    EXPECT_TRUE(engine::host::callStaticVoid(kActivity, "failing", "()V"));
    // A throwing void method still counts as called and gives true, while a throwing boolean
    // method has no result and reads as false.
    EXPECT_FALSE(engine::host::callStaticBool(kConnectivity, "isConnectedFailing", "()Z"));
    EXPECT_FALSE(env_->ExceptionCheck());
    EXPECT_TRUE(engine::host::callStaticBool(kConnectivity, "isConnected", "()Z"));
    // None of the skipped calls reached the Java class; only the method that threw left an entry.
    EXPECT_EQ(takeCalls(), "failing\n");
}

TEST_F(JniHostBridgeTest, ManyCallsDoNotExhaustLocalReferences) {
    auto bridge = std::make_unique<engine::JniHostBridge>(vm_);
    // Preloading is done on the bridge object itself, so it has to happen before ownership moves
    // to the global slot. An unknown class is reported as false and must leave no exception
    // behind.
    EXPECT_TRUE(bridge->preloadClass(kActivity));
    EXPECT_FALSE(bridge->preloadClass("com/quenvoy/tumblewick/NoSuchClass"));
    EXPECT_FALSE(env_->ExceptionCheck());
    engine::host::setBridge(std::move(bridge));
    // The default local frame holds 16 references; each call must free its own.
    for (int i = 0; i < 5000; ++i)
        ASSERT_TRUE(engine::host::callStaticVoid(kActivity, "loadApp",
                                                 "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                                                 {"k", "a", "b"}));
    // Each entry is 14 characters with its line break, so 5000 calls give 70000; a lost or cut
    // call would change the total.
    EXPECT_EQ(takeCalls().size(), 5000u * std::string("loadApp k|a|b\n").size());
}

TEST_F(JniHostBridgeTest, TheSharedLibraryLoadsIntoTheVm) {
    // System.load runs the library's JNI_OnLoad, which must accept the VM.
    const std::string path = std::string(POPCORN_BINARY_DIR) + "/libpopcorn_native.so";
    ASSERT_TRUE(engine::host::callStaticVoid("org/emberkit/cpp/NativeLoader", "load", "(Ljava/lang/String;)V",
                                             {path}));
    // The true above says only that the load method was called, and a Java method that throws
    // gives true as well. The outcome is therefore read from the class's static result field.
    jclass cls = env_->FindClass("org/emberkit/cpp/NativeLoader");
    auto s = static_cast<jstring>(
        env_->GetStaticObjectField(cls, env_->GetStaticFieldID(cls, "result", "Ljava/lang/String;")));
    const char* chars = env_->GetStringUTFChars(s, nullptr);
    EXPECT_STREQ(chars, "loaded");
    env_->ReleaseStringUTFChars(s, chars);
}
