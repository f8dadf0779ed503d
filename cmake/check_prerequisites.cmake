# SPDX-License-Identifier: MIT
# Configures the source tree in a fresh folder as a machine without
# GoogleTest and help2man would, and checks that configuring names the
# packages to install, and that the test run fails with the same reason
# instead of passing with no tests. Run in script mode:
#   cmake -DSOURCE=dir -DBUILD=dir -DCXX=c++ -DGENERATOR=gen -P check_prerequisites.cmake
file(REMOVE_RECURSE "${BUILD}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${BUILD}" -G "${GENERATOR}"
          -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DVESK_HELP2MAN=OFF
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring failed (${status}):\n${out}${err}")
endif()
string(REGEX REPLACE "[ \n]+" " " err "${err}")
foreach(package libgtest-dev help2man)
  if(NOT err MATCHES "apt-get install ${package}")
    message(FATAL_ERROR "configuring does not say to install ${package}:\n${err}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir "${BUILD}" -R "^googletest-missing$"
                        --output-on-failure
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
string(REGEX REPLACE "[ \n]+" " " out "${out}")
if(status EQUAL 0 OR NOT out MATCHES "GoogleTest not found \\(Debian: apt-get install libgtest-dev\\)")
  message(FATAL_ERROR "the test run does not fail with the reason (status ${status}):\n${out}${err}")
endif()
file(REMOVE_RECURSE "${BUILD}")
