# Drawing: OpenGL ES 2 through SDL2 (window or offscreen surface), SDL2_image for picture
# files, SDL2_ttf for text, pugixml for particle descriptions, zlib for embedded textures.
find_package(PkgConfig REQUIRED)
pkg_check_modules(RENDER_DEPS REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf glesv2 egl pugixml zlib)
target_link_libraries(engine PUBLIC PkgConfig::RENDER_DEPS)
# The placeholder pictures, sounds and particle descriptions are drawn at build time.
include(${CMAKE_SOURCE_DIR}/tools/placeholders/placeholders.cmake)
