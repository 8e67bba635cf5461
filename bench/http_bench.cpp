// Completions per second for 100 small documents from a loopback HTTPS server: the engine's
// client (worker threads, main-thread delivery) against one reused libcurl handle fetching
// the same documents one after another on the calling thread.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/MainThread.h"
#include "engine/net/HttpClient.h"
#include "tests/support/HttpsTestServer.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kDocuments = 100;

// Members initialise in declaration order, so the directory exists before start() is given its
// path, and destruction in reverse stops using it before it goes.
struct Server {
    testing_support::TempDir dir;
    testing_support::HttpsTestServer server;
    bool ok = server.start(dir.path());
};

// Built on the first call and shared by both benchmarks; a failed start stays recorded in ok and
// is not retried.
Server& server() {
    static Server s;
    return s;
}

void BM_HttpClient_100Documents(benchmark::State& state) {
    if (!server().ok) {
        state.SkipWithError("no server");
        return;
    }
    engine::HttpOptions options;
    options.caFile = server().server.caFile();
    // The benchmark argument is the worker count, 1 or 3 as registered below.
    options.workers = static_cast<int>(state.range(0));
    engine::HttpClient::getInstance().setOptions(options);
    int failures = 0;
    for (auto _ : state) {
        int done = 0;
        for (int i = 0; i < kDocuments; ++i)
            engine::HttpClient::getInstance().get(server().server.url("/doc/" + std::to_string(i)),
                                                  "GET test1", [&](const engine::HttpResponse& r) {
                                                      ++done;
                                                      failures += r.succeeded ? 0 : 1;
                                                  });
        // Callbacks capture done by reference, so the iteration must not end before all 100 have
        // run. The pause between drains counts towards the measured time.
        while (done < kDocuments) {
            engine::drainMainThreadTasks();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    engine::HttpClient::getInstance().shutdown();
    if (failures) state.SkipWithError("some requests failed");
    state.SetItemsProcessed(state.iterations() * kDocuments);
}
// Real time is used because the transfers run on worker threads while this thread mostly sleeps;
// its CPU time would miss them.
BENCHMARK(BM_HttpClient_100Documents)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// libcurl takes any return value other than size * count as a write error and aborts the transfer;
// without a callback it would write the body to stdout.
size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

void BM_CurlSequential_100Documents(benchmark::State& state) {
    if (!server().ok) {
        state.SkipWithError("no server");
        return;
    }
    // One handle serves every iteration, so libcurl can keep its connection open between
    // documents.
    CURL* curl = curl_easy_init();
    int failures = 0;
    for (auto _ : state) {
        for (int i = 0; i < kDocuments; ++i) {
            std::string url = server().server.url("/doc/" + std::to_string(i));
            // libcurl copies string options, so the temporary strings need not outlive these
            // calls.
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_CAINFO, server().server.caFile().c_str());
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
            if (curl_easy_perform(curl) != CURLE_OK) ++failures;
        }
    }
    curl_easy_cleanup(curl);
    if (failures) state.SkipWithError("some requests failed");
    // Items are documents: 5 iterations count as 500, which gives the rate per second.
    state.SetItemsProcessed(state.iterations() * kDocuments);
}
BENCHMARK(BM_CurlSequential_100Documents)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
