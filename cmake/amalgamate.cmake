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
# already above its users, and so are the standard headers included a
# second time; the rest is compacted (see below). DEPFILE, when given,
# lists the files read, so that the build joins them again when one changes.
cmake_policy(VERSION 3.22)
string(REPLACE "|" ";" INCLUDE_DIRS "${INCLUDE_DIRS}")
set_property(GLOBAL PROPERTY vesk_seen "")
set_property(GLOBAL PROPERTY vesk_headers "")
set_property(GLOBAL PROPERTY vesk_sources "")
set_property(GLOBAL PROPERTY vesk_pending "")

# The local includes of `file`, as written: a/b.hpp. Another local
# include, as "testlib.h", names a file that the judge system puts beside
# the single file, and stays as it is.
function(local_includes file out)
  file(STRINGS "${file}" lines REGEX "^#include \"[^\"]+\\.hpp\"")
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

# Compaction. Judge systems limit the size of a source file, so each file's
# text is cut down to its tokens: comments go, and white space stays only
# where two tokens would otherwise join into one or change meaning (two
# words or numbers, a word or number beside a literal, a number before + -
# or ., two operators unless one is a bracket, ; or ,). Literals (raw strings
# too) and preprocessor lines stay whole, each directive on a line of its
# own; the rest is joined into lines of about `compact_width` columns, each
# ending after a ;. Whatever the scanner cannot take for certain (a splice
# outside a directive, an unterminated literal) stops the build rather than
# risk the meaning.
#
# CMake lists split at ; and treat [ ] and \ specially, so these four are
# held as control bytes while the text is a list of lines.
string(ASCII 1 compact_semi)
string(ASCII 2 compact_open)
string(ASCII 3 compact_close)
string(ASCII 4 compact_bs)
string(ASCII 11 compact_vt)
string(ASCII 12 compact_ff)
set(compact_width 160)
set(compact_ws "[ \t${compact_vt}${compact_ff}\r]")
set(compact_prefix "(u8|u|U|L)?")
# One token, tried in this order at each place: a comment, a raw string's
# opening, a string or character literal, a number (pp-number), a word,
# white space, any other byte.
set(compact_token
    "//.*|/\\*|${compact_prefix}R\"[^ ()${compact_bs}\t${compact_vt}${compact_ff}\r\"]*\\(|${compact_prefix}\"([^\"${compact_bs}]|${compact_bs}.)*\"|${compact_prefix}'([^'${compact_bs}]|${compact_bs}.)*'|\\.?[0-9]([eEpP][-+]|'[0-9A-Za-z_]|[0-9A-Za-z_.])*|[A-Za-z_][A-Za-z0-9_]*|${compact_ws}+|.")
# Operators that never join a neighbour into a longer token.
set(compact_lone "[(){},${compact_semi}${compact_open}${compact_close}]")

# Appends the variable `token`, of `kind` (word, number, literal, op), to
# `out`, after the white space, if any, that must stand between it and the
# token before.
macro(compact_emit kind)
  # A line ends after a ; outside parentheses, once it is long enough.
  if(column GREATER_EQUAL compact_width AND depth EQUAL 0 AND last_kind STREQUAL "op"
     AND last_char STREQUAL compact_semi)
    string(APPEND out "\n")
    set(column 0)
  elseif(space AND last_kind)
    set(need FALSE)
    string(SUBSTRING "${token}" 0 1 first)
    if(last_kind MATCHES "^(word|number)$" AND "${kind}" MATCHES "^(word|number|literal)$")
      set(need TRUE)
    elseif(last_kind STREQUAL "literal" AND "${kind}" MATCHES "^(word|number)$")
      set(need TRUE)
    elseif(last_kind STREQUAL "number" AND first MATCHES "^[-+.]$")
      set(need TRUE)
    elseif(last_kind STREQUAL "op" AND ("${kind}" STREQUAL "op" OR first STREQUAL ".")
           AND NOT last_char MATCHES "^${compact_lone}$" AND NOT first MATCHES "^${compact_lone}$")
      set(need TRUE)
    endif()
    if(need)
      string(APPEND out " ")
      math(EXPR column "${column} + 1")
    endif()
  endif()
  if(token STREQUAL "(")
    math(EXPR depth "${depth} + 1")
  elseif(token STREQUAL ")" AND depth GREATER 0)
    math(EXPR depth "${depth} - 1")
  endif()
  string(APPEND out "${token}")
  string(LENGTH "${token}" token_length)
  math(EXPR column "${column} + ${token_length}")
  math(EXPR last_at "${token_length} - 1")
  string(SUBSTRING "${token}" ${last_at} 1 last_char)
  set(last_kind "${kind}")
  set(space FALSE)
endmacro()

