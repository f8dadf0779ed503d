// SPDX-License-Identifier: MIT
// Running a built program as a child process in a fresh temporary folder,
// for the black-box tests.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vesk::test {

namespace fs = std::filesystem;

// What a file in the work folder is.
struct Entry {
  enum Kind { Absent, File, Directory, Symlink, Fifo } kind = Absent;
  std::string bytes;  // the file's bytes, or the target of the link
  // Makes large bytes only while the file is written, in a child process, so
  // that this process stays small: a child's peak memory counts the memory
  // it was forked with.
  std::function<std::string()> make = nullptr;
};
inline Entry file(std::string bytes) { return {Entry::File, std::move(bytes), nullptr}; }
inline Entry file_made_by(std::function<std::string()> make) {
  return {Entry::File, "", std::move(make)};
}
inline Entry symlink_to(std::string target) { return {Entry::Symlink, std::move(target), nullptr}; }
inline const Entry kAbsent{Entry::Absent, "", nullptr};
inline const Entry kDirectory{Entry::Directory, "", nullptr};
// A FIFO that no program holds open.
inline const Entry kFifo{Entry::Fifo, "", nullptr};

std::string slurp(const fs::path& p);

// A temporary folder with a "work" folder inside, removed at the end.
class WorkFolder {
 public:
  WorkFolder();
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  fs::path root() const { return root_; }
  fs::path work() const { return root_ / "work"; }
  // Makes `name` (relative to the work folder) what `e` says.
  void put(const fs::path& name, const Entry& e) const;

 private:
  fs::path root_;
};

struct RunResult {
  std::string out, err;
  int status = -1;             // exit status, or -1 when not a normal exit
  int signal = 0;              // the signal that ended it, if one did
  std::size_t stdin_left = 0;  // bytes of standard input (a pipe or a file) left unread
  double cpu_seconds = 0;      // user and system time
  double peak_mib = 0;         // peak resident memory
  long minor_faults = 0;       // pages the program touched that it had not yet
};

// A resource limit set in the child before the program starts.
struct Limit {
  decltype(RLIMIT_AS) resource;  // RLIMIT_FSIZE, RLIMIT_AS, RLIMIT_STACK, ...
  rlim_t value;
};

// How standard input reaches the program.
enum class Stdin {
  Pipe,      // stdin_bytes in a pipe whose writing end is then closed
  LatePipe,  // the same pipe, non-blocking, with stdin_bytes written 0.3 s after the start
  Closed,    // not open at all
};

struct Launch {
  std::vector<std::string> args;  // the command and its arguments
  fs::path dir;                   // the working folder
  fs::path streams;               // where stdout and stderr are kept
  std::string stdin_bytes;        // see Stdin
  Stdin stdin_mode = Stdin::Pipe;
  std::optional<fs::path> stdin_file;   // or standard input from this file
  std::optional<fs::path> stdout_file;  // standard output to this file instead of streams
  std::vector<Limit> limits;
  int timeout_seconds = 60;
};

// Where a condition exists and can be set up.
enum class Needs {
  Any,
  Posix,   // FIFOs, non-blocking pipes, resource limits, /dev/full: none reach a Windows program
  Native,  // a limit that a sanitizer or valgrind cannot run under (memory, stack, file size)
};

// Whether a condition that `needs` this is out of reach for the programs
// under test.
inline bool out_of_reach(Needs needs, bool windows, bool no_memory_limits) {
  if (needs != Needs::Any && windows) return true;
  return needs == Needs::Native && no_memory_limits;
}

// The machine a program meets, beyond its files.
struct Machine {
  Stdin stdin_mode = Stdin::Pipe;
  std::vector<Limit> limits = {};
  Needs needs = Needs::Any;
};
inline Machine posix_only() { return {Stdin::Pipe, {}, Needs::Posix}; }
inline Machine under_limit(decltype(RLIMIT_AS) resource, rlim_t value) {
  return {Stdin::Pipe, {{resource, value}}, Needs::Native};
}

// Runs the command and waits for it, killing it after the timeout (which
// is a test failure).
RunResult run(const Launch& r);

std::vector<char*> argv_of(const std::vector<std::string>& args);

// Waits for `pid` for at most `seconds`; kills it after that.
int wait_bounded(pid_t pid, int seconds, rusage* usage = nullptr);

// Reads from `fd` (a terminal's master side, say) until `want` has
// arrived or `ms` milliseconds have passed, and returns what came.
std::string read_until(int fd, const std::string& want, int ms);

}  // namespace vesk::test
