# Registers the tests of a GoogleTest executable with CTest one suite at a
# time: each suite runs in one process, so a fixture's SetUpTestSuite prepares
# the program state once for all of the suite's tests instead of once per test.
# The suites after BY_TEST share no prepared state and each of their tests runs
# for long (whole runs of the program): they are registered one test per CTest
# test, so that their tests run side by side. Those and the suites after LONG
# (long ones of a single test) start first, so that the pass does not end
# waiting for one of them.
# The suites are listed from the built executable after each link (as
# GoogleTest's own discovery does); an executable not built yet shows as a test
# <target>_NOT_BUILT that fails. A suite whose tests all skipped themselves
# (exit code 77 of the tests' main) shows as skipped.
function(zanto_add_suite_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "BY_TEST;LONG")
  list(JOIN arg_BY_TEST "," by_test)
  list(JOIN arg_LONG "," long)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS ${list_file}
    COMMAND ${CMAKE_COMMAND} -D "EXE=$<TARGET_FILE:${target}>" -D "OUT=${list_file}"
            -D "SOURCE_DIR=${PROJECT_SOURCE_DIR}" -D "LABEL=${target}" -D "BY_TEST=${by_test}"
            -D "LONG=${long}"
            -P "${PROJECT_SOURCE_DIR}/cmake/ZantoListSuites.cmake"
    VERBATIM)
  file(WRITE "${include_file}"
    "if(EXISTS [==[${list_file}]==])\n"
    "  include([==[${list_file}]==])\n"
    "else()\n"
    "  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
