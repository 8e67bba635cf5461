find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer sdl2)
target_link_libraries(engine PUBLIC PkgConfig::SDL2_MIXER)
