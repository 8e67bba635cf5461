# The placeholder asset set, drawn at build time into <build>/assets from the manifest.
add_executable(make_placeholders ${CMAKE_SOURCE_DIR}/tools/placeholders/make_placeholders.cpp)
target_link_libraries(make_placeholders PRIVATE engine)
set(POPCORN_ASSETS_DIR ${CMAKE_BINARY_DIR}/assets)
set(PLACEHOLDER_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(PLACEHOLDER_LICENCE /usr/share/doc/fonts-dejavu-core/copyright)
add_custom_command(
  OUTPUT ${POPCORN_ASSETS_DIR}/manifest.tsv
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:make_placeholders> ${CMAKE_SOURCE_DIR}/tools/placeholders/manifest.tsv
          ${POPCORN_ASSETS_DIR} ${PLACEHOLDER_FONT} ${PLACEHOLDER_LICENCE}
  DEPENDS make_placeholders ${CMAKE_SOURCE_DIR}/tools/placeholders/manifest.tsv
  COMMENT "Drawing the placeholder assets"
  VERBATIM)
add_custom_target(placeholder_assets ALL DEPENDS ${POPCORN_ASSETS_DIR}/manifest.tsv)
