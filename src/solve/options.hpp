// SPDX-License-Identifier: MIT
// The command line of vesk-solve: its limits, its files, and its help.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solve/solver.hpp"
#include "support/arguments.hpp"

namespace vesk::solve {

// What the command line asks for: the limits and files of a run, --help or
// --version; `error` set when it is wrong.
struct Request {
  CommandLine::Action action = CommandLine::Run;
  Limits limits;
  std::optional<std::string_view> input, output;  // none: standard input, standard output
  std::string error;
};

// Reads `args`, the arguments after the program's name (which must outlive
// the request).
Request parse_request(const std::vector<std::string_view>& args);

// The text of --help, and the usage line that follows a wrong call.
extern const char* const kHelp;
extern const char* const kUsage;

}  // namespace vesk::solve
