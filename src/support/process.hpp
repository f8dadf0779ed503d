// SPDX-License-Identifier: MIT
// Finding a program, starting it and waiting for it: an argument vector
// (no shell reads the command, so no byte of an argument can change what
// is run), a working folder, the three standard streams from files, its
// own process group, a wall deadline that ends that whole group, and how
// it ended. vesk-package runs its tools with run_command; vesk-judge
// starts a solution with start_command below its keeper and adds its
// limits there (judge/process_posix.cpp). Command, absolute_path and
// find_program are on every platform; on Windows, vesk-judge starts a
// Command in a job object (judge/process_windows.cpp).
#pragma once

#ifndef _WIN32
#include <sys/types.h>
#endif

#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace vesk {

struct Command {
  std::vector<std::string> argv;  // argv[0] is the program's path, never looked up in PATH
  // The working folder; empty: this process's. A relative path here and
  // in the streams' paths is taken from this process's working folder.
  std::string dir;
  std::string stdin_path;   // empty: the null device
  std::string stdout_path;  // created or truncated; empty: the null device
  bool stdout_new = false;  // stdout_path must not be there yet
  // Created or truncated; stdout_path itself: the same file, written
  // through one descriptor; empty: the null device, or with stderr_shared
  // this process's standard error.
  std::string stderr_path;
  bool stderr_shared = false;
  // stdout_new and stderr_shared hold on POSIX only.
};

// `path` made absolute against the current folder, without its "."
// parts ("./sol" is ".../sol"); ".." stays, as links may lead elsewhere.
// Empty, with `ec` set, when the current folder cannot be had.
std::string absolute_path(const std::string& path, std::error_code& ec);

// Where `name` is run from: a name with a slash (on Windows also a
// backslash or a drive) is made absolute against the current folder (the
// program runs in another); any other name is looked up in PATH. On
// Windows a name without ".exe" is also tried with it. nullopt with
// `error` set when there is no such program, or it cannot be run.
std::optional<std::string> find_program(const std::string& name, std::string& error);

#ifndef _WIN32

// A Command made ready, before a fork, for a child that may then make only
// the calls that are safe after a fork of a process with threads. It
// refers to the Command, which must outlive it.
class PreparedCommand {
 public:
  explicit PreparedCommand(const Command& command);

  // In the child: its own process group (away from the terminal's
  // Ctrl-C), the default action for every signal this process sets apart,
  // no signal blocked, the working folder, the streams, and every other
  // descriptor closed on exec. Returns 0, or the errno of the step that
  // failed.
  int enter() const;
  // execve, with this process's environment; returns only with its errno.
  int exec() const;

 private:
  const Command& command_;
  std::vector<char*> argv_;
};

// What start_command started.
struct Started {
  pid_t pid = -1;   // -1 when there is no child; `error` says why
  int report = -1;  // read by start_error once the caller may wait for exec
  int error = 0;
};

// Forks a child that runs `before(arg)` first, when given (only calls
// that are safe after a fork; it returns 0 or an errno, or ends the child
// itself), then enters and runs `command`. The child is the leader of its
// own process group from the start, on both sides of the fork.
Started start_command(const PreparedCommand& command, int (*before)(void* arg) = nullptr,
                      void* arg = nullptr);

// Waits until the child has run its program or failed to, and closes
// `report`: 0, or the errno of the step that failed.
int start_error(int& report);

// How a process ended, from its wait status.
struct Ended {
  bool exited = false;  // it exited, with `status`
  int status = 0;
  int signal = 0;  // else the signal that ended it
};
Ended ended_of(int wait_status);

// "ended by signal 11 (SIGSEGV)"; the name only for the usual signals.
std::string signal_text(int signal);

// Waits for the child `pid`, retrying where a signal cuts the wait short.
// Returns the pid, or -1 with errno set.
pid_t wait_child(pid_t pid, int* status, int flags = 0);

// SIGKILL to the process group that `leader` leads.
void kill_group(pid_t leader);

// Seconds on a clock that only goes forward.
double monotonic_seconds();

// The end of a command that run_command waited for.
struct CommandResult {
  bool started = false;      // else `start_errno` or `wait_errno` says why
  int start_errno = 0;       // the errno of a failed start
  int wait_errno = 0;        // the errno of a failed wait
  bool timed_out = false;    // ended at the deadline
  bool interrupted = false;  // ended because this process was asked to end (interruption())
  Ended ended;               // how it ended
  double cpu_seconds = 0;    // its user and system time, with the children it waited for
};

// Starts `command` and waits for it. With `wall_seconds` above 0, its
// process group is killed once that long has passed; it is killed too
// when this process is asked to end (support/interrupt.hpp).
CommandResult run_command(const Command& command, double wall_seconds);

#endif  // _WIN32

}  // namespace vesk