# Sets `result` to the compacted `body`, the text of `file`.
function(compact file body result)
  foreach(held IN ITEMS compact_semi compact_open compact_close compact_bs)
    string(FIND "${body}" "${${held}}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${file}: a control byte that compaction uses stands in the text")
    endif()
  endforeach()
  string(REPLACE "\\" "${compact_bs}" body "${body}")
  string(REPLACE ";" "${compact_semi}" body "${body}")
  string(REPLACE "[" "${compact_open}" body "${body}")
  string(REPLACE "]" "${compact_close}" body "${body}")
  string(REPLACE "\n" ";" lines "${body}")
  set(out "")
  set(column 0)
  set(depth 0)
  set(last_kind "")
  set(last_char "")
  set(space FALSE)
  set(mode "")     # "", comment (in /* */), raw (in a raw string), directive (continued)
  set(close "")    # what ends the comment or raw string
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(mode STREQUAL "directive")
      string(APPEND out "${line}\n")
      if(NOT line MATCHES "${compact_bs}$")
        set(mode "")
      endif()
      continue()
    endif()
    set(rest "${line}")
    if(mode STREQUAL "")
      if(rest MATCHES "^${compact_ws}*#")
        # A directive, whole; a comment after it goes where no quote
        # stands before it.
        string(REGEX REPLACE "^([^\"'${compact_bs}]*[^ \"'${compact_bs}])${compact_ws}+//.*" "\\1" rest "${rest}")
        if(column GREATER 0)
          string(APPEND out "\n")
        endif()
        string(APPEND out "${rest}\n")
        set(column 0)
        set(last_kind "")
        set(space FALSE)
        if(rest MATCHES "${compact_bs}$")
          set(mode "directive")
        endif()
        continue()
      endif()
      if(rest MATCHES "${compact_bs}$")
        message(FATAL_ERROR "${file}:${number}: a line ends in a backslash outside a directive")
      endif()
    endif()
    set(space TRUE)
    while(TRUE)
      if(mode STREQUAL "comment" OR mode STREQUAL "raw")
        string(FIND "${rest}" "${close}" at)
        if(at EQUAL -1)
          if(mode STREQUAL "raw")
            string(APPEND out "${rest}\n")
            set(column 0)
          endif()
          break()
        endif()
        string(LENGTH "${close}" close_length)
        math(EXPR end "${at} + ${close_length}")
        if(mode STREQUAL "raw")
          string(SUBSTRING "${rest}" 0 ${end} inside)
          string(APPEND out "${inside}")
          string(LENGTH "${inside}" inside_length)
          math(EXPR column "${column} + ${inside_length}")
          set(last_kind literal)
          set(last_char "\"")
          set(space FALSE)
        else()
          set(space TRUE)
        endif()
        string(SUBSTRING "${rest}" ${end} -1 rest)
        set(mode "")
      endif()
      if(rest STREQUAL "")
        break()
      endif()
      string(REGEX MATCHALL "${compact_token}" tokens "${rest}")
      list(JOIN tokens "" joined)
      if(NOT joined STREQUAL rest)
        message(FATAL_ERROR "${file}:${number}: the line does not split into tokens")
      endif()
      set(at 0)
      set(next "")
      foreach(token IN LISTS tokens)
        string(LENGTH "${token}" token_length)
        math(EXPR at "${at} + ${token_length}")
        if(token MATCHES "^${compact_ws}" OR token MATCHES "^//")
          set(space TRUE)
        elseif(token STREQUAL "/*")
          set(mode comment)
          set(close "*/")
          string(SUBSTRING "${rest}" ${at} -1 next)
          break()
        elseif(token MATCHES "^${compact_prefix}R\"(.*)\\($")
          set(close ")${CMAKE_MATCH_2}\"")
          compact_emit(literal)
          set(mode raw)
          string(SUBSTRING "${rest}" ${at} -1 next)
          break()
        elseif(token MATCHES "^[\"']$")
          message(FATAL_ERROR "${file}:${number}: a literal does not end on its line")
        elseif(token MATCHES "^${compact_prefix}[\"']")
          compact_emit(literal)
        elseif(token MATCHES "^\\.?[0-9]")
          compact_emit(number)
        elseif(token MATCHES "^[A-Za-z_]")
          compact_emit(word)
        else()
          compact_emit(op)
        endif()
      endforeach()
      if(mode STREQUAL "")
        break()
      endif()
      set(rest "${next}")
    endwhile()
  endforeach()
  if(NOT mode STREQUAL "" AND NOT mode STREQUAL "directive")
    message(FATAL_ERROR "${file}: a comment or raw string does not end")
  endif()
  if(column GREATER 0)
    string(APPEND out "\n")
  endif()
  string(REPLACE "${compact_bs}" "\\" out "${out}")
  string(REPLACE "${compact_semi}" ";" out "${out}")
  string(REPLACE "${compact_open}" "[" out "${out}")
  string(REPLACE "${compact_close}" "]" out "${out}")
  set(${result} "${out}" PARENT_SCOPE)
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
string(APPEND text "// Generated from the vesk-check sources, compacted; edit those instead.\n")
# The layout is the compaction's, so that it means nothing is said once.
string(APPEND text [[
#if defined(__clang__)
#if __has_warning("-Wmisleading-indentation")
#pragma clang diagnostic ignored "-Wmisleading-indentation"
#endif
#elif defined(__GNUC__) && __GNUC__ >= 6
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#endif
]])
foreach(src IN LISTS headers done PROGRAM)
  file(READ "${src}" body)
  # What goes leaves its line end, so that compaction's errors name the
  # right line.
  string(REGEX REPLACE "#pragma once\n" "\n" body "${body}")
  string(REGEX REPLACE "#include \"[a-z_/]+\\.hpp\"\n" "\n" body "${body}")
  # A standard C++ header already included above. (Those with a .h may
  # stand under #if, and stay.)
  string(REGEX MATCHALL "#include <[a-z_]+>\n" found "${body}")
  foreach(include IN LISTS found)
    if(include IN_LIST system_includes)
      string(REPLACE "${include}" "\n" body "${body}")
    else()
      list(APPEND system_includes "${include}")
    endif()
  endforeach()
  compact("${src}" "${body}" body)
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
