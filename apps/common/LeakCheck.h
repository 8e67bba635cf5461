#pragma once
// Leak-checked builds (AddressSanitizer) only: the system's graphics libraries keep blocks
// until the process exits, and Mesa's driver would be unloaded with the last surface, after
// which its blocks cannot be told apart from ours. These calls keep the drivers loaded so
// that the checker's list of the system libraries to ignore applies; in other builds they
// do nothing.
namespace apps {

// Before the first surface opens.
void holdGraphicsLibrary();
// Once a surface is open (its driver is loaded).
void holdGraphicsDrivers();

}  // namespace apps
