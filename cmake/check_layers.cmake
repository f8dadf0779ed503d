# SPDX-License-Identifier: MIT
# Line-level checks of the tree:
#  - each file of a library's folder in src/ includes only from the folders
#    of the libraries below it (LAYERS: "folder:allowed,allowed|...");
#  - no CMake name or identifier ends in a vague word for "pieces" (the
#    suffix below): a name says what it holds.
#   cmake -DROOT=source-dir "-DLAYERS=..." -P check_layers.cmake
cmake_policy(VERSION 3.22)
string(REPLACE "|" ";" LAYERS "${LAYERS}")
set(failed FALSE)
foreach(layer IN LISTS LAYERS)
  string(REPLACE ":" ";" parts "${layer}")
  list(GET parts 0 folder)
  list(GET parts 1 allowed)
  string(REPLACE "," ";" allowed "${allowed}")
  file(GLOB files "${ROOT}/src/${folder}/*.hpp" "${ROOT}/src/${folder}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^#include \"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" name "${line}")
      string(REGEX MATCH "^[^/]+/" from "${name}")
      string(REPLACE "/" "" from "${from}")
      # version.hpp, which the build writes, lies below every folder.
      if(from STREQUAL "" AND name STREQUAL "version.hpp")
        continue()
      endif()
      if(NOT from IN_LIST allowed)
        file(RELATIVE_PATH shown "${ROOT}" "${file}")
        string(REPLACE ";" ", " over "${allowed}")
        message(SEND_ERROR "${shown}: includes \"${name}\", but ${folder} is over ${over} only")
        set(failed TRUE)
      endif()
    endforeach()
  endforeach()
endforeach()

set(suffix "_PA")
string(APPEND suffix "RTS")
file(GLOB_RECURSE named "${ROOT}/CMakeLists.txt" "${ROOT}/*.cmake" "${ROOT}/src/*" "${ROOT}/programs/*"
     "${ROOT}/tests/*" "${ROOT}/bench/*" "${ROOT}/fuzz/*.cpp" "${ROOT}/fuzz/*.hpp"
     "${ROOT}/fuzz/CMakeLists.txt" "${ROOT}/.ci/*")
foreach(file IN LISTS named)
  if(file MATCHES "/build[^/]*/")
    continue()
  endif()
  file(STRINGS "${file}" lines REGEX "[A-Za-z0-9]${suffix}([^A-Za-z0-9_]|$)")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH shown "${ROOT}" "${file}")
    message(SEND_ERROR "${shown}: a name ends in ${suffix}; say what it holds: ${line}")
    set(failed TRUE)
  endforeach()
endforeach()
if(failed)
  message(FATAL_ERROR "the tree's layers and names: see above")
endif()
