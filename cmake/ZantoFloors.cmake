# The floor rule (DEVELOPERS.md, Floors) checked as part of the build: the
# target zanto_floors runs tools/floors/floors.py, and the platform library,
# on which every library and program of the project is built, depends on it,
# so an include that climbs a floor fails the build before any of the program
# is compiled, as it fails the CTest test floor_rule.
#
# The check runs again only when a file it read changed: it writes a stamp
# and, beside it, the list of every file it read (the sources, the headers
# and any other file an include reached, DEVELOPERS.md) as the stamp's
# dependency file. A source or header added under src/ or app/ is found by
# the configure-time globs below, which the build looks at again.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(zanto_floor_check)
  set(stamp ${PROJECT_BINARY_DIR}/floors/floors.stamp)
  set(found)
  foreach(top src app)
    foreach(suffix cpp hpp h inc)
      file(GLOB_RECURSE some CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${top}/*.${suffix})
      list(APPEND found ${some})
    endforeach()
  endforeach()
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/floors/floors.py
            --root ${PROJECT_SOURCE_DIR} --stamp ${stamp} --quiet
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/floors/floors.py ${PROJECT_SOURCE_DIR}/DEVELOPERS.md ${found}
    DEPFILE ${stamp}.d
    COMMENT "Checking the floor rule of the includes"
    VERBATIM)
  add_custom_target(zanto_floors DEPENDS ${stamp})
endfunction()
