#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/MainThread.h"
#include "engine/core/Ref.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Reachability.h"
#include "engine/platform/Trace.h"
#include "support/HttpsTestServer.h"
#include "support/TempDir.h"

using engine::HttpClient;
using engine::HttpResponse;

namespace {

class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start(dir_.path())) << "the loopback HTTPS server did not start";
        engine::HttpOptions options;
        options.caFile = server_.caFile();
        options.totalTimeoutMs = 1500;
        options.connectTimeoutMs = 1000;
        options.workers = 4;
        HttpClient::getInstance().setOptions(options);
    }
    void TearDown() override {
        HttpClient::getInstance().shutdown();
        engine::drainMainThreadTasks();
    }

    // Runs frames (task drains) until `done` or the deadline.
    template <class F>
    bool pumpUntil(F done, double seconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            inFrame_ = true;
            engine::drainMainThreadTasks();
            inFrame_ = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    testing_support::TempDir dir_;
    testing_support::HttpsTestServer server_;
    bool inFrame_ = false;
};

struct Layer : engine::Ref {};

}  // namespace

TEST_F(HttpClientTest, EveryAnswerEndsInTheRightCompletionOnTheMainThread) {
    struct Case {
        const char* path;
        bool succeeded;
        long code;  // -1: any
        std::size_t bytes;
        const char* error;  // a part of the error buffer
    };
    const Case cases[] = {
        {"/ok", true, 200, 5, ""},
        {"/missing", false, 404, 22, "404"},
        {"/error", false, 500, 12, "500"},
        {"/slow", false, -1, 0, "timed out"},
        {"/big", false, -1, 0, "larger than 8388608 bytes"},
        {"/big-unsized", false, -1, 0, "larger than 8388608 bytes"},
        {"/exact", true, 200, 8u << 20, ""},
        {"/drop", false, 0, 0, ""},
        {"/redirect-http", false, -1, 0, ""},
    };
    engine::trace::Capture trace;
    const auto mainThread = std::this_thread::get_id();
    std::vector<HttpResponse> responses(std::size(cases));
    std::vector<int> calls(std::size(cases), 0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        HttpClient::getInstance().get(server_.url(cases[i].path), "GET test1", [&, i](const HttpResponse& r) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            EXPECT_TRUE(inFrame_);
            responses[i] = r;
            ++calls[i];
        });
    }
    ASSERT_TRUE(pumpUntil([&] {
        for (int c : calls)
            if (c == 0) return false;
        return true;
    }));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const HttpResponse& r = responses[i];
        SCOPED_TRACE(c.path);
        EXPECT_EQ(calls[i], 1);
        EXPECT_EQ(r.url, server_.url(c.path));
        EXPECT_EQ(r.tag, "GET test1");
        EXPECT_EQ(r.succeeded, c.succeeded);
        if (c.code >= 0) {
            EXPECT_EQ(r.responseCode, c.code);
        }
        if (c.succeeded) {
            EXPECT_EQ(r.errorBuffer, "");
            EXPECT_EQ(r.data.size(), c.bytes);
        } else {
            EXPECT_FALSE(r.errorBuffer.empty());
            EXPECT_NE(r.errorBuffer.find(c.error), std::string::npos) << r.errorBuffer;
            if (c.bytes) {
                EXPECT_EQ(r.data.size(), c.bytes);  // the error page is still there
            }
        }
    }
    EXPECT_EQ(std::string(responses[0].data.begin(), responses[0].data.end()), "hello");
    EXPECT_EQ(trace.ofType("http.request").size(), std::size(cases));
    auto completions = trace.ofType("http.complete");
    ASSERT_EQ(completions.size(), std::size(cases));
    bool found404 = false;
    for (const auto& line : completions)
        found404 |= line.find("\"code\":404,\"success\":false,\"bytes\":22") != std::string::npos;
    EXPECT_TRUE(found404);
}

// Requests run side by side: one that the server holds back keeps no other waiting, and it
// completes once the server lets it go. The server decides the order, not the clock.
TEST_F(HttpClientTest, ARequestTheServerHoldsBackKeepsNoOtherWaiting) {
    auto options = HttpClient::getInstance().options();
    options.totalTimeoutMs = 60000;  // the held request must not time out while it waits
    HttpClient::getInstance().setOptions(options);
    HttpResponse held, released;
    bool heldDone = false, okDone = false, releasedDone = false;
    HttpClient::getInstance().get(server_.url("/held"), "", [&](const HttpResponse& r) {
        held = r;
        heldDone = true;
    });
    HttpClient::getInstance().get(server_.url("/ok"), "", [&](const HttpResponse& r) {
        EXPECT_TRUE(r.succeeded);
        okDone = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return okDone; }, 30));
    EXPECT_FALSE(heldDone);  // the server has not answered it yet
    HttpClient::getInstance().get(server_.url("/release"), "", [&](const HttpResponse& r) {
        released = r;
        releasedDone = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return heldDone && releasedDone; }, 30));
    EXPECT_TRUE(released.succeeded);
    EXPECT_TRUE(held.succeeded) << held.errorBuffer;
    EXPECT_EQ(std::string(held.data.begin(), held.data.end()), "held");
}

