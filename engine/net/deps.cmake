find_package(CURL REQUIRED)
target_link_libraries(engine PUBLIC CURL::libcurl)

# The HTTP benchmark starts the tests' loopback HTTPS server (tests/support/https_server.py).
function(popcorn_setup_net_bench)
  if(TARGET http_bench)
    target_compile_definitions(http_bench PRIVATE POPCORN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  endif()
endfunction()
cmake_language(DEFER CALL popcorn_setup_net_bench)
