# Run after a test executable is linked (see ZantoSuiteTests.cmake): lists its
# GoogleTest suites and writes one CTest test per suite into OUT; each suite
# named in BY_TEST (comma-separated) gets one CTest test per test instead.
# Those and the suites named in LONG start before the others.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${EXE}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc}):\n${listing}${errors}")
endif()
string(REPLACE "," ";" by_test "${BY_TEST}")
string(REPLACE "," ";" long "${LONG}")
set(script "")
set(count 0)
set(suite "")
set(split OFF)
set(found "")
function(zanto_register name filter cost)
  string(APPEND script
    "add_test([==[${name}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==] --gtest_also_run_disabled_tests)\n"
    "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${LABEL}]==]"
    " ENVIRONMENT [==[ZANTO_SOURCE_DIR=${SOURCE_DIR}]==] SKIP_RETURN_CODE 77 COST ${cost})\n")
  set(script "${script}" PARENT_SCOPE)
endfunction()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite's line starts in the first column and ends its name with a dot
  # (a typed or parameterised suite may add a comment after it); its tests
  # follow, indented (a parameterised test may add a comment after it).
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND found "${suite}")
    if(suite IN_LIST by_test)
      set(split ON)
    else()
      set(split OFF)
      if(suite IN_LIST long)
        zanto_register("${suite}" "${suite}.*" 100)
      else()
        zanto_register("${suite}" "${suite}.*" 0)
      endif()
      math(EXPR count "${count} + 1")
    endif()
  elseif(split AND line MATCHES "^  ([^ ]+)( .*)?$")
    zanto_register("${suite}.${CMAKE_MATCH_1}" "${suite}.${CMAKE_MATCH_1}" 100)
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${EXE} lists no test suite")
endif()
foreach(s IN LISTS by_test long)
  if(NOT s IN_LIST found)
    message(WARNING "${EXE} has no suite ${s} (named in tests/CMakeLists.txt)")
  endif()
endforeach()
file(WRITE "${OUT}" "${script}")
