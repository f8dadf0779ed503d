# SPDX-License-Identifier: MIT
# The package's submissions through vesk-judge and vesk-stress, as the
# documentation's commands run them: the accepted one passes every test of
# build/package/vesk/data (status 0), and each wrong one fails some test
# with a checker's verdict, never a crash or a limit (status 1); vesk-stress
# finds a failure of each wrong one within 10 s and shrinks it to at most 6
# pieces, with its page written as REPORT-NAME.html. All four in one run
# write REPORT, the page to look at, and REPORT.csv: one file of at most
# 1 MiB, with a row per test and solution in the CSV.
#
#   cmake -DBUILD=DIR -DACCEPTED=PROGRAM "-DWRONG=P1|P2|..." -DREPORT=FILE -P judge_package.cmake
cmake_minimum_required(VERSION 3.22)
string(REPLACE "|" ";" WRONG "${WRONG}")
include(${CMAKE_CURRENT_LIST_DIR}/stress_run.cmake)

execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target problem-package
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the package was not written:\n${out}")
endif()
set(data ${BUILD}/package/vesk/data)

execute_process(COMMAND ${BUILD}/vesk-judge --tests ${data} --stdio -j 4 ${ACCEPTED}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${ACCEPTED}\n${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the accepted submission: status ${rc}, not 0")
endif()

foreach(wrong IN LISTS WRONG)
  execute_process(COMMAND ${BUILD}/vesk-judge --tests ${data} --stdio -j 4 ${wrong}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${wrong}\n${out}${err}")
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "${wrong}: status ${rc}, not 1")
  endif()
  if(out MATCHES "(TimeLimit|MemoryLimit|OutputLimit|RuntimeError|NoOutput)")
    message(FATAL_ERROR "${wrong}: ${CMAKE_MATCH_1}, where only a wrong answer is due")
  endif()

  get_filename_component(name ${wrong} NAME_WE)
  stress_run(${wrong} ${BUILD}/vesk-stress --stdio --seconds 10 --html ${REPORT}-${name}.html
             ${wrong})
  expect_shrunk_small(${wrong} "${shrunk}")
endforeach()

# The four side by side, as a coach shows them to a class: from the build
# folder, so that the page names each by its path there.
set(solutions)
foreach(program IN LISTS ACCEPTED WRONG)
  file(RELATIVE_PATH program ${BUILD} ${program})
  list(APPEND solutions --solution "'./${program}'")
endforeach()
execute_process(COMMAND ${BUILD}/vesk-judge --tests ${data} --stdio -j 4 --html ${REPORT}
                        --csv ${REPORT}.csv ${solutions}
                WORKING_DIRECTORY ${BUILD}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "the four solutions: status ${rc}, not 1")
endif()
file(SIZE ${REPORT} bytes)
message("${REPORT}: ${bytes} bytes")
if(bytes GREATER 1048576)
  message(FATAL_ERROR "${REPORT}: ${bytes} bytes, more than 1 MiB")
endif()
file(GLOB_RECURSE tests ${data}/*.in)
list(LENGTH tests test_count)
list(LENGTH WRONG wrong_count)
file(STRINGS ${REPORT}.csv lines)
list(LENGTH lines line_count)
math(EXPR want "1 + ${test_count} * (${wrong_count} + 1)")
if(NOT line_count EQUAL want)
  message(FATAL_ERROR "${REPORT}.csv: ${line_count} lines, not ${want}")
endif()
