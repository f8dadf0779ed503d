// SPDX-License-Identifier: MIT
// The command line of vesk-validate: which convention it follows, its
// bounds and the files it validates.
#pragma once

#include <string>
#include <vector>

#include "validate/validate.hpp"

namespace vesk::validate {

enum class Convention {
  Testlib,  // standard input; status 0 or 3, "FAIL ..." on standard error
  Icpc,     // standard input; status 42 or 43
  Batch,    // the files named; one line each on standard output
};

struct Invocation {
  Convention convention = Convention::Testlib;
  Bounds bounds;
  std::vector<std::string> files;
  // With --solvable, a valid input must also have a split, which the exact
  // solver looks for within `solve_seconds`.
  bool solvable = false;
  double solve_seconds = 10;
  // testlib's --testOverviewLogFileName: where the overview of the input on
  // standard input goes (validate/overview.hpp); empty for none.
  std::string overview_file;
  bool help = false;
  bool version = false;
  std::string error;  // the first thing wrong with the arguments; empty when none
};

// Reads the arguments after the program's name. testlib's own validator
// arguments are accepted as testlib accepts them, and change nothing.
Invocation parse_arguments(const std::vector<std::string>& args);

// The text of --help.
std::string usage_text();

}  // namespace vesk::validate
