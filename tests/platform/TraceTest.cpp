/*
 * Writes trace events to a file and to an in-memory capture, then compares the resulting JSON
 * lines. An event is emitted when its temporary object ends with the statement, stamped with
 * whatever the installed clock returns at that time. The file has to be closed before it is read
 * back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "engine/platform/Trace.h"
#include "support/TempDir.h"

namespace trace = engine::trace;

TEST(Trace, WritesJsonLinesWithTheSimulatedTime) {
    testing_support::TempDir dir;
    double now = 0;
    // The clock reads `now` by reference, so assigning 1.5 below changes the stamp of later events
    // from 0.0000 to 1.5000. It must be unset before `now` goes out of scope.
    trace::setClock([&] { return now; });
    ASSERT_TRUE(trace::openFile(dir.file("trace.jsonl")));
    trace::Event("scene.run").str("class", "Splash").str("transition", "none").number("duration", 0);
    now = 1.5;
    trace::Event("effect.play").str("file", "add \"oil\".mp3\n\\").flag("loop", false).integer("id", 3);
    trace::Event("settings.set").strings("args", {"a", "\x01"}).number("nan", std::nan(""));
    trace::close();
    trace::Event("ignored");  // the stream is off
    trace::setClock(nullptr);

    std::ifstream in(dir.file("trace.jsonl"));
    std::string lines[4];
    for (auto& line : lines) std::getline(in, line);
    EXPECT_EQ(lines[0], R"({"t":0.0000,"ev":"scene.run","class":"Splash","transition":"none","duration":0})");
    EXPECT_EQ(lines[1],
              R"({"t":1.5000,"ev":"effect.play","file":"add \"oil\".mp3\n\\","loop":false,"id":3})");
    EXPECT_EQ(lines[2], R"({"t":1.5000,"ev":"settings.set","args":["a","\u0001"],"nan":null})");
    // A fourth line would mean that the event sent after close() was still written.
    EXPECT_EQ(lines[3], "");
    EXPECT_FALSE(trace::enabled());
}

TEST(Trace, CaptureSelectsEventsByType) {
    trace::Capture capture;
    trace::Event("http.request").str("url", "https://a.example/");
    // Shares its first letters with "http.request", so a selection by prefix would count two
    // events instead of one.
    trace::Event("http.requestX");
    trace::Event("http.complete").integer("code", 200);
    EXPECT_EQ(capture.lines().size(), 3u);
    EXPECT_EQ(capture.ofType("http.request").size(), 1u);
    EXPECT_EQ(capture.ofType("http.complete").size(), 1u);
    capture.clear();
    EXPECT_TRUE(capture.lines().empty());
}
