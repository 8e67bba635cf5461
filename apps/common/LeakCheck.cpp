#include "apps/common/LeakCheck.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>

#include "apps/common/LoadedLibraries.h"

// Blocks that SDL's video and audio drivers (and the D-Bus connection SDL's video opens
// when it looks for a display), Mesa's software GL and the font libraries keep until exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2-2.0.so\nleak:libSDL2_ttf\nleak:libSDL2_mixer\nleak:libharfbuzz\nleak:libfreetype\n"
           "leak:swrast_dri\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libglapi\n"
           "leak:libGLdispatch\nleak:libEGL.so\nleak:libGLESv2\nleak:libdbus-1.so\n";
}

// The checker would scan the main thread's dynamic thread storage too, and after the
// session a slot of it (left by a system library) can hold a garbage range that makes the
// checker itself crash. Our code's thread storage is static and is still scanned.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

namespace apps {

void holdGraphicsLibrary() {
    static void* egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_GLOBAL);
    (void)egl;
}

void holdLoadedLibraries() {
    keepLoadedLibraries();
}

void checkLeaksNow() {
    // Fails the process as the exit check would; the exit check is then skipped.
    __lsan_do_leak_check();
}

}  // namespace apps

#else

namespace apps {
void holdGraphicsLibrary() {}
void holdLoadedLibraries() {}
void checkLeaksNow() {}
}  // namespace apps

#endif
