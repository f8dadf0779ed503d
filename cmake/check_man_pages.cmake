# SPDX-License-Identifier: MIT
# Checks that each manual page has a usage line (SYNOPSIS), its options, its
# exit statuses and at least two examples. Run in script mode:
#   cmake -DDIR=build/man -DNAMES="vesk-check|vesk-gen" -P check_man_pages.cmake
string(REPLACE "|" ";" NAMES "${NAMES}")
set(faults)
foreach(name IN LISTS NAMES)
  set(file "${DIR}/${name}.1")
  if(NOT EXISTS "${file}")
    list(APPEND faults "${name}: no page")
    continue()
  endif()
  file(READ "${file}" page)
  foreach(section SYNOPSIS OPTIONS "\"EXIT STATUS\"" EXAMPLES)
    string(FIND "${page}" "\n.SH ${section}\n" at)
    if(at EQUAL -1)
      list(APPEND faults "${name}: no section ${section}")
    endif()
  endforeach()
  # The examples: the text lines between .SH EXAMPLES and the next section.
  string(REGEX MATCH "\n\\.SH EXAMPLES\n[^\n]*(\n[^.][^\n]*|\n\\.[^S][^\n]*|\n\\.S[^H][^\n]*)*"
         examples "${page}")
  string(REGEX MATCHALL "\n[^.\n][^\n]*" lines "${examples}")
  list(LENGTH lines count)
  if(count LESS 2)
    list(APPEND faults "${name}: ${count} examples")
  endif()
endforeach()
if(faults)
  list(JOIN faults "\n  " faults)
  message(FATAL_ERROR "manual pages:\n  ${faults}")
endif()
