# The JDK's jni.h for the host bridge. The engine needs no JVM library of its own: on the
# phone the VM is handed over by JNI_OnLoad. Tests of the bridge start a JVM and so link
# libjvm (below).
find_package(JNI REQUIRED COMPONENTS JVM)
find_package(Java REQUIRED COMPONENTS Development)
target_include_directories(engine PUBLIC ${JNI_INCLUDE_DIRS})
set_target_properties(engine PROPERTIES POSITION_INDEPENDENT_CODE ON)

# The shared library a Java host loads (libpopcorn_native.so, with the game) is built in
# apps/native; its load hook is JniEntry.cc here.

# Compiles the Java classes under SOURCE_DIR into <build>/OUT_DIR, as the target TARGET.
function(popcorn_java_classes target source_dir out_dir what)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${source_dir}/*.java)
  if(NOT sources)
    return()
  endif()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${out_dir}/classes.stamp
    COMMAND ${Java_JAVAC_EXECUTABLE} -nowarn -d ${CMAKE_BINARY_DIR}/${out_dir} ${sources}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/${out_dir}/classes.stamp
    DEPENDS ${sources} COMMENT "Compiling ${what}")
  add_custom_target(${target} ALL DEPENDS ${CMAKE_BINARY_DIR}/${out_dir}/classes.stamp)
endfunction()

# Java classes standing in for the host activity in the bridge tests.
popcorn_java_classes(host_test_java ${CMAKE_SOURCE_DIR}/tests/host/java host_java
                     "the host bridge's Java test classes")

# Runs once the test programs exist (they are defined after this file is included).
function(popcorn_link_host_tests)
  if(TARGET test_host)
    target_link_libraries(test_host PRIVATE ${JAVA_JVM_LIBRARY} ${CMAKE_DL_LIBS})
    if(TARGET host_test_java)
      add_dependencies(test_host host_test_java popcorn_native)
    endif()
  endif()
endfunction()
cmake_language(DEFER CALL popcorn_link_host_tests)
