# SPDX-License-Identifier: MIT
# Checks the single source files that the build writes.
#   cmake -DDIR=build "-DRULES=name.cpp:folder,folder:host,host|..." -DLIMIT=bytes
#         [-DCLANG_FORMAT=clang-format -DSTYLE=.clang-format] -P check_single_sources.cmake
# holds each file within LIMIT bytes, to code of the folders of src/ that
# its rule names, and, with CLANG_FORMAT, to the project's layout;
#   cmake -DDIR=build "-DRULES=..." -DCOMPILER=g++ [-DHOST_DIR=dir] -DWORK=dir
#         -P check_single_sources.cmake
# compiles each file alone in WORK with COMPILER and the strict warnings as
# errors, as a judge system does: C++17, and nothing but the host headers
# that its rule names, from HOST_DIR (as system headers: the judge's own
# code is not held to the project's warnings). A compiler or host header
# that is missing skips the check (it says "skipped: ..."), and fails it
# under CI=true.
cmake_policy(VERSION 3.22)
string(REPLACE "|" ";" RULES "${RULES}")

function(skip why)
  if("$ENV{CI}" STREQUAL "true")
    message(FATAL_ERROR "${why}, and CI must run this check")
  endif()
  # The test's SKIP_REGULAR_EXPRESSION takes this line for a skip.
  message(FATAL_ERROR "skipped: ${why}")
endfunction()

set(failed FALSE)
if(COMPILER)
  find_program(compiler_path "${COMPILER}")
  if(NOT compiler_path)
    skip("${COMPILER} is not installed")
  endif()
  set(strict -std=c++17 -O2 -pedantic-errors -Wall -Wextra -Wconversion -Wsign-conversion -Werror)
  foreach(rule IN LISTS RULES)
    string(REPLACE ":" ";" parts "${rule}")
    list(GET parts 0 name)
    list(LENGTH parts count)
    set(hosts)
    if(count GREATER 2)
      list(GET parts 2 hosts)
      string(REPLACE "," ";" hosts "${hosts}")
    endif()
    # A folder with the file only.
    set(folder "${WORK}/${name}")
    file(REMOVE_RECURSE "${folder}")
    file(MAKE_DIRECTORY "${folder}")
    file(COPY "${DIR}/${name}" DESTINATION "${folder}")
    set(host_flags)
    foreach(host IN LISTS hosts)
      if(NOT EXISTS "${HOST_DIR}/${host}")
        skip("${name} needs the judge system's ${host}, which is not in \"${HOST_DIR}\"")
      endif()
      set(host_flags -isystem "${HOST_DIR}")
    endforeach()
    execute_process(COMMAND "${compiler_path}" ${strict} ${host_flags} -c ${name} -o ${name}.o
                    WORKING_DIRECTORY "${folder}" RESULT_VARIABLE status
                    OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
      message(SEND_ERROR "${name}: ${COMPILER} fails (${status}):\n${output}")
      set(failed TRUE)
    else()
      message(STATUS "${name}: compiles alone under ${COMPILER}")
    endif()
  endforeach()
  if(failed)
    message(FATAL_ERROR "single source files: see above")
  endif()
  return()
endif()

math(EXPR kib "${LIMIT} / 1024")
foreach(rule IN LISTS RULES)
  string(REPLACE ":" ";" parts "${rule}")
  list(GET parts 0 name)
  list(GET parts 1 allowed)
  string(REPLACE "," ";" allowed "${allowed}")
  set(path "${DIR}/${name}")
  if(NOT EXISTS "${path}")
    message(SEND_ERROR "${name}: not written")
    set(failed TRUE)
    continue()
  endif()
  file(SIZE "${path}" size)
  if(size GREATER LIMIT)
    message(SEND_ERROR "${name}: ${size} bytes, more than ${kib} KiB (${LIMIT} bytes)")
    set(failed TRUE)
  else()
    message(STATUS "${name}: ${size} bytes, within ${kib} KiB")
  endif()
  # Each joined file stands under a line "// ---- folder/file"; the
  # program's own is in programs/.
  file(STRINGS "${path}" markers REGEX "^// ---- ")
  foreach(marker IN LISTS markers)
    string(REGEX REPLACE "^// ---- ([^/]+)/.*" "\\1" folder "${marker}")
    if(NOT folder IN_LIST allowed AND NOT folder STREQUAL "programs"
       AND NOT folder STREQUAL "generated")
      message(SEND_ERROR "${name}: holds ${marker}, which its program does not use")
      set(failed TRUE)
    endif()
  endforeach()
  if(CLANG_FORMAT)
    execute_process(COMMAND "${CLANG_FORMAT}" --dry-run -Werror "--style=file:${STYLE}" "${path}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
      message(SEND_ERROR "${name}: not laid out as .clang-format says:\n${output}")
      set(failed TRUE)
    endif()
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "single source files: see above")
endif()
