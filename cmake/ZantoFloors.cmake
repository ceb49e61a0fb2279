# The floor rule (DEVELOPERS.md, Floors) checked as part of the build: the
# target zanto_floors runs tools/floors/floors.py, and the platform library,
# on which every library and program of the project is built, depends on it,
# so an include that climbs a floor fails the build before any of the program
# is compiled, as it fails the CTest test floor_rule.
#
# The check writes a stamp and runs again only when a file it may read is
# newer: every file of src/ and app/ (sources, headers, and any other file an
# include may reach, whatever its name; not the hidden files of editors),
# DEVELOPERS.md and the check itself. The list is made at configure time and
# looked at again by every build, so a file added under src/ or app/ joins it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(zanto_floor_check)
  set(stamp ${PROJECT_BINARY_DIR}/floors/floors.stamp)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/[!.]* ${PROJECT_SOURCE_DIR}/app/[!.]*)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/floors/floors.py
            --root ${PROJECT_SOURCE_DIR} --stamp ${stamp} --quiet
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/floors/floors.py ${PROJECT_SOURCE_DIR}/DEVELOPERS.md ${found}
    COMMENT "Checking the floor rule of the includes"
    VERBATIM)
  add_custom_target(zanto_floors DEPENDS ${stamp})
endfunction()
