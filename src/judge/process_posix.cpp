// SPDX-License-Identifier: MIT
// The POSIX form of the process runner: fork and exec, a process group,
// /proc for CPU time and peak memory, setrlimit for the file size.
#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

#include "judge/process.hpp"

extern char** environ;

namespace vesk::run {
namespace {

double now_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double seconds_of(const timeval& tv) {
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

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

// The CPU seconds of `pid` with the children it has waited for, from
// /proc/PID/stat (utime, stime, cutime, cstime: fields 14 to 17); -1 when
// it cannot be read.
double cpu_seconds_of(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  char buf[1024];
  if (!read_proc(path, buf, sizeof buf)) return -1;
  // The name in parentheses may hold blanks; the fields follow its last ')'.
  const char* p = std::strrchr(buf, ')');
  if (p == nullptr) return -1;
  ++p;
  unsigned long long ticks = 0;
  for (int field = 3; field <= 17; ++field) {
    char* end = nullptr;
    while (*p == ' ') ++p;
    if (field == 3) {  // the state, one letter
      ++p;
      continue;
    }
    const unsigned long long v = std::strtoull(p, &end, 10);
    if (end == p) return -1;
    if (field >= 14) ticks += v;
    p = end;
  }
  static const long hz = sysconf(_SC_CLK_TCK);
  return static_cast<double>(ticks) / static_cast<double>(hz > 0 ? hz : 100);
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

// What the poll sees of a process tree.
struct TreeUsage {
  double cpu_seconds = 0;  // of the live processes, with the children each waited for
  double peak_mib = 0;     // of the largest process
};

// Adds `pid` and, where the kernel lists children (/proc/PID/task/TID/
// children), its live descendants, to `u`. `depth` bounds the walk.
void add_tree(pid_t pid, TreeUsage& u, int depth) {
  const double cpu = cpu_seconds_of(pid);
  if (cpu < 0) return;
  u.cpu_seconds += cpu;
  const double peak = peak_mib_of(pid);
  if (peak > u.peak_mib) u.peak_mib = peak;
  if (depth == 0) return;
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
      if (child > 0) add_tree(static_cast<pid_t>(child), u, depth - 1);
      p = next;
    }
  }
}

// In the child, between fork and exec: only calls that are safe there.
// Writes the errno of a failed step to `report` and ends.
[[noreturn]] void become(const Spawn& s, char* const* argv, const Limits& limits, int report,
                         pid_t parent) {
  setpgid(0, 0);
  // Its own process group keeps it from the terminal's Ctrl-C, so it ends
  // when this process does, however that ends.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
  // This process ignores SIGPIPE and SIGXFSZ; the program gets the defaults.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGPIPE, &dfl, nullptr);
  sigaction(SIGXFSZ, &dfl, nullptr);
  sigaction(SIGINT, &dfl, nullptr);
  sigaction(SIGTERM, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);

  int error = 0;
  const auto redirect = [&](const std::string& path, int target, int flags) {
    if (error != 0) return;
    const int fd = ::open(path.empty() ? "/dev/null" : path.c_str(), flags | O_NOCTTY, 0644);
    if (fd < 0 || ::dup2(fd, target) < 0) {
      error = errno;
      return;
    }
    if (fd != target) ::close(fd);
  };
  if (::chdir(s.dir.c_str()) != 0) error = errno;
  redirect(s.stdin_path, 0, O_RDONLY);
  redirect(s.stdout_path, 1, O_WRONLY | O_CREAT | O_TRUNC);
  redirect(s.stderr_path, 2, O_WRONLY | O_CREAT | O_TRUNC);
  // Nothing else this process holds, or was given by whoever started it,
  // reaches the program: every descriptor past the three streams closes on
  // exec (`report` included, which is how a failed exec is told apart).
  if (error == 0 && ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    rlimit open_files{};
    const rlim_t last =
        getrlimit(RLIMIT_NOFILE, &open_files) == 0 && open_files.rlim_cur != RLIM_INFINITY
            ? std::min<rlim_t>(open_files.rlim_cur, 1 << 20)
            : 1 << 20;
    for (rlim_t fd = 3; fd < last; ++fd) ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
  }

  const auto output_bytes = static_cast<rlim_t>(limits.output_mib) << 20;
  const rlimit fsize{output_bytes, output_bytes};
  // The kernel's own CPU limit backs up the watch, for each process of the
  // tree: whole seconds, past the limit.
  const auto cpu = static_cast<rlim_t>(std::ceil(limits.time_seconds)) + 1;
  const rlimit cpu_limit{cpu, cpu + 1};
  const rlimit no_core{0, 0};
  if (error == 0 &&
      (setrlimit(RLIMIT_FSIZE, &fsize) != 0 || setrlimit(RLIMIT_CPU, &cpu_limit) != 0 ||
       setrlimit(RLIMIT_CORE, &no_core) != 0))
    error = errno;
  if (error == 0) {
    execve(argv[0], argv, environ);
    error = errno;
  }
  while (::write(report, &error, sizeof error) < 0 && errno == EINTR) {
  }
  _exit(127);
}

// Waits up to `ms` milliseconds for `pidfd` to become readable (the
// process ended); sleeps instead where there is no pidfd.
void pause_for(int pidfd, int ms) {
  if (pidfd >= 0) {
    pollfd p{pidfd, POLLIN, 0};
    ::poll(&p, 1, ms);
    return;
  }
  timespec ts{0, static_cast<long>(ms) * 1000000L};
  nanosleep(&ts, nullptr);
}

int open_pidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

}  // namespace

Usage run_limited(const Spawn& s, const Limits& limits) {
  Usage u;
  std::vector<char*> argv;
  for (const std::string& a : s.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    u.error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return u;
  }
  const double start = now_seconds();
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    u.error = std::string("cannot start a process: ") + std::strerror(errno);
    ::close(report[0]);
    ::close(report[1]);
    return u;
  }
  if (pid == 0) {
    ::close(report[0]);
    become(s, argv.data(), limits, report[1], parent);
  }
  ::close(report[1]);
  setpgid(pid, pid);  // as the child does, so that neither order races
  const int pidfd = open_pidfd(pid);

