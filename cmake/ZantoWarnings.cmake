# Warning flags shared by every target of the project.
option(ZANTO_WERROR "Treat warnings as errors" OFF)
function(zanto_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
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
