/*
 * Forwards each request to a static Java method through the host bridge, nearly all of them by way
 * of one helper that fills in the activity class.
 */
#include "game/app/AdmobHelper.h"

#include "engine/host/HostBridge.h"

namespace {
// The signature is a JNI descriptor and must agree with args in number and type. Each bit in
// secretArgs marks the argument at that index.
void callActivity(const char* method, const char* signature, const engine::HostArgs& args = {},
                  unsigned secretArgs = 0) {
    engine::host::callStaticVoid(AdmobHelper::kActivityClass, method, signature, args, secretArgs);
}
}  // namespace

void AdmobHelper::hideAd() {
    callActivity("hideAd", "()V");
}
void AdmobHelper::showAd() {
    callActivity("showAd", "()V");
}
void AdmobHelper::isAvailAd() {
    // Declared void on the Java side, so no answer comes back through this call.
    callActivity("isAvailAd", "()V");
}
void AdmobHelper::loadAdmob() {
    callActivity("loadAdmob", "()V");
}
void AdmobHelper::loadChartBoost() {
    // The Java name has a lower-case b, unlike the C++ one; JNI lookup is case-sensitive.
    callActivity("loadChartboost", "()V");
}

void AdmobHelper::setValueForCheckScreen(const std::string& marker) {
    callActivity("setValueForCheckScreen", "(Ljava/lang/String;)V", {marker});
}

void AdmobHelper::showMoreApps(const std::string& url) {
    callActivity("showMoreApps", "(Ljava/lang/String;)V", {url});
}

void AdmobHelper::loadApp(const std::string& key, const std::string& second, const std::string& third) {
    // The key starts the host's ad mediation; it never reaches the trace.
    callActivity("loadApp", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", {key, second, third},
                 1u << 0);
}

void AdmobHelper::ShareImageJNI() {
    callActivity("ShareImageJNI", "()V");
}

bool AdmobHelper::isInternetConnected() {
    return engine::host::callStaticBool(kConnectivityClass, "isConnected", "()Z");
}
