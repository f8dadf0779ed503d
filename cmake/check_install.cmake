# Installs a build into a fresh prefix and checks that every program and
# single-file source is there, and that installed programs run. Run in
# script mode:
#   cmake -DBUILD=dir -DPREFIX=dir -DPROGRAMS="a|b" -DSOURCES="a.cpp|b.cpp" -DVERSION=1.0
#         -P check_install.cmake
string(REPLACE "|" ";" PROGRAMS "${PROGRAMS}")
string(REPLACE "|" ";" SOURCES "${SOURCES}")
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
set(missing)
foreach(program IN LISTS PROGRAMS)
  if(NOT EXISTS "${PREFIX}/bin/${program}")
    list(APPEND missing "bin/${program}")
  endif()
endforeach()
foreach(source IN LISTS SOURCES)
  if(NOT EXISTS "${PREFIX}/share/vesk-check/${source}")
    list(APPEND missing "share/vesk-check/${source}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "not installed: ${missing}")
endif()
# The installed front end runs from its new place.
execute_process(COMMAND "${PREFIX}/bin/vesk-check-icpc" --version
                OUTPUT_VARIABLE out RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT out STREQUAL "vesk-check-icpc ${VERSION}\n")
  message(FATAL_ERROR "installed vesk-check-icpc --version: status ${status}, \"${out}\"")
endif()
# The installed vesk-package writes a package with no option at all: its
# programs beside it, the single files and the package data in
# share/vesk-check.
set(written "${PREFIX}/written package")
execute_process(COMMAND "${PREFIX}/bin/vesk-package" "${written}"
                ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS "${written}/problem.yaml"
   OR NOT EXISTS "${written}/submissions/accepted/vesk-solve.cpp")
  message(FATAL_ERROR "installed vesk-package: status ${status}, ${err}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
