/*
 * Checks the file layer and the configuration reader against real files in temporary directories.
 * The FileUtils tests mostly go through one shared instance, so a test that depends on its
 * writable directory or search path sets that first instead of relying on what an earlier test
 * left. The GameConfig tests use local objects, so nothing they load carries over. Refusals show
 * up as false or an empty value, and the checks then look at what was left behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Trace.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/GameConfig.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

using engine::FileUtils;

TEST(FileUtils, WritablePathIsCreatedAndEndsWithASeparator) {
    testing_support::TempDir dir;
    FileUtils& files = FileUtils::getInstance();
    files.setWritablePath(dir.file("data/nested"));
    const std::string& path = files.getWritablePath();
    // The path was given without a trailing slash, and neither "data" nor "nested" existed, so
    // both levels were created and the separator was added.
    EXPECT_EQ(path, dir.file("data/nested/"));
    EXPECT_TRUE(std::filesystem::is_directory(path));

    // Without a chosen directory the XDG data directory is used.
    setenv("XDG_DATA_HOME", dir.file("xdg").c_str(), 1);
    files.setWritablePath("");
    files.setApplicationName("tumblewick-test");
    EXPECT_EQ(files.getWritablePath(), dir.file("xdg/tumblewick-test/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("xdg/tumblewick-test")));

    // A chosen directory (--data DIR) wins over the application name.
    files.setWritablePath(dir.file("chosen"));
    // The name is set after the directory on purpose: if the latest call simply won, this would
    // yield a path ending in "other/".
    files.setApplicationName("other");
    EXPECT_EQ(files.getWritablePath(), dir.file("chosen/"));
}

TEST(FileUtils, ReadsWholeFilesAndWritesThemAtomically) {
    testing_support::TempDir dir;
    FileUtils& files = FileUtils::getInstance();
    files.setWritablePath(dir.path());
    EXPECT_TRUE(files.readWritableFile("moregame.json").empty());  // missing reads empty

    // Capturing starts just before the first write, so the two writes below are events 0 and 1.
    engine::trace::Capture trace;
    std::string body(70000, 'x');
    // Handled as a C string, this body would have length 0 instead of 70000.
    body[0] = '\0';  // binary content survives
    ASSERT_TRUE(files.writeWritableFile("moregame.json", body.data(), body.size()));
    engine::Bytes back = files.readWritableFile("moregame.json");
    EXPECT_EQ(std::string(back.begin(), back.end()), body);
    // Two bytes replace 70000; overwriting in place without truncating would still read back as
    // 70000.
    ASSERT_TRUE(files.writeWritableFile("moregame.json", "{}", 2));
    EXPECT_EQ(files.readWritableFile("moregame.json").size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("moregame.json.tmp")));
    ASSERT_EQ(trace.ofType("file.write").size(), 2u);
    EXPECT_NE(trace.ofType("file.write")[1].find("\"name\":\"moregame.json\",\"bytes\":2,\"ok\":true"),
              std::string::npos);

    // A failed write reports false and leaves the old file.
    std::filesystem::create_directory(dir.file("ro"));
    ASSERT_TRUE(FileUtils::writeFileAtomic(dir.file("ro/a.json"), "old", 3));
    // Mode 0500 takes write permission from the directory, not from a.json. Creating a temporary
    // file beside it or renaming over it fails, while opening a.json itself for writing would
    // still work.
    chmod(dir.file("ro").c_str(), 0500);
    if (geteuid() != 0) {  // root ignores the permission bits
        EXPECT_FALSE(FileUtils::writeFileAtomic(dir.file("ro/a.json"), "new", 3));
        engine::Bytes old;
        EXPECT_TRUE(FileUtils::readFile(dir.file("ro/a.json"), old));
        EXPECT_EQ(std::string(old.begin(), old.end()), "old");
    }
    // Entries in the directory can only be deleted once it is writable again.
    chmod(dir.file("ro").c_str(), 0700);
    // Unlike setWritablePath, writeFileAtomic does not create a missing parent directory.
    EXPECT_FALSE(FileUtils::writeFileAtomic(dir.file("missing-dir/a.json"), "x", 1));
}

TEST(FileUtils, AWriteThatRunsOutOfSpaceLeavesTheOldFile) {
    testing_support::TempDir dir;
    const std::string path = dir.file("RenderedImage.jpg");
    const std::string old(5000, 'o'), fresh(20000, 'n');
    ASSERT_TRUE(FileUtils::writeFileAtomic(path, old.data(), old.size()));
    // The disk fills up before the first byte, part-way, and one byte short of the end.
    for (rlim_t room : {0, 4096, 19999}) {
        SCOPED_TRACE(room);
        // Declared outside the block so that the limit's lifetime ends before the checks read
        // files and report.
        bool written;
        {
            testing_support::FileSizeLimit full(room);
            written = FileUtils::writeFileAtomic(path, fresh.data(), fresh.size());
        }
        EXPECT_FALSE(written);
        engine::Bytes back;
        ASSERT_TRUE(FileUtils::readFile(path, back));
        // With room for 4096 bytes, writing straight into the target would leave 4096 'n' here
        // instead of the 5000 'o'.
        EXPECT_EQ(std::string(back.begin(), back.end()), old);
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    }
    bool written;
    {
        // The other side of the boundary: 20000 bytes fit a limit of 20000, where 19999 failed
        // above.
        testing_support::FileSizeLimit exactlyEnough(20000);
        written = FileUtils::writeFileAtomic(path, fresh.data(), fresh.size());
    }
    EXPECT_TRUE(written);
    EXPECT_EQ(std::filesystem::file_size(path), fresh.size());
}

TEST(FileUtils, NamesFromOutsideNeverReachAPath) {
    testing_support::TempDir dir;
    FileUtils& files = FileUtils::getInstance();
    // The writable directory sits one level down, so "../settings.txt" would land in the temporary
    // directory itself, where the check below looks for it.
    files.setWritablePath(dir.file("w"));
    for (const char* bad :
         {"", "../settings.txt", "a/b.png", "/etc/passwd", ".hidden", "..", "a\\b", "x\n.json"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(FileUtils::isValidFileName(bad));
        EXPECT_FALSE(files.writeWritableFile(bad, "x", 1));
    }
    // Plain letters only, so the length of 129 is the sole reason for refusal.
    EXPECT_FALSE(files.writeWritableFile(std::string(129, 'a'), "x", 1));
    EXPECT_FALSE(std::filesystem::exists(dir.file("settings.txt")));
    for (const char* good : {"webPoster5.png", "RenderedImage.jpg", "add oil.mp3", "bg_popcorn.mp3"})
        EXPECT_TRUE(FileUtils::isValidFileName(good)) << good;
}

TEST(FileUtils, AssetsAreFoundByBareNameThroughTheSearchPath) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.file("a"));
    std::filesystem::create_directories(dir.file("b"));
    std::ofstream(dir.file("b/add oil.mp3")) << "x";
    std::ofstream(dir.file("a/button.mp3")) << "x";
    std::ofstream(dir.file("b/button.mp3")) << "x";
    FileUtils& files = FileUtils::getInstance();
    // The search path belongs to the shared instance; entries from elsewhere could otherwise
    // answer these lookups.
    files.clearAssetSearchPaths();
    files.addAssetSearchPath(dir.file("a"));
    files.addAssetSearchPath(dir.file("b"));
    EXPECT_EQ(files.fullPathForAsset("add oil.mp3"), dir.file("b/add oil.mp3"));
    // Both directories hold button.mp3, and "a" wins because it was added first.
    EXPECT_EQ(files.fullPathForAsset("button.mp3"), dir.file("a/button.mp3"));
    EXPECT_EQ(files.fullPathForAsset("none.mp3"), "");
    // This file does exist when resolved from either directory, so the empty answer comes from
    // refusing the name, not from a failed lookup.
    EXPECT_EQ(files.fullPathForAsset("../a/button.mp3"), "");
    files.clearAssetSearchPaths();
}

TEST(GameConfig, ShippedFileHoldsEveryBuiltInSetting) {
    engine::GameConfig config;
    ASSERT_TRUE(config.loadFile(POPCORN_SOURCE_DIR "/config/game.conf"));
    for (const char* key : {"webServiceHost", "storeAppLink", "storeDeveloperLink", "socialPageLink",
                            "microBlogLink", "videoChannelLink", "privacyPolicyLink", "mediationAppKey"})
        EXPECT_FALSE(config.get(key).empty()) << key;
    EXPECT_TRUE(engine::GameConfig::isValidAppKey(config.get("mediationAppKey")));
    EXPECT_NE(config.get("videoChannelLink").find("sub_confirmation=1"), std::string::npos);
    EXPECT_NE(config.get("storeAppLink").find("/store/apps/details?id=com.quenvoy.tumblewick"),
              std::string::npos);
    EXPECT_NE(config.get("storeDeveloperLink").find("/store/apps/developer?id=Quenvoy"), std::string::npos);
}

TEST(GameConfig, InvalidValuesReadAsEmpty) {
    engine::GameConfig config;
    config.loadText(
        "# comment\n"
        "webServiceHost = evil.example/path?x=\n"
        "mediationAppKey = 5E1C0A7D\n"
        "storeAppLink = javascript:alert(1)\n"
        "socialPageLink =   https://ok.example/page  \n"
        "no equals sign\n"
        "microBlogLink = https://x.example/a b\n");
    EXPECT_EQ(config.get("webServiceHost"), "");
    EXPECT_EQ(config.get("mediationAppKey"), "");
    EXPECT_EQ(config.get("storeAppLink"), "");
    // Spaces around the value are trimmed, whereas the space inside the microBlogLink value makes
    // that one invalid.
    EXPECT_EQ(config.get("socialPageLink"), "https://ok.example/page");
    EXPECT_EQ(config.get("microBlogLink"), "");
    EXPECT_FALSE(config.loadFile("/nonexistent/game.conf"));
    // A failed load also drops what was loaded before: this key had a valid value until then.
    EXPECT_FALSE(config.has("socialPageLink"));
}

TEST(GameConfig, AKeyWithAnInvalidValueIsLoggedEscaped) {
    // The key holds a terminal control sequence, a bell and a byte that is not UTF-8.
    std::vector<std::string> lines;
    // The sink writes to a local vector by reference, so the old sink must be back before the test
    // returns, including an early return from ASSERT_EQ.
    auto old = engine::setLogSink(
        [&](engine::LogLevel, std::string_view, std::string_view text) { lines.emplace_back(text); });
    engine::GameConfig config;
    config.loadText("\x1b]0;owned\x07\xff\\Link = javascript:alert(1)\n");
    engine::setLogSink(old);
    ASSERT_EQ(lines.size(), 1u);
    // The key's own backslash comes out doubled, which keeps it distinct from the backslashes that
    // introduce escaped bytes.
    EXPECT_NE(lines[0].find("\"\\x1b]0;owned\\x07\\xff\\\\Link\""), std::string::npos) << lines[0];
    // Where char is signed, a raw 0xff is negative and fails the lower bound; where it is
    // unsigned, it fails the upper one. Printing it as a number keeps the raw byte out of the test
    // output.
    for (char c : lines[0]) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << int(c);
}

TEST(GameConfig, OnlyARegularFileOfBoundedSizeIsRead) {
    // The configuration is named on the command line: a device is never read to its end
    // (/dev/zero has none), a directory or an oversized file is refused.
    testing_support::TempDir dir;
    // One byte over the limit, and all '#', so size is what rules it out, not a malformed setting.
    std::ofstream(dir.file("big.conf")) << std::string(engine::GameConfig::kMaxFileBytes + 1, '#');
    for (const std::string& path : {std::string("/dev/zero"), dir.path(), dir.file("big.conf")}) {
        engine::GameConfig config;
        // Loaded beforehand so that the empty value below proves a refused file clears earlier
        // settings.
        config.loadText("webServiceHost = kept.example\n");
        EXPECT_FALSE(config.loadFile(path)) << path;
        EXPECT_EQ(config.get("webServiceHost"), "") << path;
    }
}
