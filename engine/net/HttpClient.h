#pragma once
// Asynchronous HTTPS GET on libcurl.
//
// get() queues a request and returns at once; worker threads (several requests in flight)
// perform it, and the completion is posted to the main thread (runOnMainThread), where the
// callback runs at the start of a frame. A request bound to a sender is dropped at delivery
// when the sender has been destroyed meanwhile, so a completion never touches a removed
// layer.
//
// Safety rules: only https URLs are fetched (plus http to 127.0.0.1, ::1 or localhost when
// allowLoopbackHttp is set, for tests); a URL with user info, blanks or control characters,
// or any other scheme fails at once without a request (the completion still arrives on the
// main thread, like every other). TLS peers and host names are always verified. Redirects
// are followed to https only. A body over maxBodyBytes ends the transfer as a failure.
//
// A response succeeds only when the transfer completed and the status code is 2xx; every
// failure has a non-empty errorBuffer.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

struct HttpResponse {
    std::string url;
    std::string tag;
    bool succeeded = false;
    long responseCode = 0;    // 0 when no response arrived
    std::string errorBuffer;  // empty on success
    std::vector<char> data;   // the body bytes (also kept for non-2xx answers)
};

using HttpCallback = std::function<void(const HttpResponse&)>;
// Work on the response that is too slow for the main thread (decoding a picture): it runs
// on the worker once the transfer has ended, before the completion is posted, and passes
// its result to the completion through state both of them hold. It must not touch objects
// of the main thread.
using HttpWorkerStep = std::function<void(const HttpResponse&)>;

struct HttpOptions {
    std::string caFile;             // CA bundle to verify peers with; empty: the system's
    long connectTimeoutMs = 10000;  // connection set-up
    long totalTimeoutMs = 30000;    // whole transfer
    std::size_t maxBodyBytes = 8u << 20;
    int workers = 3;
    bool allowLoopbackHttp = false;
};

class HttpClient {
  public:
    static HttpClient& getInstance();
    ~HttpClient();

    // Applies to requests started afterwards.
    void setOptions(const HttpOptions& options);
    HttpOptions options() const;

    // Sends a GET. `sender`, when given, is the object the callback is bound to: the
    // completion is dropped if it is gone by delivery time. `onWorker`, when given, runs on
    // the worker after the transfer (not for a URL refused without a request).
    void get(std::string url, std::string tag, HttpCallback callback, WeakRef<Ref> sender = {},
             HttpWorkerStep onWorker = {});
    template <class T>
    void get(std::string url, std::string tag, HttpCallback callback, T* sender) {
        get(std::move(url), std::move(tag), std::move(callback), WeakRef<Ref>(static_cast<Ref*>(sender)));
    }

    // Aborts transfers in flight, drops queued requests and joins the workers. Completions
    // already posted are still delivered. Later gets start the workers again.
    void shutdown();

    // Whether `url` may be fetched; on refusal `why` (if given) says why.
    static bool isAllowedUrl(std::string_view url, bool allowLoopbackHttp, std::string* why = nullptr);

    struct Request;

  private:
    HttpClient() = default;
    void workerLoop();
    void perform(Request& request, void* curl);
    static void deliver(std::unique_ptr<Request> request);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::unique_ptr<Request>> queue_;
    std::vector<std::thread> workers_;
    HttpOptions options_;
    bool stopping_ = false;
};

}  // namespace engine
