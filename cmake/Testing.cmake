# GoogleTest: Debian's package for native builds; for the Windows cross build
# the sources Debian ships, built with the cross compiler.
enable_testing()

if(CMAKE_CROSSCOMPILING)
  set(PELINOR_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${PELINOR_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# One test executable; natively each test case becomes a CTest test, under the
# cross build the whole executable is one test run through the emulator (Wine).
# OWN_MAIN: the sources bring their own main (one that starts Qt, say).
function(pelinor_add_gtest name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OWN_MAIN" "" "")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE GTest::gtest)
  if(NOT arg_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30)
  endif()
endfunction()
