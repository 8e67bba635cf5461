# The settings benchmark compares the store with SQLite (bench/settings_bench.cpp).
function(popcorn_link_storage_bench)
  if(TARGET settings_bench)
    find_package(SQLite3 REQUIRED)
    target_link_libraries(settings_bench PRIVATE SQLite::SQLite3)
  endif()
endfunction()
cmake_language(DEFER CALL popcorn_link_storage_bench)
