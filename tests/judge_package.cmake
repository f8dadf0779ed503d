# SPDX-License-Identifier: MIT
# The package's submissions through vesk-judge and vesk-stress, as the
# documentation's commands run them: the accepted one passes every test of
# build/package/vesk/data (status 0), and each wrong one fails some test
# with a checker's verdict, never a crash or a limit (status 1); vesk-stress
# finds a failure of each wrong one within 10 s and shrinks it to at most 6
# pieces.
#
#   cmake -DBUILD=DIR -DACCEPTED=PROGRAM "-DWRONG=P1|P2|..." -P judge_package.cmake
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

  stress_run(${wrong} ${BUILD}/vesk-stress --stdio --seconds 10 ${wrong})
  expect_shrunk_small(${wrong} "${shrunk}")
endforeach()
