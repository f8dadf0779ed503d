# SPDX-License-Identifier: MIT
# Runs two programs and checks that they print the same and both succeed.
#   cmake -DEXPECTED=program -DACTUAL=program -P check_same_output.cmake
foreach(which IN ITEMS EXPECTED ACTUAL)
  execute_process(COMMAND ${${which}} RESULT_VARIABLE status
                  OUTPUT_VARIABLE output_${which} ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${${which}}: status ${status}: ${errors}")
  endif()
endforeach()
if(NOT output_EXPECTED STREQUAL output_ACTUAL)
  message(FATAL_ERROR "${ACTUAL} prints\n${output_ACTUAL}\nbut ${EXPECTED} prints\n${output_EXPECTED}")
endif()
message(STATUS "both print\n${output_ACTUAL}")
