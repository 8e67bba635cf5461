#pragma once
// Everything the game asks of the Java host: each operation is one static call on the host
// activity (or the connectivity class), skipped when the host lacks the method.
#include <string>

class AdmobHelper {
  public:
    AdmobHelper() = delete;

    static void hideAd();
    static void showAd();
    static void isAvailAd();
    static void loadAdmob();
    static void loadChartBoost();
    static void setValueForCheckScreen(const std::string& marker);
    static void showMoreApps(const std::string& url);
    static void loadApp(const std::string& key, const std::string& second, const std::string& third);
    static void ShareImageJNI();
    // False also when the host has no connectivity test.
    static bool isInternetConnected();

    static constexpr const char* kActivityClass = "org/emberkit/cpp/AppActivity";
    static constexpr const char* kConnectivityClass = "com/quenvoy/tumblewick/Connectivity";
    static constexpr const char* kFeedbackClass = "com/quenvoy/tumblewick/Feedback";
};
