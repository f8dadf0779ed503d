// SPDX-License-Identifier: MIT
// The command line of vesk-stress: the plan of a stress run (the
// instances, as vesk-gen's options shape them, the budget and the
// solution), the files it writes, and its help.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "stress/stress.hpp"
#include "support/arguments.hpp"

namespace vesk::stress {

// What the command line asks for: a run's plan and files, --help or
// --version; `error` set when it is wrong.
struct Request {
  CommandLine::Action action = CommandLine::Run;
  Plan plan;
  std::string save_input, save_answer, html;
  std::string label;  // PROGRAM and its arguments as given, for the page
  std::string error;
};

// Reads `args`, the arguments after the program's name.
Request parse_request(const std::vector<std::string_view>& args);

// The text of --help.
std::string help_text();

}  // namespace vesk::stress
