// SPDX-License-Identifier: MIT
// Running another program with an argument vector: no shell reads the
// command, so no byte of an argument can change what is run.
#pragma once

#include <string>
#include <vector>

namespace vesk::package {

struct Launch {
  std::vector<std::string> argv;  // argv[0] is the program's path, never looked up in PATH
  std::string stdin_path;         // standard input; empty for the null device
  std::string stdout_path;        // standard output; empty for the null device
  bool stdout_new = true;         // stdout_path must not exist yet (else it is truncated)
  std::string stderr_path;        // standard error, truncated; empty to share this process's
  std::string dir;                // the folder it runs in; empty for this process's
  double wall_seconds = 0;        // ended after this long; 0 for no bound
};

struct RunResult {
  int status = -1;         // the exit status; -1 when the program did not exit
  std::string error;       // why it did not start or did not exit; empty otherwise
  bool timed_out = false;  // ended after wall_seconds
  double cpu_seconds = 0;  // its user and system time
};

// Starts the program and waits for it.
RunResult run_program(const Launch& launch);

}  // namespace vesk::package
