#pragma once
// Checks on how the engine and the game are used: a caller's mistake (a node registered in
// the wrong place, a case that does not exist), never bad outside input, which gets a log
// line and a fallback where it comes in. A failed check stops a debug build at once (the
// sanitizer build that the test script runs is one), so the mistake shows in the test that
// made it; a release build logs it and the caller takes its fallback.

namespace engine {

// True when `ok`; otherwise logs "misuse at <file>:<line>: <what>", then stops a debug build
// and returns false in release.
bool checkUse(bool ok, const char* file, int line, const char* what);

}  // namespace engine

#define ENGINE_CHECK_USE(cond, what) ::engine::checkUse(static_cast<bool>(cond), __FILE__, __LINE__, what)
