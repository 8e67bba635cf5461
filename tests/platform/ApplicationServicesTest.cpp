/*
 * Checks which links may leave the game, what the headless mode records in place of real side
 * effects, and how the desktop mode hands a link to an external program. The mode, the opener and
 * the handler for unopened links are static settings shared by the whole process, so each test
 * picks its mode first and the desktop test puts its changes back at the end. Handler calls are
 * queued for the main thread and run only when the test drains that queue.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/platform/ApplicationServices.h"
#include "engine/platform/Trace.h"
#include "support/TempDir.h"

using engine::ApplicationServices;

TEST(ApplicationServices, OnlyHttpAndHttpsLinksAreOpened) {
    // The last entry shows that the scheme is compared without regard to case.
    for (const char* good : {"https://store.example/store/apps/details?id=com.quenvoy.copperfinch",
                             "http://www.example.org/privacy", "HTTPS://EXAMPLE.ORG/"})
        EXPECT_TRUE(ApplicationServices::isOpenableUrl(good)) << good;
    for (const char* bad :
         {"", "file:///etc/passwd", "javascript:alert(1)", "market://details?id=x", "https://", "https:///x",
          "https://a.example/x y", "https://a.example/\n--help", "-https://a.example", "intent://x"})
        EXPECT_FALSE(ApplicationServices::isOpenableUrl(bad)) << bad;
}

TEST(ApplicationServices, HeadlessRecordsLinksAndMessageBoxesInTheTrace) {
    ApplicationServices::setMode(engine::PlatformMode::Headless);
    engine::trace::Capture trace;
    EXPECT_TRUE(ApplicationServices::openURL("https://social.example/quenvoy"));
    EXPECT_FALSE(ApplicationServices::openURL("file:///etc/passwd"));
    ApplicationServices::showMessageBox("Please check your internet connection and try again",
                                        "No connection to store");
    ApplicationServices::showMessageBox("", "No Ad to show");
    // The refused file link is recorded as well, with "opened":false, so two events are expected
    // although one link was accepted.
    auto opened = trace.ofType("url.open");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(opened[0].find("\"url\":\"https://social.example/quenvoy\",\"opened\":true"),
              std::string::npos);
    EXPECT_NE(opened[1].find("\"opened\":false"), std::string::npos);
    auto boxes = trace.ofType("messageBox");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("\"title\":\"No connection to store\",\"message\":\"Please check your internet "
                            "connection and try again\""),
              std::string::npos);
    EXPECT_NE(boxes[1].find("\"title\":\"No Ad to show\",\"message\":\"\""), std::string::npos);
}

TEST(ApplicationServices, DesktopHandsTheUrlToTheOpenerAsOneArgumentWithoutAShell) {
    testing_support::TempDir dir;
    const std::string opener = dir.file("opener");
    const std::string out = dir.file("args.txt");
    {
        // The script writes to a .tmp name and renames it, so the wait below never finds a
        // half-written args.txt. The inner scope closes the stream, which flushes the script
        // before it is run.
        std::ofstream script(opener);
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out << ".tmp' && mv '" << out << ".tmp' '"
               << out << "'\n";
    }
    chmod(opener.c_str(), 0755);
    ApplicationServices::setMode(engine::PlatformMode::Desktop);
    ApplicationServices::setUrlOpener(opener);
    // A shell would act on the `;`, `${IFS}`, `&`, `$(id)`, `|` and backquotes and create the file
    // "pwned". Passed as one argument, the text reaches the script unchanged, which prints an
    // argument count of 1 and then the URL.
    const std::string url = "https://x.example/a;touch${IFS}" + dir.file("pwned") + "&$(id)|`id`";
    EXPECT_TRUE(ApplicationServices::openURL(url));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("pwned")));

    // No opener, or one that finds no browser: the person is shown the link, once a click
    // (the opener that took the first link shows nothing).
    std::vector<std::string> shown;
    ApplicationServices::setUnopenedLinkHandler([&](const std::string& link) { shown.push_back(link); });
    ApplicationServices::setUrlOpener(dir.file("no-such-opener"));
    EXPECT_FALSE(ApplicationServices::openURL("https://x.example/"));
    // The handler has not been relied on before this point: draining the queue is what delivers
    // the link to `shown`.
    engine::drainMainThreadTasks();
    EXPECT_EQ(shown, std::vector<std::string>{"https://x.example/"});
    const std::string failing = dir.file("failing");
    std::ofstream(failing) << "#!/bin/sh\nexit 3\n";
    chmod(failing.c_str(), 0755);
    ApplicationServices::setUrlOpener(failing);
    // True here means that the opener was started. Its exit status 3 becomes known later, which is
    // why the loop below keeps draining until the second link arrives or 5 s pass.
    EXPECT_TRUE(ApplicationServices::openURL("https://y.example/"));
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (shown.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        engine::drainMainThreadTasks();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"https://x.example/", "https://y.example/"}));
    // The handler holds a reference to the local `shown`, so it must be removed before this test
    // returns.
    ApplicationServices::setUnopenedLinkHandler(nullptr);
    ApplicationServices::setUrlOpener("xdg-open");
    ApplicationServices::setMode(engine::PlatformMode::Headless);
}
