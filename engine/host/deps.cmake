# The JDK's jni.h for the host bridge. The engine needs no JVM library of its own: on the
# phone the VM is handed over by JNI_OnLoad. Tests of the bridge start a JVM and so link
# libjvm (below).
find_package(JNI REQUIRED COMPONENTS JVM)
find_package(Java REQUIRED COMPONENTS Development)
target_include_directories(engine PUBLIC ${JNI_INCLUDE_DIRS})
set_target_properties(engine PROPERTIES POSITION_INDEPENDENT_CODE ON)

# The shared library a Java host loads (libpopcorn_native.so, with the game) is built in
# apps/native; its load hook is JniEntry.cc here.

# Java classes standing in for the host activity in the bridge tests.
file(GLOB HOST_TEST_JAVA CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/host/java/*/*/*/*.java
     ${CMAKE_SOURCE_DIR}/tests/host/java/*/*/*.java)
if(HOST_TEST_JAVA)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/host_java/classes.stamp
    COMMAND ${Java_JAVAC_EXECUTABLE} -nowarn -d ${CMAKE_BINARY_DIR}/host_java ${HOST_TEST_JAVA}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/host_java/classes.stamp
    DEPENDS ${HOST_TEST_JAVA} COMMENT "Compiling the host bridge's Java test classes")
  add_custom_target(host_test_java ALL DEPENDS ${CMAKE_BINARY_DIR}/host_java/classes.stamp)
endif()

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
