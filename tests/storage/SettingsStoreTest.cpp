/*
 * Tests a settings store that keeps typed key/value pairs in memory and saves them to a text file.
 * Sets change memory first, and a frame-end hook, an explicit flush() or the destructor then
 * writes the file, which the next store's constructor reads back. Many tests therefore close one
 * store in an inner scope before opening a second on the same path. The damage tests separate a
 * bad line, which costs one value, from a file that is unusable as a whole, which is moved aside
 * so the run starts empty. Log sinks and frame-end hooks are global, so a test that swaps the sink
 * has to put the old one back. Several cases need POSIX signals, fork() and /proc.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/platform/Trace.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "support/TempDir.h"

using engine::SettingsStore;

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file, so callers that
// care must check existence separately.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The first-run and every-run writes the game makes at start-up.
void writeStartupKeys(SettingsStore& s, bool firstRun) {
    // The longest name built here, "V4VC_PlayVideo100", takes 18 bytes with its terminator, and
    // snprintf would cut a longer one instead of overrunning the buffer.
    char key[64];
    if (firstRun) {
        s.setInt("getPosterTurnIndex", 1);
        s.setBool("isSound", true);
        s.setBool("isFirstTime", true);
        s.setInt("WhichLevel", 1);
        s.setInt("TotalGameCoin", 0);
        s.setInt("HintCount", 0);
        for (int i = 1; i <= 200; ++i) {
            std::snprintf(key, sizeof key, "isLevel_Next%d", i);
            s.setBool(key, false);
        }
        s.setBool("V4VC_VideoAdd", false);
        s.setBool("FirstHint", false);
    }
    // Both ends are included, so this makes 101 keys on every run, on top of the 208 that only a
    // first run sets.
    for (int i = 0; i <= 100; ++i) {
        std::snprintf(key, sizeof key, "V4VC_PlayVideo%d", i);
        s.setBool(key, false);
    }
}

}  // namespace

TEST(SettingsStore, AbsentAndMismatchedTypesReadAsDefaults) {
    testing_support::TempDir dir;
    SettingsStore s(dir.file("settings.txt"));
    EXPECT_FALSE(s.getBool("isFirstTime"));
    EXPECT_EQ(s.getInt("isScrollTime_Level"), 0);
    EXPECT_EQ(s.getFloat("volume"), 0.0f);
    EXPECT_EQ(s.getString("webPosterGameLink1"), "");
    s.setInt("n", 7);
    s.setString("link", "https://example.test/a?b=c");
    EXPECT_EQ(s.getInt("n"), 7);
    // 7 is non-zero, so false here shows that a value is not converted on reading: a getter of
    // another type sees its own default.
    EXPECT_FALSE(s.getBool("n"));
    EXPECT_EQ(s.getString("n"), "");
    EXPECT_EQ(s.getInt("link"), 0);
    // A set with another type replaces the value and its type.
    s.setBool("n", true);
    EXPECT_TRUE(s.getBool("n"));
    EXPECT_EQ(s.getInt("n"), 0);
}

TEST(SettingsStore, ValuesRoundTripThroughTheFile) {
    testing_support::TempDir dir;
    // Tab and newline separate fields and entries in the file, and the backslash starts an escape,
    // so each must be escaped on writing and restored on reading. The last bytes are a two-byte
    // and a four-byte UTF-8 sequence.
    const std::string tricky = "tab\there\nnew line \\ back\\slash \xc3\xa9\xf0\x9f\x8d\xbf";
    {
        SettingsStore s(dir.file("settings.txt"));
        s.setBool("isSound", true);
        // The smallest int is spelled as a subtraction because 2147483648 does not fit in an int,
        // and the minus sign would only be applied after the literal is read.
        s.setInt("neg", -2147483647 - 1);
        s.setFloat("f", 0.1f);
        s.setString("s", tricky);
        s.setString("key with\ttab", "v");
        s.setString("empty", "");
        ASSERT_TRUE(s.flush());
    }
    SettingsStore s(dir.file("settings.txt"));
    EXPECT_TRUE(s.getBool("isSound"));
    EXPECT_EQ(s.getInt("neg"), -2147483647 - 1);
    // The comparison is exact, so the text form of a float must carry enough digits to give back
    // the same bits; 0.1f has no exact decimal short form.
    EXPECT_EQ(s.getFloat("f"), 0.1f);
    EXPECT_EQ(s.getString("s"), tricky);
    EXPECT_EQ(s.getString("key with\ttab"), "v");
    // getString() returns an empty string for a missing key too, so only has() can show that the
    // empty value was stored.
    EXPECT_TRUE(s.has("empty"));
}

TEST(SettingsStore, SetsOfOneFrameAreWrittenOnceAtFrameEnd) {
    testing_support::TempDir dir;
    engine::trace::Capture trace;
    {
        SettingsStore s(dir.file("settings.txt"));
        writeStartupKeys(s, true);  // 9 entries (208 keys) + 101 keys in one frame
        // The sets have only reached memory so far; a write per set would cost 309 file writes in
        // this one frame.
        EXPECT_EQ(s.writeCount(), 0);
        EXPECT_FALSE(std::filesystem::exists(dir.file("settings.txt")));
        engine::runFrameEndHooks();
        EXPECT_EQ(s.writeCount(), 1);
        engine::runFrameEndHooks();  // nothing changed: no write
        EXPECT_EQ(s.writeCount(), 1);
        // One event per set call: 200 level keys, 8 other first-run keys and 101 video keys make
        // 309, with no name used twice, so the flush reports the same number of keys.
        EXPECT_EQ(trace.ofType("settings.set").size(), 309u);
        ASSERT_EQ(trace.ofType("settings.flush").size(), 1u);
        EXPECT_NE(trace.ofType("settings.flush")[0].find("\"keys\":309"), std::string::npos);
    }
    // The second start writes the 101 keys again with the same values: no file write.
    SettingsStore s(dir.file("settings.txt"));
    EXPECT_TRUE(s.getBool("isFirstTime"));
    EXPECT_FALSE(s.getBool("isLevel_Next200"));
    // False is also the default for a missing key, so has() is what proves the last level key came
    // from the file.
    EXPECT_TRUE(s.has("isLevel_Next200"));
    s.setBool("V4VC_PlayVideo1", true);  // a reward during the run
    engine::runFrameEndHooks();
    writeStartupKeys(s, false);
    engine::runFrameEndHooks();
    // The first hook saves the reward. The start-up keys then put V4VC_PlayVideo1 back to false,
    // which is a real change, so the second hook writes once more.
    EXPECT_EQ(s.writeCount(), 2);
    EXPECT_FALSE(s.getBool("V4VC_PlayVideo1"));
}

TEST(SettingsStore, ExplicitFlushAndDestructionWritePendingChanges) {
    testing_support::TempDir dir;
    {
        SettingsStore s(dir.file("settings.txt"));
        s.setInt("a", 1);
        EXPECT_TRUE(s.flush());  // entering the background
        EXPECT_FALSE(s.dirty());
        // This value is pending when the scope ends, so only the destructor can bring it to the
        // file.
        s.setInt("b", 2);  // exit without a frame end
    }
    SettingsStore s(dir.file("settings.txt"));
    EXPECT_EQ(s.getInt("a"), 1);
    EXPECT_EQ(s.getInt("b"), 2);
}

namespace {

// Log lines of one level while it lives.
struct LevelLog {
    // The sink captures this, so the object must stay where it was built until its destructor
    // restores the previous sink. Nested sinks must end in reverse order, which plain scoping
    // gives. Text arrives as a view and is copied into a string before it is stored.
    explicit LevelLog(engine::LogLevel level) {
        old = engine::setLogSink([this, level](engine::LogLevel l, std::string_view, std::string_view text) {
            if (l == level) lines.emplace_back(text);
        });
    }
    ~LevelLog() { engine::setLogSink(old); }
    engine::LogSink old;
    std::vector<std::string> lines;
};

// Returns bare file names, not paths, so callers join them with the directory again. The order is
// whatever the directory iteration gives.
std::vector<std::string> asideCopies(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("settings.txt.corrupt-"))
            names.push_back(entry.path().filename().string());
    return names;
}

}  // namespace

TEST(SettingsStore, ALineThatCannotBeReadCostsOnlyItsOwnValue) {
    // A player's file: the start-up keys, then a few values of their own.
    testing_support::TempDir dir;
    const std::string path = dir.file("settings.txt");
    {
        SettingsStore s(path);
        writeStartupKeys(s, true);
        s.setBool("isSound", false);
        s.setInt("getPosterTurnIndex", 4);
        s.setBool("isLevel_Next7", true);
        s.setString("webPosterGameLink3", "https://store.test/app?id=3");
        ASSERT_TRUE(s.flush());
    }
    // The text is a header line, then one line per entry made of a type letter, tab, key, tab and
    // value, as in "i, HintCount, 0", and last an "end" line with the number of entries. The store
    // above is closed, so this is the finished file.
    const std::string good = readText(path);
    // Each case damages one line of the file (or its end).
    auto replaceLine = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        std::size_t at = text.find(from);
        // An ASSERT cannot be used in a lambda that returns a string. If the line is not found,
        // the failure is recorded and replace() then throws std::out_of_range.
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // Damage to the end line alone loses no value, so those cases have a null lostKey: "end 400"
    // disagrees with the 310 entries present, yet all of them are kept. Cutting 3 characters
    // before the end line removes "=3" and the newline from the last link, and that unfinished
    // entry is dropped, not loaded as a shortened link.
    const struct {
        const char* name;
        std::string content;
        const char* lostKey;  // the value that is gone, or null
    } cases[] = {
        {"int out of range", replaceLine("i\tHintCount\t0\n", "i\tHintCount\t99999999999\n"), "HintCount"},
        {"line without tabs", replaceLine("b\tFirstHint\t0\n", "b FirstHint 0\n"), "FirstHint"},
        {"bad escape", replaceLine("i\tWhichLevel\t1\n", "i\tWhich\\qLevel\t1\n"), "WhichLevel"},
        {"unknown type", replaceLine("i\tTotalGameCoin\t0\n", "q\tTotalGameCoin\t0\n"), "TotalGameCoin"},
        {"binary line", replaceLine("b\tV4VC_VideoAdd\t0\n", "\x01\xff\x1b[2J\n"), "V4VC_VideoAdd"},
        {"end line cut off", good.substr(0, good.rfind("end ")), nullptr},
        {"last line cut mid-way", good.substr(0, good.rfind("end ") - 3), "webPosterGameLink3"},
        {"wrong count", good.substr(0, good.rfind("end ")) + "end 400\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream is destroyed at the end of this statement, which closes the file
        // before the store opens it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
        // Must exist before the store, because the warnings come while its constructor reads the
        // file.
        LevelLog warnings(engine::LogLevel::Warning);
        SettingsStore s(path);
        EXPECT_TRUE(s.writable());
        // Everything else is as the player left it.
        EXPECT_EQ(s.getInt("getPosterTurnIndex"), 4);
        EXPECT_FALSE(s.getBool("isSound"));
        EXPECT_TRUE(s.getBool("isLevel_Next7"));
        EXPECT_TRUE(s.has("isLevel_Next200"));
        // All six keys are checked in each case, so damage that spreads to a neighbouring line is
        // caught. With a null lostKey the first half of the condition is already true and the
        // string comparison is skipped.
        for (const char* key :
             {"HintCount", "FirstHint", "WhichLevel", "TotalGameCoin", "V4VC_VideoAdd", "webPosterGameLink3"})
            EXPECT_EQ(s.has(key), !c.lostKey || std::string(key) != c.lostKey) << key;
        if (!c.lostKey) {
            EXPECT_EQ(s.getString("webPosterGameLink3"), "https://store.test/app?id=3");
        }
        // The damage is told; the file is not set aside.
        ASSERT_FALSE(warnings.lines.empty());
        for (const auto& line : warnings.lines) {
            EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;  // binary shown escaped
            EXPECT_EQ(line.find('\x01'), std::string::npos) << line;
        }
        EXPECT_TRUE(asideCopies(dir.path()).empty());
    }
    // The next write keeps every value that was read.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << cases[0].content;
    {
        // Loads the file with the unreadable HintCount line, then changes something else, so the
        // rewrite has to carry over the values that were read.
        SettingsStore s(path);
        s.setInt("isScrollTime_Level", 1);
        ASSERT_TRUE(s.flush());
    }
    SettingsStore s(path);
    EXPECT_EQ(s.getInt("getPosterTurnIndex"), 4);
    EXPECT_FALSE(s.getBool("isSound"));
    EXPECT_EQ(s.getInt("isScrollTime_Level"), 1);
}

TEST(SettingsStore, AFileInAnotherFormatIsKeptAsideUnderANameNotTakenBefore) {
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"garbage", "\x01\x02 not settings at all"},
        {"another format", "{\"isSound\": true, \"getPosterTurnIndex\": 3}\n"},
        {"another version", "popcorn-settings 2\nb\tisSound\t1\nend 1\n"},
        {"header cut off", "popcorn-sett"},
        {"empty", ""},
    };
    testing_support::TempDir dir;
    const std::string path = dir.file("settings.txt");
    // Copies kept earlier, under every name this run's clock could give the next one.
    const long long now = static_cast<long long>(std::time(nullptr));
    for (long long t = now; t <= now + 5; ++t)
        std::ofstream(path + ".corrupt-" + std::to_string(t), std::ios::binary) << "an earlier copy";
    // Remembers the copies made beforehand, so that the loop below can tell new copies from old
    // ones.
    std::set<std::string> earlier;
    for (const auto& name : asideCopies(dir.path())) earlier.insert(name);
    std::map<std::string, std::string> kept;  // copy name -> content
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
        LevelLog errors(engine::LogLevel::Error);
        {
            SettingsStore s(path);
            EXPECT_FALSE(s.has("isSound"));
            EXPECT_EQ(s.getInt("getPosterTurnIndex"), 0);
            s.setInt("getPosterTurnIndex", 1);  // the run goes on
            // The damaged file has already been moved away, so this write creates a new file at
            // the same path and the next store can load it.
            EXPECT_TRUE(s.flush());
        }
        ASSERT_EQ(errors.lines.size(), 1u);
        EXPECT_NE(errors.lines[0].find("not a settings file"), std::string::npos) << errors.lines[0];
        EXPECT_EQ(SettingsStore(path).getInt("getPosterTurnIndex"), 1);
        // A name in neither set is this case's copy. Its content is read now, so a later case that
        // reused the name would leave the count below too small.
        for (const auto& name : asideCopies(dir.path()))
            if (!earlier.count(name) && !kept.count(name)) kept[name] = readText(dir.file(name));
        // The case number comes from the element's address within the array: the third case has
        // offset 2, so 3 copies must exist by then.
        EXPECT_EQ(kept.size(), std::size_t(&c - cases + 1));
    }
    // Every damaged file has its own copy, and the earlier copies are untouched.
    std::set<std::string> contents;
    // The five contents all differ, so five distinct strings mean that no copy replaced another.
    for (const auto& [name, content] : kept) contents.insert(content);
    EXPECT_EQ(contents.size(), std::size(cases));
    for (const auto& name : earlier) EXPECT_EQ(readText(dir.file(name)), "an earlier copy") << name;
}

TEST(SettingsStore, AFileOverOneMebibyteIsKeptAsideUnread) {
    // A well-formed file of exactly 1 MiB loads; one byte more is set aside unread.
    const std::size_t limit = 1048576;
    for (std::size_t size : {limit, limit + 1}) {
        SCOPED_TRACE(size);
        testing_support::TempDir dir;
        const std::string path = dir.file("settings.txt");
        const std::string head = "popcorn-settings 1\ni\tgetPosterTurnIndex\t3\ns\tpad\t", tail = "\nend 2\n";
        // The filler makes up whatever head and tail leave free, so the file has exactly the
        // wanted size and stays well formed: two entries and "end 2". Size is then the only reason
        // to refuse it.
        std::ofstream(path, std::ios::binary)
            << head << std::string(size - head.size() - tail.size(), 'x') << tail;
        ASSERT_EQ(std::filesystem::file_size(path), size);
        LevelLog errors(engine::LogLevel::Error);
        SettingsStore s(path);
        if (size == limit) {
            EXPECT_EQ(s.getInt("getPosterTurnIndex"), 3);
            EXPECT_TRUE(errors.lines.empty());
            continue;
        }
        EXPECT_FALSE(s.has("getPosterTurnIndex"));
        ASSERT_EQ(errors.lines.size(), 1u);
        EXPECT_NE(errors.lines[0].find("larger than 1048576 bytes"), std::string::npos) << errors.lines[0];
        ASSERT_EQ(asideCopies(dir.path()).size(), 1u);
        // The copy has the full size, so the oversized file was kept whole and not cut at the
        // limit.
        EXPECT_EQ(std::filesystem::file_size(dir.file(asideCopies(dir.path())[0])), size);
    }
}

TEST(SettingsStore, AFileThatCannotBeReadIsKeptAsideAndNeverWrittenOver) {
    struct Case {
        const char* name;
        // Puts the unreadable thing at the path before the store opens it. Opening a FIFO for
        // reading normally blocks until a writer appears, so that case would hang if the file type
        // were not checked first.
        std::function<void(const std::string& path)> make;
        const char* why;
    };
    std::vector<Case> cases = {
        // A regular file whose read fails with an I/O error.
        {"I/O error",
         [](const std::string& path) { std::filesystem::create_symlink("/proc/self/mem", path); },
         "cannot be read"},
        {"FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "not a regular file"},
        {"directory", [](const std::string& path) { std::filesystem::create_directory(path); },
         "not a regular file"},
    };
    // Root ignores permission bits and could read the file, so this case only makes sense for
    // other users.
    if (::geteuid() != 0)
        cases.push_back({"permission denied",
                         [](const std::string& path) {
                             std::ofstream(path) << "popcorn-settings 1\nend 0\n";
                             std::filesystem::permissions(path, std::filesystem::perms::none);
                         },
                         "cannot be read"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const std::string path = dir.file("settings.txt");
        c.make(path);
        std::vector<std::string> errors;
        // The sink writes to a local vector, so it must be replaced before that vector goes out of
        // scope. Only EXPECT checks stand between here and the restore, because a failing ASSERT
        // would return early and leave the sink in place.
        auto old = engine::setLogSink([&](engine::LogLevel level, std::string_view, std::string_view text) {
            if (level == engine::LogLevel::Error) errors.emplace_back(text);
        });
        {
            SettingsStore s(path);
            // Moving the entry aside frees the path, so the store may write there again.
            EXPECT_TRUE(s.writable());
            s.setInt("getPosterTurnIndex", 1);
            EXPECT_TRUE(s.flush());
        }
        engine::setLogSink(old);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
        int kept = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            kept += entry.path().filename().string().starts_with("settings.txt.corrupt-");
        EXPECT_EQ(kept, 1);
        EXPECT_EQ(SettingsStore(path).getInt("getPosterTurnIndex"), 1);
    }

    // Unreadable and impossible to move aside: the store runs on empty settings and writes
    // nothing.
    std::vector<std::string> errors;
    auto old = engine::setLogSink([&](engine::LogLevel level, std::string_view, std::string_view text) {
        if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
    {
        SettingsStore s("/proc/self/mem");
        EXPECT_FALSE(s.writable());
        s.setInt("getPosterTurnIndex", 1);
        // This is 2 * kRetryFrames + 1 frame ends, long enough to pass the retry interval twice. A
        // store that is not writable must stay quiet throughout: the only error is the one about
        // moving the file aside.
        for (int i = 0; i <= 2 * SettingsStore::kRetryFrames; ++i) engine::runFrameEndHooks();
        EXPECT_FALSE(s.flush());
        EXPECT_EQ(s.writeCount(), 0);
    }
    engine::setLogSink(old);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot be moved aside"), std::string::npos) << errors[0];
}

namespace {
// SIGKILL cannot be caught, so no destructor or exit handler runs and nothing pending is saved on
// the way out.
void killSelf() {
    ::raise(SIGKILL);
}
}  // namespace

TEST(SettingsStore, ProcessKilledBetweenWriteAndRenameLeavesTheOldFile) {
    testing_support::TempDir dir;
    const std::string path = dir.file("settings.txt");
    {
        SettingsStore s(path);
        s.setInt("getPosterTurnIndex", 2);
        s.setString("webPosterGameLink2", "old");
        ASSERT_TRUE(s.flush());
    }
    // The order matters: the first round must leave the old values in place, while the second
    // replaces them with 3 and the long string.
    for (bool killBeforeRename : {true, false}) {
        SCOPED_TRACE(killBeforeRename ? "killed before rename" : "killed after rename");
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child must never leave this block, or it would carry on running the tests as a
        // second process. Either the hook kills it inside flush() or the raise below does.
        if (pid == 0) {
            SettingsStore s(path);
            s.setInt("getPosterTurnIndex", 3);
            s.setString("webPosterGameLink2", std::string(100000, 'n'));  // a write that takes a while
            // Set after the fork, so the hook exists only in the child and the parent's own writes
            // are unaffected.
            if (killBeforeRename) engine::FileUtils::setBeforeRenameHookForTesting(killSelf);
            s.flush();
            ::raise(SIGKILL);  // dies before any exit-time flush
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Confirms that the child died from a signal and did not exit normally, which would have
        // given its destructors a chance to save.
        ASSERT_TRUE(WIFSIGNALED(status));
        SettingsStore s(path);
        if (killBeforeRename) {
            EXPECT_EQ(s.getInt("getPosterTurnIndex"), 2);
            EXPECT_EQ(s.getString("webPosterGameLink2"), "old");
        } else {
            EXPECT_EQ(s.getInt("getPosterTurnIndex"), 3);
            // The full length shows that a file visible after the rename is complete, not partly
            // written.
            EXPECT_EQ(s.getString("webPosterGameLink2").size(), 100000u);
        }
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos);
    }
}

TEST(SettingsStore, AFailedWriteKeepsTheValuesAndIsRetriedEverySecond) {
    testing_support::TempDir dir;
    int errors = 0;
    auto old = engine::setLogSink([&](engine::LogLevel level, std::string_view, std::string_view) {
        errors += level == engine::LogLevel::Error;
    });
    // The parent directory "gone" does not exist yet, so writes fail until it is created below.
    SettingsStore s(dir.file("gone/settings.txt"));
    s.setBool("isSound", false);
    // After kRetryFrames + 1 frame ends only one error may have been logged, so a lasting failure
    // does not flood the log at every frame.
    for (int i = 0; i <= SettingsStore::kRetryFrames; ++i) engine::runFrameEndHooks();
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(s.dirty());
    EXPECT_TRUE(s.has("isSound"));
    std::filesystem::create_directory(dir.file("gone"));
    // The retry falls due on this frame end, so the value set before the failure is saved without
    // another set or flush().
    engine::runFrameEndHooks();
    engine::setLogSink(old);
    EXPECT_EQ(s.writeCount(), 1);
    EXPECT_FALSE(SettingsStore(dir.file("gone/settings.txt")).getBool("isSound"));
    // False would also be read from a missing key, so has() is needed to prove that the retried
    // write stored the value.
    EXPECT_TRUE(SettingsStore(dir.file("gone/settings.txt")).has("isSound"));
}
