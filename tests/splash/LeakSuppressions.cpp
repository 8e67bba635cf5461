// Fonts that SDL_ttf keeps open for the catalogue's name labels (FreeType, HarfBuzz and
// SDL's own blocks) are held until the process exits; the leak checker is told so. The
// game's own objects are still checked.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2-2.0.so\nleak:libSDL2_ttf\nleak:libSDL2_image\nleak:libharfbuzz\nleak:libfreetype\n";
}
