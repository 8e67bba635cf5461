/*
 * Turns calls from the Java host into small effects on the game: reward settings, ad globals, a
 * message box, the start of ad mediation, the end of the game. Each effect is one function without
 * arguments. The JNI functions pass it to host::post under a short name, while callNativeCallback
 * looks up the same function in kCallbacks and runs it directly, so both routes end in the same
 * code. A new callback needs an effect, a table row and a JNI function.
 */
#include "game/app/NativeCallbacks.h"

#include <cstdio>
#include <cstring>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/host/HostCallbacks.h"
#include "engine/platform/ApplicationServices.h"
#include "engine/storage/GameConfig.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/AdmobHelper.h"
#include "game/app/Globals.h"

namespace {

// What each callback does, run on the engine's thread.
void rewardedVideoFinished() {
    char key[48];
    // The index is read when the effect runs, not when the host called, so requestVideoItemIndex
    // must still hold the requested item by then. With 7 the key is "V4VC_PlayVideo7". The buffer
    // has room for the 14 letters of the prefix and any int.
    std::snprintf(key, sizeof key, "V4VC_PlayVideo%d", requestVideoItemIndex);
    auto& settings = engine::SettingsStore::getInstance();
    settings.setBool(key, true);
    settings.setBool("V4VC_VideoAdd", true);
}
void noAdToShow() {
    engine::ApplicationServices::showMessageBox("", "No Ad to show");
}
void adAvailable() {
    isAvail = true;
}
void adNotAvailable() {
    isAvail = false;
}
void hostBannerShown() {
    IsBannerShow = false;
}
void hostBannerHidden() {
    IsBannerShow = true;
}
void startAdMediation() {
    AdmobHelper::loadApp(engine::GameConfig::getInstance().get("mediationAppKey"), "", "");
}
void quitGame() {
    engine::Director::instance().end();
}

struct Entry {
    const char* name;
    engine::host::Callback effect;
};
constexpr Entry kCallbacks[] = {
    {"myCppFunction", rewardedVideoFinished},
    {"myInternetMessage", noAdToShow},
    {"AvailAd", adAvailable},
    {"NotAvailAd", adNotAvailable},
    {"ShowBannerAd", hostBannerShown},
    {"HideBannerAd", hostBannerHidden},
    {"initGameViaNative", startAdMediation},
    {"endGame", quitGame},
};

}  // namespace

// The host may call from any thread and before the start: each call is queued and the
// frame loop delivers it on the engine's thread.
extern "C" {

JNIEXPORT void JNICALL Java_org_emberkit_cpp_AppActivity_myCppFunction(JNIEnv*, jobject) {
    engine::host::post("myCppFunction", rewardedVideoFinished);
}
JNIEXPORT void JNICALL Java_org_emberkit_cpp_AppActivity_myInternetMessage(JNIEnv*, jobject) {
    engine::host::post("myInternetMessage", noAdToShow);
}
JNIEXPORT void JNICALL Java_org_emberkit_cpp_AppActivity_AvailAd(JNIEnv*, jobject) {
    engine::host::post("AvailAd", adAvailable);
}
JNIEXPORT void JNICALL Java_org_emberkit_cpp_AppActivity_NotAvailAd(JNIEnv*, jobject) {
    engine::host::post("NotAvailAd", adNotAvailable);
}
JNIEXPORT void JNICALL Java_org_emberkit_cpp_AppActivity_ShowBannerAd(JNIEnv*, jobject) {
    engine::host::post("ShowBannerAd", hostBannerShown);
}
JNIEXPORT void JNICALL Java_org_emberkit_cpp_AppActivity_HideBannerAd(JNIEnv*, jobject) {
    engine::host::post("HideBannerAd", hostBannerHidden);
}
JNIEXPORT void JNICALL Java_org_emberkit_cpp_AppActivity_initGameViaNative(JNIEnv*, jobject) {
    engine::host::post("initGameViaNative", startAdMediation);
}
JNIEXPORT void JNICALL Java_com_quenvoy_tumblewick_Feedback_endGame(JNIEnv*, jobject) {
    // The test only decides whether the warning is logged; the call is posted in both cases.
    if (!engine::host::engineRunning())
        engine::logMessage(engine::LogLevel::Warning, "host",
                           "endGame before the start: the game will end at its first frame (nativeFrame "
                           "returns false)");
    engine::host::post("endGame", quitGame);
}

}  // extern "C"

namespace game {

bool callNativeCallback(const char* name) {
    // The effect has finished when this returns true, since nothing is queued here. The comparison
    // is exact, so "endgame" finds no row and gives false. `name` must not be null, because strcmp
    // reads it.
    for (const Entry& e : kCallbacks)
        if (std::strcmp(e.name, name) == 0) {
            e.effect();
            return true;
        }
    return false;
}

}  // namespace game
