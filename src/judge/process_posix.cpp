// SPDX-License-Identifier: MIT
// The POSIX form of the process runner: fork and exec below a keeper
// process (a child subreaper), a process group, /proc for CPU time and
// peak memory, setrlimit for the file size.
#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <utility>

#include "judge/process.hpp"

namespace vesk::run {
namespace {

// Reads a small /proc file into `buf`, NUL-terminated; false when it is gone.
bool read_proc(const char* path, char* buf, std::size_t cap) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::size_t got = 0;
  while (got + 1 < cap) {
    const ssize_t n = ::read(fd, buf + got, cap - 1 - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  buf[got] = '\0';
  return got > 0;
}

// What /proc/PID/stat says of a process: its own CPU seconds (utime,
// stime: fields 14, 15), those of the children it has waited for (cutime,
// cstime: 16, 17), and its start time (22), which tells a process from a
// later one with the same pid.
struct ProcStat {
  double own = 0, children = 0;
  unsigned long long start = 0;
};

bool stat_of(pid_t pid, ProcStat& st) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  char buf[1024];
  if (!read_proc(path, buf, sizeof buf)) return false;
  // The name in parentheses may hold blanks; the fields follow its last ')'.
  const char* p = std::strrchr(buf, ')');
  if (p == nullptr) return false;
  ++p;
  unsigned long long own = 0, children = 0;
  for (int field = 3; field <= 22; ++field) {
    char* end = nullptr;
    while (*p == ' ') ++p;
    if (field == 3) {  // the state, one letter
      ++p;
      continue;
    }
    // Fields 4 to 8 may be -1; strtoull reads them too, and they are not used.
    const unsigned long long v = std::strtoull(p, &end, 10);
    if (end == p) return false;
    if (field == 14 || field == 15) own += v;
    if (field == 16 || field == 17) children += v;
    if (field == 22) st.start = v;
    p = end;
  }
  static const long hz = sysconf(_SC_CLK_TCK);
  const double tick = 1.0 / static_cast<double>(hz > 0 ? hz : 100);
  st.own = static_cast<double>(own) * tick;
  st.children = static_cast<double>(children) * tick;
  return true;
}

// Peak resident memory of `pid` in MiB (VmHWM), -1 when unknown.
double peak_mib_of(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
  char buf[4096];
  if (!read_proc(path, buf, sizeof buf)) return -1;
  const char* p = std::strstr(buf, "VmHWM:");
  if (p == nullptr) return -1;
  return static_cast<double>(std::strtoull(p + 6, nullptr, 10)) / 1024.0;
}

// Calls `each` with every child of `pid` that the kernel lists
// (/proc/PID/task/TID/children); false when there is no such list.
template <typename Each>
void for_each_child(pid_t pid, Each each) {
  char path[96];
  std::snprintf(path, sizeof path, "/proc/%d/task", static_cast<int>(pid));
  std::error_code ec;
  for (std::filesystem::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string children = it->path().string() + "/children";
    char buf[4096];
    if (!read_proc(children.c_str(), buf, sizeof buf)) continue;
    for (char* p = buf; *p != '\0';) {
      char* next = nullptr;
      const long child = std::strtol(p, &next, 10);
      if (next == p) break;
      if (child > 0) each(static_cast<pid_t>(child));
      p = next;
    }
  }
}

// What the poll sees of the processes below the keeper. Two counts of CPU
// time, each of which can only miss time, never count it twice:
// - `tree`: each live process with the children it has waited for, and
//   what the keeper has reaped (with what each of those waited for);
// - the own time of every process ever seen, at its last look, which keeps
//   the time of a process that no one waits for (a parent that ignores
//   SIGCHLD has its children reaped by the kernel, their time lost).
struct TreeUsage {
  double tree = 0;
  double peak_mib = 0;  // of the largest live process
  std::map<std::pair<pid_t, unsigned long long>, double> seen;

  double cpu_seconds() const {
    double sum = 0;
    for (const auto& [process, own] : seen) sum += own;
    return std::max(tree, sum);
  }
};

// Adds `pid` and its live descendants to `u`. `depth` bounds the walk.
void add_tree(pid_t pid, TreeUsage& u, int depth) {
  ProcStat st;
  if (!stat_of(pid, st)) return;
  u.tree += st.own + st.children;
  double& own = u.seen[{pid, st.start}];
  own = std::max(own, st.own);
  const double peak = peak_mib_of(pid);
  if (peak > u.peak_mib) u.peak_mib = peak;
  if (depth == 0) return;
  for_each_child(pid, [&](pid_t child) { add_tree(child, u, depth - 1); });
}

// The keeper is a process between this one and the program, which the
// kernel makes the parent of every process of the program's tree whose
// own parent ends (PR_SET_CHILD_SUBREAPER), whatever group or session it
// moves to. So the tree stays below the keeper: its CPU time and memory
// are counted, and all of it is ended at the end. The keeper tells this
// process of the program's end, and at the end of its reaped processes'
// account, with notes on a pipe.
struct KeeperNote {
  int kind = 0;            // kProgramEnded or kDone
  int status = 0;          // the program's wait status, once it ended
  int exec_error = 0;      // the errno of a failed start, or 0
  long long cpu_us = 0;    // kDone: CPU time of every process the keeper reaped, with theirs
  long long peak_kib = 0;  // kDone: the largest of those processes
};
constexpr int kProgramEnded = 1, kDone = 2;

void write_note(int fd, const KeeperNote& note) {
  while (::write(fd, &note, sizeof note) < 0 && errno == EINTR) {
  }
}

// A decimal pid into `out`, for paths built without snprintf (the keeper
// may be forked from one of several threads, and then makes only calls
// that are safe there).
char* put_decimal(char* out, long v) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0);
  while (n > 0) *out++ = digits[--n];
  *out = '\0';
  return out;
}

