# Drawing: OpenGL ES 2 through SDL2 (window or offscreen surface), SDL2_image for picture
# files, SDL2_ttf for text, pugixml for particle descriptions, zlib for embedded textures.
find_package(PkgConfig REQUIRED)
pkg_check_modules(RENDER_DEPS REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf glesv2 egl pugixml zlib)
target_link_libraries(engine PUBLIC PkgConfig::RENDER_DEPS)
# The placeholder pictures, sounds and particle descriptions are drawn at build time.
include(${CMAKE_SOURCE_DIR}/tools/placeholders/placeholders.cmake)

# The drawing benchmarks' extra links: the scene benchmark runs the game as the runner
# does, the start-up benchmark runs the runner; the sprite benchmark's SFML peer links SFML
# when it is installed.
function(popcorn_link_drawing_benches)
  if(TARGET scene_bench AND TARGET popcorn_apps)
    target_link_libraries(scene_bench PRIVATE popcorn_apps)
  endif()
  if(TARGET startup_bench AND TARGET popcorn-headless)
    pkg_check_modules(BARE_DEPS REQUIRED IMPORTED_TARGET sdl2 SDL2_image glesv2)
    add_executable(bare_picture ${CMAKE_SOURCE_DIR}/bench/bare/bare_picture.cpp)
    target_link_libraries(bare_picture PRIVATE PkgConfig::BARE_DEPS)
    add_dependencies(startup_bench popcorn-headless bare_picture)
    target_compile_definitions(startup_bench PRIVATE POPCORN_RUNNER="$<TARGET_FILE:popcorn-headless>"
                                                     POPCORN_BARE_PICTURE="$<TARGET_FILE:bare_picture>"
                                                     POPCORN_ASSETS_DIR="${CMAKE_BINARY_DIR}/assets")
  endif()
  if(TARGET sfml_sprite_bench)
    find_package(SFML 2.5 COMPONENTS graphics window system QUIET)
    if(SFML_FOUND)
      target_compile_definitions(sfml_sprite_bench PRIVATE POPCORN_HAVE_SFML=1)
      target_link_libraries(sfml_sprite_bench PRIVATE sfml-graphics sfml-window sfml-system)
    endif()
  endif()
endfunction()
cmake_language(DEFER CALL popcorn_link_drawing_benches)
