# SPDX-License-Identifier: MIT
# Solutions written as contestants write them (tests/solutions/), through
# vesk-stress with its default sizes and families, its time bounds set far
# out and a count of runs in their place, so that a slow machine changes
# nothing: each wrong one is caught within 400 runs, not as flaky, and
# shrunk to at most 6 pieces; the right but exponential search gets a
# TimeLimit report, by its CPU time or, on a machine too busy to give it
# that much, by the wall clock.
#
#   cmake -DSTRESS=PROGRAM "-DWRONG=CMD|CMD|..." -DSLOW=CMD -P contestant_solutions.cmake
#
# A CMD is a program and its arguments, separated by commas.
cmake_minimum_required(VERSION 3.22)
string(REPLACE "|" ";" WRONG "${WRONG}")
include(${CMAKE_CURRENT_LIST_DIR}/stress_run.cmake)

foreach(wrong IN LISTS WRONG)
  string(REPLACE "," ";" cmd "${wrong}")
  # The time bounds only keep a fault here from running for hours.
  stress_run(${wrong} ${STRESS} --seconds 300 --shrink-seconds 120 --runs 400 ${cmd})
  if(failed MATCHES "(TimeLimit|MemoryLimit|OutputLimit|RuntimeError)")
    message(FATAL_ERROR "${wrong}: ${CMAKE_MATCH_1}, where only a wrong answer is due")
  endif()
  expect_shrunk_small(${wrong} "${shrunk}")
endforeach()

stress_run(${SLOW} ${STRESS} --time-limit 0.5 --seconds 300 --shrink-seconds 3 --runs 2000 ${SLOW})
if(NOT failed MATCHES ": TimeLimit: (CPU|wall) time")
  message(FATAL_ERROR "${SLOW}: no TimeLimit")
endif()
