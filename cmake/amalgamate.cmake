# SPDX-License-Identifier: MIT
# Joins a program and what it includes into one source file, for judge
# systems that compile a program from a single source (Polygon, for one).
# Run in script mode:
#   cmake -DOUT=file.cpp -DPROGRAM=programs/x.cpp "-DINCLUDE_DIRS=src|generated"
#         [-DDEPFILE=file.cpp.d] -P amalgamate.cmake
# The file holds the program's include closure: every header that
# `#include "..."` reaches from the program, found under INCLUDE_DIRS, and
# for each header the source of the same name beside it (a/b.hpp: a/b.cpp)
# where there is one, with what that source includes in turn. So a header's
# definitions live in the source of its name. The headers come first, each
# after the headers it includes; then the sources; then the program. Local
# includes and include guards are dropped, since every file's text is
# already above its users, and so are the comments and the standard headers
# included a second time. DEPFILE, when given, lists the files read, so
# that the build joins them again when one changes.
cmake_policy(VERSION 3.22)
string(REPLACE "|" ";" INCLUDE_DIRS "${INCLUDE_DIRS}")
set_property(GLOBAL PROPERTY vesk_seen "")
set_property(GLOBAL PROPERTY vesk_headers "")
set_property(GLOBAL PROPERTY vesk_sources "")
set_property(GLOBAL PROPERTY vesk_pending "")

# The local includes of `file`, as written: a/b.hpp.
function(local_includes file out)
  file(STRINGS "${file}" lines REGEX "^#include \"[^\"]+\"")
  set(names)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" name "${line}")
    list(APPEND names "${name}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# The path of the include `name` of `from`.
function(resolve name from out)
  foreach(dir IN LISTS INCLUDE_DIRS)
    if(EXISTS "${dir}/${name}")
      set(${out} "${dir}/${name}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${from}: \"${name}\" is in none of ${INCLUDE_DIRS}")
endfunction()

# Visits the headers that `file` includes, depth first, so that each header
# is listed after those it includes.
function(visit_includes file)
  local_includes("${file}" names)
  foreach(name IN LISTS names)
    resolve("${name}" "${file}" header)
    get_property(seen GLOBAL PROPERTY vesk_seen)
    if(header IN_LIST seen)
      continue()
    endif()
    set_property(GLOBAL APPEND PROPERTY vesk_seen "${header}")
    visit_includes("${header}")
    set_property(GLOBAL APPEND PROPERTY vesk_headers "${header}")
    string(REGEX REPLACE "\\.hpp$" ".cpp" source "${header}")
    if(NOT source STREQUAL header AND EXISTS "${source}")
      set_property(GLOBAL APPEND PROPERTY vesk_pending "${source}")
    endif()
  endforeach()
endfunction()

visit_includes("${PROGRAM}")
# Sources may include headers that the program does not; those bring their
# own sources.
set(done)
while(TRUE)
  get_property(pending GLOBAL PROPERTY vesk_pending)
  if(NOT pending)
    break()
  endif()
  list(POP_FRONT pending source)
  set_property(GLOBAL PROPERTY vesk_pending "${pending}")
  if(source IN_LIST done)
    continue()
  endif()
  list(APPEND done "${source}")
  visit_includes("${source}")
endwhile()
get_property(headers GLOBAL PROPERTY vesk_headers)

set(system_includes)
set(text "// SPDX-License-Identifier: MIT\n")
string(APPEND text "// Generated from the vesk-check sources, without their comments; edit those instead.\n")
foreach(src IN LISTS headers done PROGRAM)
  file(READ "${src}" body)
  string(REGEX REPLACE "#pragma once\n" "" body "${body}")
  string(REGEX REPLACE "#include \"[a-z_/]+\\.hpp\"\n" "" body "${body}")
  # Comments, and runs of blank lines: judge systems limit the size of a
  # source file.
  string(REGEX REPLACE "(^|\n)[ ]*//[^\n]*" "\\1" body "${body}")
  # A comment after code, where no quote stands before it on the line.
  string(REGEX REPLACE "(^|\n)([^\"'\n]*[^ \"'\n])[ ]+//[^\n]*" "\\1\\2" body "${body}")
  string(REGEX REPLACE "\n\n\n+" "\n\n" body "${body}")
  string(REGEX REPLACE "^\n+" "" body "${body}")
  # A standard C++ header already included above. (Those with a .h may
  # stand under #if, and stay.)
  string(REGEX MATCHALL "#include <[a-z_]+>\n" found "${body}")
  foreach(include IN LISTS found)
    if(include IN_LIST system_includes)
      string(REPLACE "${include}" "" body "${body}")
    else()
      list(APPEND system_includes "${include}")
    endif()
  endforeach()
  get_filename_component(name "${src}" NAME)
  get_filename_component(folder "${src}" DIRECTORY)
  get_filename_component(folder "${folder}" NAME)
  string(APPEND text "\n// ---- ${folder}/${name}\n${body}")
endforeach()
file(WRITE "${OUT}.tmp" "${text}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")

if(DEPFILE)
  set(deps "${OUT}:")
  foreach(src IN LISTS headers done PROGRAM)
    string(REPLACE " " "\\ " src "${src}")
    string(APPEND deps " \\\n  ${src}")
  endforeach()
  file(WRITE "${DEPFILE}" "${deps}\n")
endif()
