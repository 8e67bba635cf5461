#include "apps/common/LeakCheck.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstddef>

// Blocks that SDL's video and audio drivers (and the D-Bus connection SDL's video opens
// when it looks for a display), Mesa's software GL and the font libraries keep until exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2-2.0.so\nleak:libSDL2_ttf\nleak:libSDL2_mixer\nleak:libharfbuzz\nleak:libfreetype\n"
           "leak:swrast_dri\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libglapi\n"
           "leak:libGLdispatch\nleak:libEGL.so\nleak:libGLESv2\nleak:libdbus-1.so\n";
}

namespace apps {

void holdGraphicsLibrary() {
    static void* egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_GLOBAL);
    (void)egl;
}

void holdLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD);
            return 0;
        },
        nullptr);
}

}  // namespace apps

#else

namespace apps {
void holdGraphicsLibrary() {}
void holdLoadedLibraries() {}
}  // namespace apps

#endif
