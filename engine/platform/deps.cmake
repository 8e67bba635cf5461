find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(PLATFORM_SDL2 REQUIRED IMPORTED_TARGET sdl2)
target_link_libraries(engine PUBLIC PkgConfig::PLATFORM_SDL2 Threads::Threads)
