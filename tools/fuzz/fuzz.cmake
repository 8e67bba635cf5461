# Adds the libFuzzer target `web_documents_fuzz` to a clang build of the project, without
# changing the project's own CMakeLists: run_fuzz.sh passes this file as
# CMAKE_PROJECT_INCLUDE, and the target is defined once the whole project is read.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
function(popcorn_add_fuzz_target)
  add_executable(web_documents_fuzz ${CMAKE_CURRENT_LIST_DIR}/tools/fuzz/web_documents_fuzz.cpp)
  target_link_libraries(web_documents_fuzz PRIVATE game)
  target_link_options(web_documents_fuzz PRIVATE -fsanitize=fuzzer)
  target_compile_definitions(web_documents_fuzz PRIVATE POPCORN_FUZZ_DIR="${CMAKE_SOURCE_DIR}/tools/fuzz")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL popcorn_add_fuzz_target)
