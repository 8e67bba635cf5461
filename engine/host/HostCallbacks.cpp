/*
 * Two vectors trade places: post() appends to g_queue under g_mutex, and deliver() swaps it with
 * the empty g_running, then runs that one without the lock.
 */
#include "engine/host/HostCallbacks.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "engine/core/Log.h"

namespace engine::host {
namespace {

struct Queued {
    const char* name;
    Callback callback;
};

std::mutex g_mutex;
std::vector<Queued> g_queue;
std::vector<Queued> g_running;  // only the engine's thread touches it
std::atomic<bool> g_engineRunning{false};

}  // namespace

void post(const char* name, Callback callback) {
    // A null callback is dropped here, so deliver() can call each entry untested.
    if (!callback) return;
    if (!g_engineRunning.load()) {
        logMessage(LogLevel::Info, "host",
                   "%s arrived before the start: queued, delivered once the game has started", name);
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    g_queue.push_back({name, callback});
}

void deliver() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_queue.empty()) return;
        // Since the callbacks run unlocked, one may call post() without deadlocking on g_mutex.
        // The swap also gives g_queue the cleared vector's capacity.
        g_running.swap(g_queue);
    }
    for (const Queued& q : g_running) q.callback();
    g_running.clear();
}

std::size_t pendingCallbacks() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_queue.size();
}

void setEngineRunning(bool running) {
    g_engineRunning.store(running);
}

bool engineRunning() {
    return g_engineRunning.load();
}

}  // namespace engine::host