// In the keeper: SIGKILL to each of its children. Those of a killed child
// become the keeper's own, for the next round.
void kill_children() {
  char path[64] = "/proc/self/task/";
  char* p = put_decimal(path + std::strlen(path), ::getpid());
  std::memcpy(p, "/children", 10);
  char buf[8192];
  if (!read_proc(path, buf, sizeof buf)) return;
  for (char* q = buf; *q != '\0';) {
    long child = 0;
    while (*q == ' ') ++q;
    if (*q < '0' || *q > '9') break;
    while (*q >= '0' && *q <= '9') child = child * 10 + (*q++ - '0');
    if (child > 0) ::kill(static_cast<pid_t>(child), SIGKILL);
  }
}

// In the program's process, between fork and exec, before it enters its
// command: only calls that are safe there. It ends when the keeper does,
// however that ends, and runs under the kernel's own limits.
struct ChildLimits {
  const Limits* limits;
  pid_t keeper;
};

int limit_child(void* arg) {
  const ChildLimits& c = *static_cast<const ChildLimits*>(arg);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != c.keeper) _exit(127);
  const auto output_bytes = static_cast<rlim_t>(c.limits->output_mib) << 20;
  const rlimit fsize{output_bytes, output_bytes};
  // The kernel's own CPU limit backs up the watch, for each process of the
  // tree: whole seconds, past the limit.
  const auto cpu = static_cast<rlim_t>(std::ceil(c.limits->time_seconds)) + 1;
  const rlimit cpu_limit{cpu, cpu + 1};
  const rlimit no_core{0, 0};
  if (setrlimit(RLIMIT_FSIZE, &fsize) != 0 || setrlimit(RLIMIT_CPU, &cpu_limit) != 0 ||
      setrlimit(RLIMIT_CORE, &no_core) != 0)
    return errno;
  return 0;
}

// The signals that end the keeper's wait: this process's ask to end the
// tree (SIGTERM, also at this process's death), and SIGCHLD.
sigset_t keeper_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&set, signal);
  return set;
}

// The keeper's life, from its fork on; only calls that are safe after a
// fork of a process with threads. It starts the program, reaps every
// process that comes to it, notes the program's end on `notes`, and when
// asked (SIGTERM), or when this process ends, kills what is left of the
// tree, reaps it, notes the account and ends.
[[noreturn]] void keep(const PreparedCommand& command, const Limits& limits, int notes,
                       pid_t parent) {
  setpgid(0, 0);  // away from the terminal's Ctrl-C, as the program is
  const sigset_t waited = keeper_signals();
  sigprocmask(SIG_BLOCK, &waited, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  // SIGCHLD ignored (it may come so from whoever started this process)
  // would have the kernel reap the program, and its status lost.
  sigaction(SIGCHLD, &dfl, nullptr);
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(127);

  KeeperNote note;
  ChildLimits child{&limits, ::getpid()};
  Started started = start_command(command, limit_child, &child);
  if (started.pid < 0) {
    note.kind = kDone;
    note.exec_error = started.error;
    write_note(notes, note);
    _exit(0);
  }
  const pid_t pid = started.pid;
  bool ended = false;
  const auto reap = [&] {
    int status = 0;
    pid_t got;
    while ((got = ::waitpid(-1, &status, WNOHANG)) > 0) {
      if (got != pid || ended) continue;
      ended = true;
      note.status = status;
      note.exec_error = start_error(started.report);
      note.kind = kProgramEnded;
      write_note(notes, note);
    }
    return got;
  };
  for (;;) {
    reap();
    // The timeout only guards against a lost SIGCHLD.
    const timespec wait{0, 100 * 1000 * 1000};
    const int signal = sigtimedwait(&waited, nullptr, &wait);
    if (signal == SIGTERM || signal == SIGINT || signal == SIGHUP) break;
  }
  // The program's group at once, then round by round each process that
  // is left, as it comes to the keeper, until none is.
  if (!ended) kill_group(pid);
  for (;;) {
    kill_children();
    if (reap() < 0 && errno == ECHILD) break;
    const timespec pause{0, 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  rusage ru{};
  getrusage(RUSAGE_CHILDREN, &ru);
  note.kind = kDone;
  note.cpu_us = static_cast<long long>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000000 +
                ru.ru_utime.tv_usec + ru.ru_stime.tv_usec;
  note.peak_kib = ru.ru_maxrss;
  write_note(notes, note);
  _exit(0);
}

// Reads the keeper's next note into `note`, waiting up to `ms`
// milliseconds (-1: for ever): 1 for a note, 0 for none yet, -1 when the
// keeper is gone.
int read_note(int fd, KeeperNote& note, int ms) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, ms) <= 0) return 0;
  ssize_t got;
  do {
    got = ::read(fd, &note, sizeof note);
  } while (got < 0 && errno == EINTR);
  return got == static_cast<ssize_t>(sizeof note) ? 1 : -1;
}

}  // namespace

