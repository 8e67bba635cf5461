// The library's load hook. A .cc file, outside the engine archive's glob, so that only the shared
// library carries JNI_OnLoad; programs linking the static engine do not.
#include <jni.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/host/JniHostBridge.h"
#include "engine/platform/ApplicationServices.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    // A library a Java VM loads has no desktop: no opener program, no SDL message boxes.
    engine::ApplicationServices::setMode(engine::PlatformMode::Headless);
    engine::host::setBridge(std::make_unique<engine::JniHostBridge>(vm));
    if (popcornGameInit) {
        popcornGameInit(env);
    } else {
        ENGINE_WARN("library loaded without a game init entry point");
    }
    return JNI_VERSION_1_6;
}
