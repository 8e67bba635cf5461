// SDL's video and font libraries and Mesa's software GL (the headless surface of the
// overlay tests, kept open to the end of the run) hold blocks until the process exits; the
// leak checker is told so. The game's own objects are still checked.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2-2.0.so\nleak:libSDL2_ttf\nleak:libSDL2_image\nleak:libharfbuzz\nleak:libfreetype\n"
           "leak:swrast_dri\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libglapi\nleak:"
           "libGLdispatch\n"
           "leak:libEGL.so\nleak:libGLESv2\n";
}
