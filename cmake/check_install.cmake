# SPDX-License-Identifier: MIT
# Installs a build into a fresh prefix and checks that every program,
# single-file source and document is there, that installed programs run
# (vesk-package writing a package with no option at all), and, with MAN=ON,
# that every installed program has its manual page. Run in
# script mode:
#   cmake -DBUILD=dir -DPREFIX=dir -DPROGRAMS="a|b" -DSOURCES="a.cpp|b.cpp"
#         -DDOCS="README.md|copyright" -DMAN=ON -DVERSION=1.0 -P check_install.cmake
string(REPLACE "|" ";" PROGRAMS "${PROGRAMS}")
string(REPLACE "|" ";" SOURCES "${SOURCES}")
string(REPLACE "|" ";" DOCS "${DOCS}")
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
foreach(doc IN LISTS DOCS)
  if(NOT EXISTS "${PREFIX}/share/doc/vesk-check/${doc}")
    list(APPEND missing "share/doc/vesk-check/${doc}")
  endif()
endforeach()
if(MAN)
  file(GLOB installed RELATIVE "${PREFIX}/bin" "${PREFIX}/bin/*")
  foreach(program IN LISTS installed)
    set(page "${PREFIX}/share/man/man1/${program}.1.gz")
    if(NOT EXISTS "${page}")
      list(APPEND missing
           "share/man/man1/${program}.1.gz (a line in VESK_MAN_PAGES, cmake/distribution.cmake)")
    else()
      file(READ "${page}" magic LIMIT 2 HEX)
      if(NOT magic STREQUAL "1f8b")
        message(FATAL_ERROR "share/man/man1/${program}.1.gz is not compressed with gzip")
      endif()
    endif()
  endforeach()
endif()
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
# SOLVER, when given, is the accepted solution's build to time instead of
# the installed vesk-solve (a sanitized build's is too slow for that).
set(written "${PREFIX}/written package")
set(solver)
if(SOLVER)
  set(solver --solver "${SOLVER}")
endif()
execute_process(COMMAND "${PREFIX}/bin/vesk-package" "${written}" ${solver}
                ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS "${written}/problem.yaml"
   OR NOT EXISTS "${written}/submissions/accepted/vesk-solve.cpp")
  message(FATAL_ERROR "installed vesk-package: status ${status}, ${err}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
