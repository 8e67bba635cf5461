#pragma once
// The host bridge on a real Java VM.
//
// Each call: attach the calling thread if needed, open a local reference frame, look up the
// class and the static method, turn the UTF-8 arguments into Java strings (UTF-16, invalid
// bytes become U+FFFD), call, clear and log any exception the method throws, and pop the
// frame, which frees every local reference made. Calls are made on the engine's thread.
//
// Lookups are made once: classes are kept as global references and method ids by class,
// name and signature. A class or method the host lacks is logged once, with its full JNI
// name ("host method not found: org/emberkit/cpp/AppActivity.hideAd()V"), and every call to
// it is skipped without looking again.
//
// On the phone the VM comes from the library's load hook: JNI_OnLoad (JniEntry.cc) installs
// this bridge and calls the game's init entry point `popcornGameInit(JNIEnv*)`.
#include <jni.h>

#include <map>
#include <mutex>
#include <string>

#include "engine/host/HostBridge.h"

namespace engine {

class JniHostBridge : public HostBridge {
  public:
    explicit JniHostBridge(JavaVM* vm) : vm_(vm) {}

    bool callStaticVoid(std::string_view classPath, std::string_view method, std::string_view signature,
                        const HostArgs& args) override;
    std::optional<bool> callStaticBool(std::string_view classPath, std::string_view method,
                                       std::string_view signature) override;

    JavaVM* vm() const { return vm_; }
    // Finds a class now and keeps a global reference to it for later calls. On the phone a
    // thread the engine attached itself sees only the system's classes, so the game's init
    // entry point (running on the VM's loading thread) preloads the host classes here.
    // Returns false when the class cannot be found (the caller says so in the log).
    bool preloadClass(std::string_view classPath);
    ~JniHostBridge() override;
    // A new local Java string from UTF-8 text (null on failure, with the exception cleared).
    static jstring newString(JNIEnv* env, std::string_view utf8);

  private:
    JNIEnv* env();
    // The method (and its class in `cls`); null when either is absent.
    jmethodID lookup(JNIEnv* env, std::string_view classPath, std::string_view method,
                     std::string_view signature, jclass* cls);
    // The class, found once (null when the host lacks it, logged when `logMissing`). The
    // caller holds mutex_.
    jclass findClass(JNIEnv* env, std::string_view classPath, bool logMissing);
    JavaVM* vm_;
    std::mutex mutex_;                                       // the two caches
    std::map<std::string, jclass, std::less<>> classes_;     // global references; null: absent
    std::map<std::string, jmethodID, std::less<>> methods_;  // "class.method(sig)"; null: absent
};

}  // namespace engine

// The game's init entry point, called by JNI_OnLoad with the loading thread's environment.
extern "C" void popcornGameInit(JNIEnv* env) __attribute__((weak));
