#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/platform/ApplicationServices.h"
#include "engine/platform/Trace.h"

namespace {
constexpr const char* kActivity = "org/emberkit/cpp/AppActivity";
constexpr const char* kConnectivity = "com/quenvoy/tumblewick/Connectivity";
}  // namespace

TEST(DesktopHostBridge, AnswersTheActivityCallsAndOpensStoreLinks) {
    engine::ApplicationServices::setMode(engine::PlatformMode::Headless);
    engine::trace::Capture trace;
    bool online = false;
    engine::DesktopHostOptions options;
    // The callback reads the local by reference, and changing it between two calls on the same
    // bridge changes the answer, so the state is asked for at each call and not kept from the
    // first.
    options.connected = [&] { return online; };
    engine::host::setBridge(engine::makeDesktopHostBridge(options));

    EXPECT_FALSE(engine::host::callStaticBool(kConnectivity, "isConnected", "()Z"));
    online = true;
    EXPECT_TRUE(engine::host::callStaticBool(kConnectivity, "isConnected", "()Z"));
    for (const char* m : {"hideAd", "showAd", "isAvailAd", "loadAdmob", "loadChartboost", "ShareImageJNI"})
        EXPECT_TRUE(engine::host::callStaticVoid(kActivity, m, "()V")) << m;
    EXPECT_TRUE(
        engine::host::callStaticVoid(kActivity, "showMoreApps", "(Ljava/lang/String;)V",
                                     {"https://store.example/apps/details?id=com.quenvoy.pebbleharp"}));
    // The result tells whether the method was found, not whether the link was opened: this call
    // returns true, yet its url.open entry below says opened false.
    EXPECT_TRUE(
        engine::host::callStaticVoid(kActivity, "showMoreApps", "(Ljava/lang/String;)V", {"file:///etc"}));
    EXPECT_TRUE(engine::host::callStaticVoid(kActivity, "loadApp",
                                             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                                             {"5e1c0a7d", "", ""}));
    // Wrong argument count or unknown method: skipped.
    EXPECT_FALSE(engine::host::callStaticVoid(kActivity, "showMoreApps", "(Ljava/lang/String;)V"));
    EXPECT_FALSE(engine::host::callStaticVoid(kActivity, "vibrate", "()V"));

    auto opened = trace.ofType("url.open");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(opened[0].find("com.quenvoy.pebbleharp\",\"opened\":true"), std::string::npos);
    EXPECT_NE(opened[1].find("\"opened\":false"), std::string::npos);
    auto calls = trace.ofType("host.call");
    // Two connectivity calls, six plain ones, two showMoreApps, one loadApp and the two skipped
    // ones make 13, so calls that find no method are traced as well.
    ASSERT_EQ(calls.size(), 13u);
    EXPECT_NE(calls.back().find("\"method\":\"vibrate\",\"signature\":\"()V\",\"args\":[],\"found\":false"),
              std::string::npos);

    // Without a host every call is skipped and the host reads as offline.
    engine::host::setBridge(nullptr);
    EXPECT_FALSE(engine::host::callStaticVoid(kActivity, "hideAd", "()V"));
    EXPECT_FALSE(engine::host::callStaticBool(kConnectivity, "isConnected", "()Z"));
}

TEST(DesktopHostBridge, BannerCallsAreLoggedOncePerChangeOfState) {
    std::vector<std::string> lines;
    // Other log lines may pass through the sink, so only those with the desktop wording are kept.
    auto old = engine::setLogSink([&](engine::LogLevel, std::string_view, std::string_view text) {
        if (text.find("desktop: nothing to do") != std::string_view::npos) lines.emplace_back(text);
    });
    engine::host::setBridge(engine::makeDesktopHostBridge());
    // The in-house banner's 0.1 s tick asks again and again.
    for (const char* m : {"hideAd", "hideAd", "hideAd", "showAd", "showAd", "hideAd", "hideAd"})
        EXPECT_TRUE(engine::host::callStaticVoid(kActivity, m, "()V")) << m;
    engine::host::setBridge(nullptr);
    // The sink holds a reference to a local list, so the old one must be back before the test
    // returns.
    engine::setLogSink(old);
    // Seven calls give three lines: the runs are hide three times, show twice and hide twice, and
    // only the first call of each run is logged.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"hideAd (desktop: nothing to do)", "showAd (desktop: nothing to do)",
                                        "hideAd (desktop: nothing to do)"}));
}

// The desktop player tells where the photograph is instead of a share sheet.
TEST(DesktopHostBridge, ShareCallsTheDesktopsShareWhenGiven) {
    int shared = 0;
    engine::DesktopHostOptions options;
    options.share = [&] { ++shared; };
    engine::host::setBridge(engine::makeDesktopHostBridge(options));
    EXPECT_TRUE(engine::host::callStaticVoid(kActivity, "ShareImageJNI", "()V"));
    EXPECT_TRUE(engine::host::callStaticVoid(kActivity, "ShareImageJNI", "()V"));
    engine::host::setBridge(nullptr);
    EXPECT_EQ(shared, 2);
}

// The arity is the number of string arguments, and -1 marks a rejected signature, since 0 is a
// valid count. The result type goes out through the optional pointer.
TEST(HostSignature, OnlyStringArgumentsAndVoidOrBooleanResults) {
    char ret = 0;
    EXPECT_EQ(engine::hostSignatureArity("()V", &ret), 0);
    EXPECT_EQ(ret, 'V');
    EXPECT_EQ(engine::hostSignatureArity("()Z", &ret), 0);
    EXPECT_EQ(ret, 'Z');
    EXPECT_EQ(engine::hostSignatureArity("(Ljava/lang/String;)V"), 1);
    EXPECT_EQ(engine::hostSignatureArity("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"), 3);
    // In order: nothing at all, no result type, an int argument, an int result, a class name
    // without its semicolon, a class other than String, and a character left over after the
    // result.
    for (const char* bad : {"", "()", "(I)V", "()I", "(Ljava/lang/String)V", "(Ljava/lang/Object;)V", "()VV"})
        EXPECT_EQ(engine::hostSignatureArity(bad), -1) << bad;
}
