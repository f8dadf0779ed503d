# SPDX-License-Identifier: MIT
# One vesk-stress run for the CMake scripts that check solutions with it.
#
#   stress_run(LABEL STRESS ARG...) runs STRESS ARG... and sets, in the
#   caller's scope, `failed` and `shrunk` to its "failed:" line and its
#   "shrunk" (or "flaky:") line, each with the line end before it; a status
#   other than 1 (a failure found) is fatal.
function(stress_run label)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX MATCH "\nfailed: [^\n]*" failed "${out}")
  string(REGEX MATCH "\n(shrunk|flaky)[^\n]*" shrunk "${out}")
  message("${label}:${failed}${shrunk}\n${err}")
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "${label}: vesk-stress status ${rc}, not 1\n${out}")
  endif()
  set(failed "${failed}" PARENT_SCOPE)
  set(shrunk "${shrunk}" PARENT_SCOPE)
endfunction()

# Fatal unless `shrunk` says the shrinking came to its end at 6 pieces or
# fewer.
function(expect_shrunk_small label shrunk)
  if(NOT shrunk MATCHES "^\nshrunk [^\n]* to ([0-9]+) piece" OR CMAKE_MATCH_1 GREATER 6
     OR shrunk MATCHES "cut short")
    message(FATAL_ERROR "${label}: not shrunk to at most 6 pieces")
  endif()
endfunction()
