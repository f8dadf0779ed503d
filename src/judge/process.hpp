// SPDX-License-Identifier: MIT
// Running a contestant's program under limits: an argument vector (no
// shell), every process it starts, CPU and wall time, peak resident memory
// and the size of every file it writes. This is no sandbox: the program
// runs as the user, with the user's files.
//
// One interface, two forms: process_posix.cpp (a child subreaper, a
// process group, /proc and setrlimit) and process_windows.cpp (a job
// object). process.cpp holds what both share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "support/interrupt.hpp"
#include "support/process.hpp"
#include "support/temp_folder.hpp"

namespace vesk::run {

struct Limits {
  double time_seconds = 2;         // CPU time of the program and the children it waits for
  std::uint64_t memory_mib = 256;  // peak resident memory
  std::uint64_t output_mib = 64;   // the size of each file it writes, the answer among them
};

// The wall clock a run gets: twice its CPU time and one second more, so
// that a program that sleeps or waits is stopped too, while a busy
// machine does not turn a run within its CPU time into a time limit.
double wall_limit_seconds(const Limits& limits);

enum class Ending {
  Exited,       // exit_status holds its status
  Signaled,     // ended abnormally, not at our hand: abnormal_end_text says how
  TimeLimit,    // stopped: CPU or wall time ran out
  MemoryLimit,  // stopped here: peak memory passed the limit
  OutputLimit,  // stopped: a file it wrote reached the limit
  NotStarted,   // `error` says why
  Interrupted,  // stopped because this process was asked to end (catch_interruptions)
};

struct Usage {
  Ending ending = Ending::NotStarted;
  int exit_status = 0;      // on Windows, the exit code as it is, an NTSTATUS for a crash
  int signal = 0;           // POSIX: the signal that ended it
  double cpu_seconds = 0;   // user and system time, with the children it waited for
  double wall_seconds = 0;  // from the start to its end
  double peak_mib = 0;      // peak resident memory of its largest process
  std::string error;
};

// Runs `command` (argv[0] a path, as find_program gives it; `dir` set)
// under `limits` and waits for it. At its end, at a limit or
// not, whatever is left of the processes it started is killed (on POSIX
// every process below a keeper that adopts what the program's processes
// leave behind; on Windows the job).
Usage run_limited(const Command& command, const Limits& limits);

// One look of a form's watch: takes the CPU time and peak memory seen now
// into `u` (each only grows) and says whether a limit is passed, after
// `elapsed` seconds: TimeLimit, MemoryLimit, or Exited for neither.
Ending watch(Usage& u, double cpu_seconds, double peak_mib, double elapsed, const Limits& limits);

// How a run that ended as Signaled ended: "ended by signal 11 (SIGSEGV)",
// or on Windows "crashed with 0xC0000005 (access violation)".
std::string abnormal_end_text(const Usage& usage);

// Empties the folder `path` (made when absent). Returns "" or the system's
// reason, in its own words on every platform.
std::string fresh_folder(const std::string& path);

}  // namespace vesk::run
