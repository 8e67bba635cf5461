/*
 * Carries the Java host's events into the game: some callbacks set a global or a saved setting for
 * other code to read later, the others show a message, start the ad helper or end the director.
 * callNativeCallback reaches the same functions through a name table and passes null for both JNI
 * arguments, so a callback that starts to use its environment or object must first allow for null.
 */
#include "game/app/NativeCallbacks.h"

#include <cstdio>
#include <cstring>

#include "engine/core/Director.h"
#include "engine/platform/ApplicationServices.h"
#include "engine/storage/GameConfig.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/AdmobHelper.h"
#include "game/app/Globals.h"

extern "C" {

JNIEXPORT void JNICALL Java_org_emberkit_cpp_AppActivity_myCppFunction(JNIEnv*, jobject) {
    char key[48];
    // The item index is read when the callback runs, not when the video was asked for. With
    // requestVideoItemIndex at 3 the key is V4VC_PlayVideo3.
    std::snprintf(key, sizeof key, "V4VC_PlayVideo%d", requestVideoItemIndex);
    auto& settings = engine::SettingsStore::getInstance();
    settings.setBool(key, true);
    settings.setBool("V4VC_VideoAdd", true);
}

JNIEXPORT void JNICALL Java_org_emberkit_cpp_AppActivity_myInternetMessage(JNIEnv*, jobject) {
    engine::ApplicationServices::showMessageBox("", "No Ad to show");
}

JNIEXPORT void JNICALL Java_org_emberkit_cpp_AppActivity_AvailAd(JNIEnv*, jobject) {
    isAvail = true;
}
JNIEXPORT void JNICALL Java_org_emberkit_cpp_AppActivity_NotAvailAd(JNIEnv*, jobject) {
    isAvail = false;
}
JNIEXPORT void JNICALL Java_org_emberkit_cpp_AppActivity_ShowBannerAd(JNIEnv*, jobject) {
    // False lets the host's banner up: MyAds::checkSchedule calls showAd at its next check, if
    // there is internet and AdManage is off.
    IsBannerShow = false;
}
JNIEXPORT void JNICALL Java_org_emberkit_cpp_AppActivity_HideBannerAd(JNIEnv*, jobject) {
    // True sends MyAds::checkSchedule down its other branch, which hides the host's banner and
    // shows the in-house one.
    IsBannerShow = true;
}

JNIEXPORT void JNICALL Java_org_emberkit_cpp_AppActivity_initGameViaNative(JNIEnv*, jobject) {
    AdmobHelper::loadApp(engine::GameConfig::getInstance().get("mediationAppKey"), "", "");
}

JNIEXPORT void JNICALL Java_com_quenvoy_tumblewick_Feedback_endGame(JNIEnv*, jobject) {
    engine::Director::instance().end();
}

}  // extern "C"

namespace game {

bool callNativeCallback(const char* name) {
    struct Entry {
        const char* name;
        void (*fn)(JNIEnv*, jobject);
    };
    // A new callback needs a row here as well as its JNI function, or it cannot be called by name.
    // Names are compared exactly, upper and lower case included.
    static const Entry kEntries[] = {
        {"myCppFunction", Java_org_emberkit_cpp_AppActivity_myCppFunction},
        {"myInternetMessage", Java_org_emberkit_cpp_AppActivity_myInternetMessage},
        {"AvailAd", Java_org_emberkit_cpp_AppActivity_AvailAd},
        {"NotAvailAd", Java_org_emberkit_cpp_AppActivity_NotAvailAd},
        {"ShowBannerAd", Java_org_emberkit_cpp_AppActivity_ShowBannerAd},
        {"HideBannerAd", Java_org_emberkit_cpp_AppActivity_HideBannerAd},
        {"initGameViaNative", Java_org_emberkit_cpp_AppActivity_initGameViaNative},
        {"endGame", Java_com_quenvoy_tumblewick_Feedback_endGame},
    };
    for (const Entry& e : kEntries)
        if (std::strcmp(e.name, name) == 0) {
            e.fn(nullptr, nullptr);
            return true;
        }
    return false;
}

}  // namespace game