Usage run_limited(const Command& command, const Limits& limits) {
  Usage u;
  const PreparedCommand prepared(command);

  int notes[2];
  if (::pipe2(notes, O_CLOEXEC) != 0) {
    u.error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return u;
  }
  const double start = monotonic_seconds();
  const pid_t parent = ::getpid();
  const pid_t keeper = ::fork();
  if (keeper < 0) {
    u.error = std::string("cannot start a process: ") + std::strerror(errno);
    ::close(notes[0]);
    ::close(notes[1]);
    return u;
  }
  if (keeper == 0) {
    ::close(notes[0]);
    keep(prepared, limits, notes[1], parent);
  }
  ::close(notes[1]);

  u.ending = Ending::Exited;
  KeeperNote note;
  TreeUsage tree;
  bool gone = false;
  int ms = 1;
  for (;;) {
    const int got = read_note(notes[0], note, ms);
    if (got != 0) {
      gone = got < 0 || note.kind == kDone;
      break;
    }
    if (interruption() != 0) {
      u.ending = Ending::Interrupted;
      break;
    }
    // The keeper's own time apart: the children it reaped, and the tree.
    tree.tree = 0;
    tree.peak_mib = 0;
    ProcStat keeper_stat;
    if (stat_of(keeper, keeper_stat)) tree.tree = keeper_stat.children;
    for_each_child(keeper, [&](pid_t child) { add_tree(child, tree, 64); });
    u.ending = watch(u, tree.cpu_seconds(), tree.peak_mib, monotonic_seconds() - start, limits);
    if (u.ending != Ending::Exited) break;
    if (ms < 8) ms *= 2;
  }
  u.wall_seconds = monotonic_seconds() - start;
  const bool program_ended = !gone && note.kind == kProgramEnded;
  const int status = note.status;
  const int exec_error = note.exec_error;
  // The rest of the tree goes, and the keeper gives its account. A keeper
  // that does not answer within seconds is killed.
  ::kill(keeper, SIGTERM);
  KeeperNote done;
  bool accounted = false;
  for (int i = 0; !gone && i < 100; ++i) {
    const int got = read_note(notes[0], done, 100);
    if (got < 0) break;
    if (got == 1 && done.kind == kDone) {
      accounted = true;
      break;
    }
  }
  if (!accounted && !gone) ::kill(keeper, SIGKILL);
  if (gone && note.kind == kDone) {
    done = note;
    accounted = true;
  }
  wait_child(keeper, nullptr);
  ::close(notes[0]);

  if (exec_error != 0 || (accounted && done.exec_error != 0)) {
    u.ending = Ending::NotStarted;
    u.error = std::strerror(exec_error != 0 ? exec_error : done.exec_error);
    return u;
  }
  if (accounted) {
    const double cpu = static_cast<double>(done.cpu_us) * 1e-6;
    if (cpu > u.cpu_seconds) u.cpu_seconds = cpu;
    const double peak = static_cast<double>(done.peak_kib) / 1024.0;  // KiB on Linux
    if (peak > u.peak_mib) u.peak_mib = peak;
  }
  if (const double seen = tree.cpu_seconds(); seen > u.cpu_seconds) u.cpu_seconds = seen;
  if (u.ending != Ending::Exited) return u;
  if (!program_ended) {
    u.ending = Ending::NotStarted;
    u.error = "the process that watches the program ended too soon";
    return u;
  }
  if (const Ended e = ended_of(status); !e.exited) {
    u.signal = e.signal;
    // The kernel's own limits, set in become().
    u.ending = u.signal == SIGXFSZ   ? Ending::OutputLimit
               : u.signal == SIGXCPU ? Ending::TimeLimit
                                     : Ending::Signaled;
  } else {
    u.exit_status = e.status;
  }
  return u;
}

std::string abnormal_end_text(const Usage& u) { return signal_text(u.signal); }

}  // namespace vesk::run
#endif  // _WIN32
