#pragma once
// Leak-checked builds (AddressSanitizer) only: the system's graphics and sound libraries
// keep blocks until the process exits, and libraries loaded on demand (Mesa's driver, the
// sound decoders) would be unloaded at shut-down, after which their blocks cannot be told
// apart from ours and their thread-local storage is left dangling for the checker. These
// calls keep them loaded so that the checker's list of the system libraries to ignore
// applies; in other builds they do nothing. The programs also leave the main thread's
// dynamic thread storage unscanned (see LeakCheck.cpp).
namespace apps {

// Before the first surface opens.
void holdGraphicsLibrary();
// Once a surface is open (its driver is loaded), and before shut-down: every library
// loaded by then stays loaded.
void holdLoadedLibraries();
// After the game has shut down, at the end of main: runs the leak check now, while every
// thread still alive is idle, instead of at exit, where the checker can meet threads that
// the libraries' own exit handlers are tearing down.
void checkLeaksNow();

}  // namespace apps
