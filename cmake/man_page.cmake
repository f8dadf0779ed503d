# SPDX-License-Identifier: MIT
# Writes a program's manual page with help2man from its --help and
# --version, then gives the two paragraphs that help2man does not know their
# own forms: "Exit status:" becomes the section EXIT STATUS, and the lines
# under "Examples:" stay one command a line. Run in script mode:
#   cmake -DHELP2MAN=help2man -DPROGRAM=path -DNAME="what it does" -DINCLUDE=file.h2m
#         -DOUT=page.1 -P man_page.cmake
execute_process(
  COMMAND "${HELP2MAN}" --no-info --section=1 "--name=${NAME}" "--include=${INCLUDE}"
          "--output=${OUT}.tmp" "${PROGRAM}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUT}.tmp")
  message(FATAL_ERROR "help2man failed on ${PROGRAM} (${status})")
endif()
file(READ "${OUT}.tmp" page)
file(REMOVE "${OUT}.tmp")
string(REPLACE ".SS \"Exit status:\"\n" ".SH \"EXIT STATUS\"\n" page "${page}")
string(FIND "${page}" ".SH EXAMPLES\n" at)
if(at GREATER -1)
  math(EXPR body "${at} + 13")
  string(SUBSTRING "${page}" 0 ${body} head)
  string(SUBSTRING "${page}" ${body} -1 rest)
  string(FIND "${rest}" "\n.SH " end)
  if(end EQUAL -1)
    set(examples "${rest}")
    set(tail "")
  else()
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${rest}" 0 ${end} examples)
    string(SUBSTRING "${rest}" ${end} -1 tail)
  endif()
  set(page "${head}.nf\n${examples}.fi\n${tail}")
endif()
file(WRITE "${OUT}" "${page}")
