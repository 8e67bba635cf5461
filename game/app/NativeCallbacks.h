#pragma once
// The functions the Java host calls into the game, under their JNI names. The host may call
// them on any thread, before the start too: each call is queued (engine/host/HostCallbacks.h)
// and its effect runs on the engine's thread, at the start of the next frame.
#include <jni.h>

extern "C" {
JNIEXPORT void JNICALL Java_org_emberkit_cpp_AppActivity_myCppFunction(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_org_emberkit_cpp_AppActivity_myInternetMessage(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_org_emberkit_cpp_AppActivity_AvailAd(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_org_emberkit_cpp_AppActivity_NotAvailAd(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_org_emberkit_cpp_AppActivity_ShowBannerAd(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_org_emberkit_cpp_AppActivity_HideBannerAd(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_org_emberkit_cpp_AppActivity_initGameViaNative(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_com_quenvoy_tumblewick_Feedback_endGame(JNIEnv*, jobject);
}

namespace game {
// Runs a native callback's effect at once, by its short name ("myCppFunction", "endGame",
// ...), as the desktop host and the headless runner's scripts do (on the engine's thread).
// False for an unknown name.
bool callNativeCallback(const char* name);
}  // namespace game
