# Warning flags shared by every target of the project.
option(ZANTO_WERROR "Treat warnings as errors" OFF)
function(zanto_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # g++ 12 reports overlapping copies inside std::string's own inlined code at
  # -O2 and above (a known false positive of that compiler); clang checks the
  # same code without it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(ZANTO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Collects the sources of one folder of src/ (new files are picked up at build time).
function(zanto_sources out)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()
