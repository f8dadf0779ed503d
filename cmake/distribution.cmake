# SPDX-License-Identifier: MIT
# What `cmake --install` puts next to the programs, and the packages that
# `cpack` makes of it: the documentation, the manual pages, and on Linux the
# Debian files (copyright, changelog, lintian overrides).

set(VESK_MAINTAINER "The vesk-check developers <devel@vesk-check.org>"
    CACHE STRING "The maintainer of the packages, as \"Name <address>\"")

# The manual pages, one line a program: its name, a colon, and what it does,
# as the page's NAME line says it (a program that this build lacks is left
# out). help2man writes each page from the
# program's --help and --version; vesk-check takes no options, so its page is
# written by hand.
set(VESK_MAN_PAGES
    "vesk-check-testlib: check an answer to vesk for testlib judge systems"
    "vesk-check-icpc: check an answer to vesk as an ICPC output validator"
    "vesk-check-cms: check an answer to vesk for CMS"
    "vesk-check-themis: check an answer to vesk for Themis and other graders of NAME.INP and NAME.OUT"
    "vesk-explain: check an answer to vesk and say where and why it fails"
    "vesk-gen: write a test input for the task vesk"
    "vesk-validate: validate a test input for the task vesk strictly"
    "vesk-solve: split the pieces of a vesk task input into its groups, or prove none exists"
    "vesk-package: write a problem package for the task vesk"
    "vesk-judge: judge a solution to vesk on every test, under time and memory limits"
    "vesk-stress: find the smallest instance of vesk that a solution fails")

set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/vesk-check)
install(FILES README.md DESTINATION ${doc_dir})
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  # On Linux the licence is in Debian's copyright file, below.
  install(FILES LICENSE DESTINATION ${doc_dir})
endif()
install(DIRECTORY docs/ DESTINATION ${doc_dir}/docs FILES_MATCHING PATTERN "*.md")

# -DVESK_HELP2MAN=OFF builds no pages where help2man is installed.
find_program(VESK_GZIP gzip)
find_program(VESK_HELP2MAN help2man)
set(man_dir ${CMAKE_CURRENT_BINARY_DIR}/man)
set(VESK_MAN_BUILT OFF)
if(CMAKE_CROSSCOMPILING)
  message(STATUS "Manual pages: not built, since the programs do not run here")
elseif(NOT VESK_HELP2MAN)
  message(WARNING "help2man not found (Debian: apt-get install help2man): the manual pages are "
                  "not built, and the packages lack them")
elseif(NOT VESK_GZIP)
  message(WARNING "gzip not found (Debian: apt-get install gzip): the manual pages are not built, "
                  "and the packages lack them")
else()
  set(VESK_MAN_BUILT ON)
  set(pages)
  set(names vesk-check)
  set(entries)
  foreach(entry IN LISTS VESK_MAN_PAGES)
    string(REGEX REPLACE ":.*" "" name "${entry}")
    if(TARGET ${name})
      list(APPEND names ${name})
      list(APPEND entries "${entry}")
    endif()
  endforeach()
  # `out`: the pages of the programs but `self`, as references in roff.
  function(vesk_see_also out self)
    set(refs)
    foreach(name IN LISTS names)
      if(NOT name STREQUAL self)
        list(APPEND refs ".BR \\%${name} (1)")
      endif()
    endforeach()
    list(JOIN refs ",\n" refs)
    set(${out} "${refs}" PARENT_SCOPE)
  endfunction()

  # vesk-check's own page.
  vesk_see_also(VESK_SEE_ALSO vesk-check)
  configure_file(packaging/man/vesk-check.1.in ${man_dir}/vesk-check.1 @ONLY)
  add_custom_command(
    OUTPUT ${man_dir}/vesk-check.1.gz
    COMMAND ${VESK_GZIP} -9nkf ${man_dir}/vesk-check.1
    DEPENDS ${man_dir}/vesk-check.1
    VERBATIM)
  list(APPEND pages ${man_dir}/vesk-check.1.gz)

  foreach(entry IN LISTS entries)
    string(REGEX REPLACE ":.*" "" name "${entry}")
    string(REGEX REPLACE "^[^:]*: *" "" what "${entry}")
    # The other pages, and where the rest of the documentation is.
    vesk_see_also(see_also ${name})
    file(CONFIGURE OUTPUT ${man_dir}/${name}.h2m @ONLY
         CONTENT "[SEE ALSO]\n${see_also}.\nThe documentation is in\n.IR /usr/share/doc/vesk-check/ .\n")
    add_custom_command(
      OUTPUT ${man_dir}/${name}.1.gz
      COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${VESK_HELP2MAN} -DPROGRAM=$<TARGET_FILE:${name}>
              "-DNAME=${what}" -DINCLUDE=${man_dir}/${name}.h2m -DOUT=${man_dir}/${name}.1
              -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/man_page.cmake
      COMMAND ${VESK_GZIP} -9nkf ${man_dir}/${name}.1
      DEPENDS ${name} ${man_dir}/${name}.h2m cmake/man_page.cmake
      COMMENT "Writing the manual page of ${name}"
      VERBATIM)
    list(APPEND pages ${man_dir}/${name}.1.gz)
  endforeach()
  add_custom_target(man-pages ALL DEPENDS ${pages})
  set(VESK_MAN_NAMES ${names})
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND VESK_GZIP)
  # Debian's copyright file (machine-readable), its changelog (compressed
  # as Debian asks: -9, without name and time) and the lintian overrides.
  set(debian_dir ${CMAKE_CURRENT_BINARY_DIR}/debian)
  configure_file(packaging/debian/copyright ${debian_dir}/copyright @ONLY)
  configure_file(packaging/debian/changelog ${debian_dir}/changelog @ONLY)
  add_custom_command(
    OUTPUT ${debian_dir}/changelog.gz
    COMMAND ${VESK_GZIP} -9nkf ${debian_dir}/changelog
    DEPENDS ${debian_dir}/changelog
    VERBATIM)
  add_custom_target(debian-changelog ALL DEPENDS ${debian_dir}/changelog.gz)
  install(FILES ${debian_dir}/copyright ${debian_dir}/changelog.gz DESTINATION ${doc_dir})
  install(FILES packaging/debian/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME vesk-check)
endif()

set(CPACK_PACKAGE_NAME vesk-check)
set(CPACK_PACKAGE_VENDOR "The vesk-check developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "answer checker, generator, validator and solver for the contest task vesk")
set(CPACK_PACKAGE_DESCRIPTION
    "vesk-check judges answers to the programming contest task vesk, in which N
pieces of given lengths are to be split into M groups with given sums. It reads
the files as raw bytes under fixed rules, and its time and memory follow what
the files hold, never the counts they claim.

The package holds the checker, its front ends for testlib (Polygon,
Codeforces, ejudge), ICPC (Kattis, DOMjudge, problemtools) and CMS judge
systems and for the offline graders of NAME.INP and NAME.OUT (Themis), a
checker that explains its verdict, a test generator, a strict input
validator, an exact solver, a writer of whole problem packages, a judge
that runs a solution under limits on every test and a stress tester that
shrinks the instance a solution fails, and single source files of the checker,
generator, validator and solver for judge systems that compile what they run.")
set(CPACK_PACKAGE_CONTACT "${VESK_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
if(NOT VESK_STATIC_LINK)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
if(WIN32)
  set(CPACK_GENERATOR ZIP)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_GENERATOR DEB)
else()
  set(CPACK_GENERATOR TGZ)
endif()
include(CPack)
