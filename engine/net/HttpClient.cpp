/*
 * Fetches URLs on worker threads and hands the results to the main thread. get() checks the URL,
 * queues a Request and adds a worker while there is room; workerLoop() takes it, perform() runs
 * the transfer, then the worker step and deliver() follow. A Request has one owner at a time, so
 * its fields need no lock, while mutex_ guards the queue, the worker list, the options and
 * stopping_. shutdown() ends waiting workers through stopping_ and running transfers through
 * g_abort.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/platform/Trace.h"

namespace engine {

struct HttpClient::Request {
    HttpResponse response;
    HttpCallback callback;
    HttpWorkerStep onWorker;
    WeakRef<Ref> sender;
    // Tells a request made without a sender from one whose sender has died since; the weak
    // reference is empty in both cases.
    bool hasSender = false;
    // A copy taken in get(), so the worker reads it without the lock and a later setOptions() does
    // not alter this request.
    HttpOptions options;
    bool bodyTooLarge = false;
    const std::atomic<bool>* abort = nullptr;
};

namespace {

std::atomic<bool> g_abort{false};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* request = static_cast<HttpClient::Request*>(user);
    size_t bytes = size * count;
    auto& body = request->response.data;
    // A body of exactly maxBodyBytes still passes. With a limit of 10 and 8 bytes held, a chunk of
    // 3 is refused whole.
    if (body.size() + bytes > request->options.maxBodyBytes) {
        request->bodyTooLarge = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    body.insert(body.end(), data, data + bytes);
    return bytes;
}

// curl calls this during the transfer, and a nonzero result aborts it; this is how shutdown()
// reaches a worker busy inside curl_easy_perform().
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* request = static_cast<HttpClient::Request*>(user);
    return request->abort && request->abort->load() ? 1 : 0;
}

// Only `text` is lowered, so `prefix` must be given in lower case.
bool iequalsPrefix(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

void globalInit() {
    static bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

}  // namespace

HttpClient& HttpClient::getInstance() {
    static HttpClient client;
    return client;
}

HttpClient::~HttpClient() {
    // Destroying a std::thread that is still joinable would terminate the program.
    shutdown();
}

void HttpClient::setOptions(const HttpOptions& options) {
    std::lock_guard<std::mutex> lock(mutex_);
    options_ = options;
    // With no workers allowed, get() would queue requests that no thread ever takes.
    if (options_.workers < 1) options_.workers = 1;
}

HttpOptions HttpClient::options() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return options_;
}

bool HttpClient::isAllowedUrl(std::string_view url, bool allowLoopbackHttp, std::string* why) {
    auto refuse = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (url.size() > 4096) return refuse("URL too long");
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return refuse("URL holds blanks or control characters");
    bool https = iequalsPrefix(url, "https://");
    bool http = !https && iequalsPrefix(url, "http://");
    if (!https && !http) return refuse("only https URLs are fetched");
    std::string_view rest = url.substr(https ? 8 : 7);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // Tested before the host is cut at its first colon: "localhost:80@other" would otherwise read
    // as the host "localhost".
    if (authority.find('@') != std::string_view::npos) return refuse("URL holds user info");
    std::string_view host = authority;
    if (!host.empty() && host.front() == '[') {
        // Keeps the brackets, so "[::1]:8080" gives "[::1]". Without a closing bracket, npos + 1
        // wraps to 0 and the host comes out empty, which is refused below.
        host = host.substr(0, host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty()) return refuse("URL has no host");
    if (http) {
        bool loopback = host == "127.0.0.1" || host == "[::1]" || host == "localhost";
        if (!allowLoopbackHttp || !loopback) return refuse("plain http is refused (https only)");
    }
    return true;
}

void HttpClient::get(std::string url, std::string tag, HttpCallback callback, WeakRef<Ref> sender,
                     HttpWorkerStep onWorker) {
    auto request = std::make_unique<Request>();
    request->response.url = std::move(url);
    request->response.tag = std::move(tag);
    request->callback = std::move(callback);
    request->onWorker = std::move(onWorker);
    request->hasSender = static_cast<bool>(sender);
    request->sender = std::move(sender);
    trace::Event("http.request").str("url", request->response.url).str("tag", request->response.tag);

    std::lock_guard<std::mutex> lock(mutex_);
    request->options = options_;
    std::string why;
    if (!isAllowedUrl(request->response.url, options_.allowLoopbackHttp, &why)) {
        request->response.errorBuffer = "refused: " + why;
        ENGINE_WARN("http: %s: %s", request->response.errorBuffer.c_str(), request->response.url.c_str());
        // Goes through deliver() as well, so the caller gets its answer in the same way as for a
        // transfer.
        deliver(std::move(request));
        return;
    }
    queue_.push_back(std::move(request));
    // Each accepted request adds one thread until the limit is reached, even if another is idle. A
    // lower limit set later does not end threads already running.
    if (workers_.size() < static_cast<std::size_t>(options_.workers)) {
        globalInit();
        workers_.emplace_back([this] { workerLoop(); });
    }
    wake_.notify_one();
}

// Must not be called from a worker step, since a thread cannot join itself. Transfers cut short
// still post a failed completion, but requests dropped from the queue get no callback.
void HttpClient::shutdown() {
    std::vector<std::thread> workers;
    std::deque<std::unique_ptr<Request>> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        g_abort = true;
        // Moved out so that the joins happen without mutex_, which the workers need in order to
        // wake and see stopping_.
        workers.swap(workers_);
        dropped.swap(queue_);
    }
    wake_.notify_all();
    for (auto& worker : workers) worker.join();
    std::lock_guard<std::mutex> lock(mutex_);
    // Reset only after the joins, when no old worker can miss the signal; later requests then
    // start with clear flags.
    stopping_ = false;
    g_abort = false;
}

void HttpClient::workerLoop() {
    CURL* curl = curl_easy_init();
    for (;;) {
        std::unique_ptr<Request> request;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Tested before the queue, so stopping wins over work that is still waiting.
            if (stopping_) break;
            request = std::move(queue_.front());
            queue_.pop_front();
        }
        if (curl) {
            perform(*request, curl);
        } else {
            request->response.errorBuffer = "cannot start a transfer";
        }
        if (request->onWorker) request->onWorker(request->response);
        deliver(std::move(request));
    }
    if (curl) curl_easy_cleanup(curl);
}

void HttpClient::perform(Request& request, void* handle) {
    CURL* curl = static_cast<CURL*>(handle);
    const HttpOptions& o = request.options;
    char error[CURL_ERROR_SIZE] = {0};
    // The worker reuses one handle: this clears the previous request's options and pointers but
    // keeps open connections for reuse.
    curl_easy_reset(curl);
    request.abort = &g_abort;
    curl_easy_setopt(curl, CURLOPT_URL, request.response.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    // Keeps curl from using signals for its timeouts, which would not suit several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, o.allowLoopbackHttp ? "http,https" : "https");
    // Redirects bypass isAllowedUrl(), so the scheme limit has to be set here too; even a loopback
    // http request may be redirected to https only.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!o.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, o.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, o.totalTimeoutMs);
    // Stops early when the server announces too large a size; onBody() covers bodies whose size is
    // not known beforehand.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &request);
    // Progress calls are off by default, and without them onProgress() would never run.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &request);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "popcorn-engine/1");

    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // `error` lives on this stack frame while the handle lives on, so the pointer is taken back
    // before returning.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    HttpResponse& r = request.response;
    r.responseCode = status;
    // Both tests are needed: a timeout in mid-body may come with status 200, and a 404 completes
    // with CURLE_OK.
    if (code == CURLE_OK && status >= 200 && status < 300) {
        r.succeeded = true;
        return;
    }
    // A refusal by onBody() reaches curl as a plain write error, so the flag is what identifies
    // it. The partial body is cleared here, while other failures keep the bytes received.
    if (request.bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.errorBuffer = "response body larger than " + std::to_string(o.maxBodyBytes) + " bytes";
        r.data.clear();
    } else if (code != CURLE_OK) {
        r.errorBuffer = error[0] ? error : curl_easy_strerror(code);
    } else {
        r.errorBuffer = "HTTP response code " + std::to_string(status);
    }
}

void HttpClient::deliver(std::unique_ptr<Request> request) {
    // The callback and sender are released on the main thread, in the task.
    std::shared_ptr<Request> shared(std::move(request));
    // Shared ownership keeps the closure copyable, which a captured unique_ptr would not.
    runOnMainThread([request = std::move(shared)] {
        const HttpResponse& r = request->response;
        // Checked at delivery on the main thread, as the sender may have died at any time since
        // get().
        if (request->hasSender && !request->sender) {
            trace::Event("http.dropped").str("url", r.url).str("tag", r.tag);
            return;
        }
        trace::Event("http.complete")
            .str("url", r.url)
            .str("tag", r.tag)
            .integer("code", r.responseCode)
            .flag("success", r.succeeded)
            .integer("bytes", static_cast<long long>(r.data.size()));
        if (request->callback) request->callback(r);
    });
}

}  // namespace engine
