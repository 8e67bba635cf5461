#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/UserError.h"

// A caller's mistake stops a debug build (and so the sanitizer build of the test script) at
// once; a release build logs it and lets the caller take its fallback.
TEST(UserErrorDeathTest, AFailedCheckStopsADebugBuildAndIsLoggedInRelease) {
    EXPECT_TRUE(ENGINE_CHECK_USE(1 + 1 == 2, "never logged"));
#ifdef NDEBUG
    std::string logged;
    engine::LogSink old =
        engine::setLogSink([&](engine::LogLevel level, std::string_view, std::string_view m) {
            if (level == engine::LogLevel::Error) logged += std::string(m);
        });
    const bool ok = ENGINE_CHECK_USE(false, "a tool must be a child of its scene's layer");
    engine::setLogSink(old);
    EXPECT_FALSE(ok);
    EXPECT_NE(logged.find("misuse at "), std::string::npos) << logged;
    EXPECT_NE(logged.find("UserErrorTest.cpp"), std::string::npos) << logged;
    EXPECT_NE(logged.find("a tool must be a child of its scene's layer"), std::string::npos) << logged;
#else
    EXPECT_DEATH(ENGINE_CHECK_USE(false, "a tool must be a child"),
                 "misuse at .*UserErrorTest.cpp.*a tool must be a child");
#endif
}
