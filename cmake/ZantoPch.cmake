# Precompiled headers of a clang build (the sanitizer build): the standard
# library headers most files include, and for the tests GoogleTest and
# GoogleMock, parsed once for a group of targets built with the same flags
# instead of once per file. They take about half off the compile time of a
# test file. Only headers from outside the project go into them, so what a
# file sees of the project is what it includes itself.
#
# g++ 12 goes without: its precompiled header of 60-120 MB is read whole by
# each file, which costs about what parsing saves, and its inlining changes
# with it into false warnings. A compiler cache cannot cache the files that
# use a precompiled header (not without settings of its own), so a build with
# a compiler launcher (-DCMAKE_CXX_COMPILER_LAUNCHER=ccache) goes without them
# unless asked for with -DZANTO_PCH=ON; that build also checks that every
# file includes what it uses.
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(zanto_pch_default OFF)
else()
  set(zanto_pch_default ON)
endif()
option(ZANTO_PCH "Precompiled headers of the standard library and test framework (clang)" ${zanto_pch_default})
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(ZANTO_PCH OFF)
endif()

set(ZANTO_PCH_STD
  <algorithm> <array> <cmath> <cstddef> <cstdint> <cstdio> <cstring> <functional> <initializer_list>
  <limits> <memory> <mutex> <optional> <span> <string> <string_view> <utility> <vector>)
set(ZANTO_PCH_TEST ${ZANTO_PCH_STD} <filesystem> <fstream> <map> <set> <sstream> <gtest/gtest.h>
  <gmock/gmock.h>)

# zanto_pch(target HEADERS...) or zanto_pch(target REUSE other): the target
# precompiles the headers, or uses the precompiled headers of `other` (built
# with the same flags).
function(zanto_pch target)
  if(NOT ZANTO_PCH)
    return()
  endif()
  if(ARGV1 STREQUAL "REUSE")
    target_precompile_headers(${target} REUSE_FROM ${ARGV2})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()