  u.ending = Ending::Exited;
  int ms = 1;
  for (;;) {
    siginfo_t info{};
    // Not reaped yet: while the process is a zombie its id, and so its
    // group's id, cannot be taken by another process.
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid)
      break;
    if (interruption() != 0) {
      u.ending = Ending::Interrupted;
      break;
    }
    TreeUsage tree;
    add_tree(pid, tree, 16);
    u.ending = watch(u, tree.cpu_seconds, tree.peak_mib, now_seconds() - start, limits);
    if (u.ending != Ending::Exited) break;
    pause_for(pidfd, ms);
    if (ms < 8) ms *= 2;
  }
  ::killpg(pid, SIGKILL);
  int status = 0;
  rusage ru{};
  while (wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {
  }
  u.wall_seconds = now_seconds() - start;
  if (pidfd >= 0) ::close(pidfd);

  int error = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof error)) {
    u.ending = Ending::NotStarted;
    u.error = std::strerror(error);
    return u;
  }

  const double cpu = seconds_of(ru.ru_utime) + seconds_of(ru.ru_stime);
  if (cpu > u.cpu_seconds) u.cpu_seconds = cpu;
  const double peak = static_cast<double>(ru.ru_maxrss) / 1024.0;  // KiB on Linux
  if (peak > u.peak_mib) u.peak_mib = peak;
  if (u.ending != Ending::Exited) return u;
  if (WIFSIGNALED(status)) {
    u.signal = WTERMSIG(status);
    // The kernel's own limits, set in become().
    u.ending = u.signal == SIGXFSZ   ? Ending::OutputLimit
               : u.signal == SIGXCPU ? Ending::TimeLimit
                                     : Ending::Signaled;
  } else {
    u.exit_status = WEXITSTATUS(status);
  }
  return u;
}

namespace {

// The one thing a signal handler may set; read by interruption().
volatile std::sig_atomic_t g_interruption = 0;

extern "C" void keep_interruption(int signal) { g_interruption = signal; }

}  // namespace

void catch_interruptions() {
  struct sigaction keep {};
  keep.sa_handler = keep_interruption;
  sigemptyset(&keep.sa_mask);
  keep.sa_flags = SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &keep, nullptr);
}

int interruption() { return g_interruption; }

void end_as_interrupted() {
  const int signal = g_interruption != 0 ? static_cast<int>(g_interruption) : SIGTERM;
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(signal, &dfl, nullptr);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signal);
  pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
  ::raise(signal);
  _exit(128 + signal);
}

std::optional<std::string> find_program(const std::string& name, std::string& error) {
  const auto runnable = [&](const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      error = std::strerror(errno);
      return false;
    }
    if (S_ISDIR(st.st_mode)) {
      error = std::strerror(EISDIR);
      return false;
    }
    if (::access(path.c_str(), X_OK) != 0) {
      error = std::strerror(errno);
      return false;
    }
    return true;
  };
  if (name.empty()) {
    error = "the program's name is empty";
    return std::nullopt;
  }
  if (name.find('/') != std::string::npos) {
    std::error_code ec;
    const std::string path = std::filesystem::absolute(name, ec).string();
    if (ec) {
      error = ec.message();
      return std::nullopt;
    }
    if (!runnable(path)) return std::nullopt;
    return path;
  }
  const char* env = std::getenv("PATH");
  const std::string dirs = env != nullptr ? env : "/usr/local/bin:/usr/bin:/bin";
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = std::min(dirs.find(':', at), dirs.size());
    std::string dir = dirs.substr(at, end - at);
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + name;
    if (runnable(candidate)) {
      std::error_code ec;
      const std::string path = std::filesystem::absolute(candidate, ec).string();
      if (!ec) return path;
    }
    if (end == dirs.size()) break;
    at = end + 1;
  }
  error = "not found in PATH";
  return std::nullopt;
}

bool TempFolder::create(const std::string& prefix, std::string& error) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) {
    error = "cannot make a temporary folder from \"" + pattern + "\": " + std::strerror(errno);
    return false;
  }
  path_ = buf.data();
  return true;
}

std::string abnormal_end_text(const Usage& u) {
  const char* name = nullptr;
  switch (u.signal) {
    case SIGSEGV:
      name = "SIGSEGV";
      break;
    case SIGABRT:
      name = "SIGABRT";
      break;
    case SIGFPE:
      name = "SIGFPE";
      break;
    case SIGBUS:
      name = "SIGBUS";
      break;
    case SIGILL:
      name = "SIGILL";
      break;
    case SIGKILL:
      name = "SIGKILL";
      break;
    case SIGTERM:
      name = "SIGTERM";
      break;
    case SIGPIPE:
      name = "SIGPIPE";
      break;
    case SIGINT:
      name = "SIGINT";
      break;
    case SIGTRAP:
      name = "SIGTRAP";
      break;
    default:
      break;
  }
  std::string s = "ended by signal " + std::to_string(u.signal);
  if (name != nullptr) s += std::string(" (") + name + ")";
  return s;
}

}  // namespace vesk::run
#endif  // _WIN32
