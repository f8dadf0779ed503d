// SPDX-License-Identifier: MIT
// The command line that vesk-judge and vesk-stress share: their options
// come first, then PROGRAM and its own arguments, which may look like
// options; and the options for running a solution (--stdio, --time-limit,
// --memory-limit, --output-limit).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "judge/trial.hpp"
#include "support/arguments.hpp"

namespace vesk::run {

// The options for running a solution, for parse_command_line.
std::vector<OptionSpec> solution_option_specs();

// Takes `o` into `solution` when it is one of those options: true when it
// is, with `error` set (when empty) for a bad value.
bool take_solution_option(const CommandLine::Option& o, Solution& solution, std::string& error);

// Their lines of --help.
std::string solution_options_help();

// Reads `args` up to PROGRAM with parse_command_line and `specs`: PROGRAM
// is the first argument that is no option and no option's value, or the
// one after "--". The rest, from PROGRAM on, goes to `program`.
CommandLine parse_before_program(const std::vector<std::string_view>& args,
                                 const std::vector<OptionSpec>& specs,
                                 std::vector<std::string_view>& program);

// Puts PROGRAM (found as find_program finds it) and its arguments into
// `solution`, each argument that names an existing file or folder by a
// relative path made absolute; false with `error` set when there is no
// PROGRAM or it cannot run.
bool take_program(const std::vector<std::string_view>& program, Solution& solution,
                  std::string& error);

// Splits the command line `text` into words at blanks and tabs, as a shell
// would without expanding anything: '...' keeps every byte between the
// quotes, "..." keeps all but \" and \\, which stand for " and \, and a
// backslash outside quotes keeps the byte after it. False with `error` set
// for an open quote, a backslash at the end, or no word at all.
bool split_command(std::string_view text, std::vector<std::string>& words, std::string& error);

}  // namespace vesk::run
