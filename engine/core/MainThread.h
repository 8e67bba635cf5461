#pragma once
// Work handed to the main thread, and hooks around each frame.
//
// Any thread may post a task; the director runs the posted tasks at the start of the next
// frame, in the order they were posted, before input. Frame-end hooks run after drawing,
// once per frame (the settings store writes its changes there).
#include <chrono>
#include <functional>

namespace engine {

void runOnMainThread(std::function<void()> task);
// Runs every task posted so far (tasks posted while running wait for the next call).
void drainMainThreadTasks();
// Blocks until a task is waiting to run or `timeout` has passed; true when one is waiting.
// Lets a headless loop (a test, a tool) wait for a worker's completion instead of polling.
bool waitForMainThreadTasks(std::chrono::milliseconds timeout);
// Drops every task posted so far, unrun (the game they were posted for has gone).
void discardMainThreadTasks();

using FrameHookId = int;
FrameHookId addFrameEndHook(std::function<void()> hook);
void removeFrameEndHook(FrameHookId id);
void runFrameEndHooks();

}  // namespace engine
