// SPDX-License-Identifier: MIT
// The programs a package is written with (vesk-gen, the validators, the
// solutions), run through support/process.hpp, with what went wrong in
// the words vesk-package's messages use.
#pragma once

#include <string>

#include "support/process.hpp"

namespace vesk::package {

struct RunResult {
  int status = -1;         // the exit status; -1 when the program did not exit
  std::string error;       // why it did not start or did not exit; empty otherwise
  bool timed_out = false;  // ended after the wall bound
  double cpu_seconds = 0;  // its user and system time
};

// Starts the program and waits for it, for at most `wall_seconds` when
// above 0.
RunResult run_program(const Command& command, double wall_seconds = 0);

}  // namespace vesk::package