TEST_F(HttpClientTest, RefusedUrlsFailAtOnceWithoutARequest) {
    const std::string refused[] = {
        "http://example.com/webservice/api/banner/21",
        server_.plainUrl("/ok"),  // plain http to loopback is off unless allowed
        "ftp://127.0.0.1/x",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "",
        "https://user:secret@127.0.0.1/ok",
        "https://127.0.0.1/a b",
        "https://127.0.0.1/a\r\nHost: x",
        "https:///nohost",
    };
    int done = 0;
    for (const auto& url : refused) {
        HttpClient::getInstance().get(url, "", [&, url](const HttpResponse& r) {
            EXPECT_FALSE(r.succeeded) << url;
            EXPECT_EQ(r.responseCode, 0) << url;
            EXPECT_EQ(r.errorBuffer.rfind("refused: ", 0), 0u) << url << ": " << r.errorBuffer;
            ++done;
        });
    }
    EXPECT_EQ(done, 0);  // never inside get()
    engine::drainMainThreadTasks();
    EXPECT_EQ(done, static_cast<int>(std::size(refused)));  // one frame, no network

    auto options = HttpClient::getInstance().options();
    options.allowLoopbackHttp = true;
    HttpClient::getInstance().setOptions(options);
    bool ok = false;
    HttpClient::getInstance().get(server_.plainUrl("/ok"), "",
                                  [&](const HttpResponse& r) { ok = r.succeeded; });
    HttpClient::getInstance().get("http://192.0.2.1/ok", "", [&](const HttpResponse& r) {
        EXPECT_EQ(r.errorBuffer.rfind("refused: ", 0), 0u);
    });
    ASSERT_TRUE(pumpUntil([&] { return ok; }));
}

TEST_F(HttpClientTest, PeersAreVerified) {
    auto options = HttpClient::getInstance().options();
    options.caFile.clear();  // the system's CAs do not know the test certificate
    HttpClient::getInstance().setOptions(options);
    bool done = false;
    HttpResponse response;
    HttpClient::getInstance().get(server_.url("/ok"), "", [&](const HttpResponse& r) {
        response = r;
        done = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_FALSE(response.succeeded);
    EXPECT_EQ(response.responseCode, 0);
    EXPECT_FALSE(response.errorBuffer.empty());
}

TEST_F(HttpClientTest, CompletionForAGoneSenderIsDropped) {
    engine::trace::Capture trace;
    auto* gone = new Layer();
    auto* kept = new Layer();
    int goneCalls = 0, keptCalls = 0;
    HttpClient::getInstance().get(
        server_.url("/ok"), "", [&](const HttpResponse&) { ++goneCalls; }, gone);
    HttpClient::getInstance().get(
        server_.url("/ok"), "", [&](const HttpResponse&) { ++keptCalls; }, kept);
    gone->release();  // the layer is removed before its answer arrives
    ASSERT_TRUE(pumpUntil([&] { return keptCalls == 1 && trace.ofType("http.dropped").size() == 1; }));
    EXPECT_EQ(goneCalls, 0);
    kept->release();
}

TEST_F(HttpClientTest, AWorkerStepRunsOffTheMainThreadBeforeItsCompletion) {
    // The step sees the finished response on a worker; what it leaves is there for the
    // completion. A URL refused without a request gets no step.
    struct Seen {
        std::thread::id stepThread;
        std::size_t stepBytes = 0;
        bool stepRan = false;
    };
    auto seen = std::make_shared<Seen>();
    bool done = false, refusedDone = false, refusedStep = false;
    HttpClient::getInstance().get(
        server_.url("/ok"), "",
        [&, seen](const HttpResponse& r) {
            EXPECT_TRUE(seen->stepRan);
            EXPECT_EQ(seen->stepBytes, r.data.size());
            done = true;
        },
        {},
        [seen](const HttpResponse& r) {
            seen->stepThread = std::this_thread::get_id();
            seen->stepBytes = r.data.size();
            seen->stepRan = true;
        });
    HttpClient::getInstance().get(
        "ftp://127.0.0.1/x", "", [&](const HttpResponse&) { refusedDone = true; }, {},
        [&](const HttpResponse&) { refusedStep = true; });
    ASSERT_TRUE(pumpUntil([&] { return done && refusedDone; }));
    EXPECT_NE(seen->stepThread, std::this_thread::get_id());
    EXPECT_GT(seen->stepBytes, 0u);
    EXPECT_FALSE(refusedStep);
}

TEST_F(HttpClientTest, ReachabilityFollowsTheServer) {
    using namespace std::chrono_literals;
    EXPECT_TRUE(engine::Reachability::probe("127.0.0.1", server_.port(), 1000ms));
    engine::Reachability up("127.0.0.1", server_.port(), 20ms, 500ms);
    ASSERT_TRUE(pumpUntil([&] { return up.probes() > 0; }));
    EXPECT_TRUE(up.connected());
    server_.stop();
    ASSERT_TRUE(pumpUntil([&] { return !up.connected(); }));
    EXPECT_FALSE(engine::Reachability::probe("127.0.0.1", server_.port(), 500ms));
    EXPECT_FALSE(engine::Reachability::probe("", 443, 500ms));
}
