// SPDX-License-Identifier: MIT
// The command line that vesk-judge and vesk-stress share: their options
// come first, then PROGRAM and its own arguments, which may look like
// options; and the options for running a solution (--stdio, --time-limit,
// --memory-limit, --output-limit). Then vesk-judge's own command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "judge/batch.hpp"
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

// What vesk-judge's command line asks for: the tests, the solutions and
// how they run, the reports, --help or --version; `error` set when it is
// wrong.
struct Request {
  CommandLine::Action action = CommandLine::Run;
  std::vector<std::string> tests;
  Batch batch;
  std::string csv, html;
  std::string color = "auto";
  // Each solution as run, and as the table names it.
  std::vector<Solution> solutions;
  std::vector<std::string> labels;
  std::string error;
};

// Reads `args`, the arguments after the program's name.
Request parse_request(const std::vector<std::string_view>& args);

// The text of vesk-judge's --help.
std::string help_text();

}  // namespace vesk::run
