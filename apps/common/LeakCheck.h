#pragma once
// Leak-checked builds (AddressSanitizer) only: the system's graphics and sound libraries
// keep blocks until the process exits, and libraries loaded on demand (Mesa's driver, the
// sound decoders) would be unloaded at shut-down, after which their blocks cannot be told
// apart from ours and their thread-local storage is left dangling for the checker. These
// calls keep them loaded so that the checker's list of the system libraries to ignore
// applies; in other builds they do nothing.
namespace apps {

// Before the first surface opens.
void holdGraphicsLibrary();
// Once a surface is open (its driver is loaded), and before shut-down: every library
// loaded by then stays loaded.
void holdLoadedLibraries();

}  // namespace apps
