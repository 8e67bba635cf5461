/*
 * Queues closures under g_mutex and runs them later in batches on the thread that drains, while
 * frame-end hooks sit in a separate list used without the lock. A posted task wakes any waiter,
 * and waiting only reports that work exists: a drain must follow to run it.
 */
#include "engine/core/MainThread.h"

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {
std::mutex g_mutex;
std::condition_variable g_posted;
std::vector<std::function<void()>> g_tasks;
std::vector<std::function<void()>> g_running;
std::vector<std::pair<FrameHookId, std::function<void()>>> g_hooks;
FrameHookId g_nextHook = 1;
}  // namespace

void runOnMainThread(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_tasks.push_back(std::move(task));
    }
    g_posted.notify_all();
}

bool waitForMainThreadTasks(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(g_mutex);
    // The predicate is tested before sleeping, so a task posted earlier returns true at once.
    return g_posted.wait_for(lock, timeout, [] { return !g_tasks.empty(); });
}

void drainMainThreadTasks() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_tasks.empty()) return;
        g_running.swap(g_tasks);
    }
    // Runs unlocked, so a task can post another without deadlock; that one lands in g_tasks, not
    // in the batch being iterated.
    for (auto& task : g_running) task();
    g_running.clear();
}

void discardMainThreadTasks() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        dropped.swap(g_tasks);
    }
    // Destroyed outside the lock: a task's captures may post on their way out.
}

FrameHookId addFrameEndHook(std::function<void()> hook) {
    g_hooks.emplace_back(g_nextHook, std::move(hook));
    return g_nextHook++;
}

void removeFrameEndHook(FrameHookId id) {
    std::erase_if(g_hooks, [id](const auto& entry) { return entry.first == id; });
}

void runFrameEndHooks() {
    for (std::size_t i = 0; i < g_hooks.size(); ++i) g_hooks[i].second();
}

}  // namespace engine
