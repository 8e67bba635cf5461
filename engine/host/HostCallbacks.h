#pragma once
// Callbacks from the host, handed to the engine's thread.
//
// A Java host calls the game's native callbacks on whatever thread it likes (its UI thread,
// an ad network's thread) and often before the engine has started. The game's state is
// touched on the engine's thread only, so a callback is never run where it arrives: post()
// queues it (any thread, any time) and deliver() runs the queue, in the order of arrival, on
// the engine's thread once per frame. While the engine is not running, callbacks wait in
// the queue (nothing of the game is touched) and each one is logged as it arrives.
#include <cstddef>

namespace engine::host {

using Callback = void (*)();

// Queues `callback`; `name` (a string literal) names it in the log. Any thread.
void post(const char* name, Callback callback);
// Runs every callback queued before the call, in order, on the calling thread (the
// engine's); callbacks they queue wait for the next call.
void deliver();
std::size_t pendingCallbacks();

// Whether the engine runs (between its start and its stop): set by the frame loop, read
// for the log lines of early callbacks.
void setEngineRunning(bool running);
bool engineRunning();

}  // namespace engine::host
