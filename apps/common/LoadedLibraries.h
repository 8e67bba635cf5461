#pragma once
// Keeps every shared library loaded now in the process until it exits. Header-only, so that
// a program and a test that loads the game as a library (beside the JVM) share it without
// linking the apps' code. Used by leak-checked builds: a library unloaded at shut-down (the
// graphics driver after its surface closes, the sound decoders) leaves blocks the leak
// checker can no longer tell from ours.
#include <dlfcn.h>
#include <link.h>

#include <cstddef>

namespace apps {

// Takes one more reference on each library already loaded (RTLD_NOLOAD loads nothing new).
inline void keepLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD);
            return 0;
        },
        nullptr);
}

}  // namespace apps
