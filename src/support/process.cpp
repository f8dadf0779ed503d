// SPDX-License-Identifier: MIT
#include "support/process.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/interrupt.hpp"

extern char** environ;
#else
#include <string.h>
#endif

namespace vesk {

std::string absolute_path(const std::string& path, std::error_code& ec) {
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  if (ec) return "";
  std::filesystem::path out;
  for (const std::filesystem::path& part : full)
    if (part != ".") out /= part;
  return out.string();
}

#ifndef _WIN32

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
    const std::string path = absolute_path(name, ec);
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
      const std::string path = absolute_path(candidate, ec);
      if (!ec) return path;
    }
    if (end == dirs.size()) break;
    at = end + 1;
  }
  error = "not found in PATH";
  return std::nullopt;
}

PreparedCommand::PreparedCommand(const Command& command) : command_(command) {
  for (const std::string& a : command.argv) argv_.push_back(const_cast<char*>(a.c_str()));
  argv_.push_back(nullptr);
}

int PreparedCommand::enter() const {
  const Command& c = command_;
  setpgid(0, 0);
  // This process may ignore or keep these signals; the program gets the
  // defaults (an ignored signal stays ignored across exec).
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  for (const int signal : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD})
    sigaction(signal, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);

  if (!c.dir.empty() && ::chdir(c.dir.c_str()) != 0) return errno;
  const auto redirect = [](const std::string& path, int target, int flags) {
    int fd;
    do {
      fd = ::open(path.empty() ? "/dev/null" : path.c_str(), flags | O_NOCTTY, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 || ::dup2(fd, target) < 0) return errno;
    if (fd != target) ::close(fd);
    return 0;
  };
  // A file made for the program is never a link's target.
  const int created = O_WRONLY | O_CREAT | O_NOFOLLOW;
  int error = redirect(c.stdin_path, 0, O_RDONLY);
  if (error == 0)
    error =
        redirect(c.stdout_path, 1,
                 c.stdout_path.empty() ? O_WRONLY : created | (c.stdout_new ? O_EXCL : O_TRUNC));
  if (error == 0 && c.stderr_path.empty() && !c.stderr_shared)
    error = redirect(c.stderr_path, 2, O_WRONLY);
  else if (error == 0 && !c.stderr_path.empty())
    error = c.stderr_path == c.stdout_path ? (::dup2(1, 2) < 0 ? errno : 0)
                                           : redirect(c.stderr_path, 2, created | O_TRUNC);
  if (error != 0) return error;
    // Nothing else this process holds, or was given by whoever started it,
    // reaches the program: every descriptor past the three streams closes on
    // exec (the report of start_command too, which is how a failed exec is
    // told apart).
#ifdef CLOSE_RANGE_CLOEXEC
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
#endif
  {
    rlimit open_files{};
    const rlim_t last =
        getrlimit(RLIMIT_NOFILE, &open_files) == 0 && open_files.rlim_cur != RLIM_INFINITY
            ? std::min<rlim_t>(open_files.rlim_cur, 1 << 20)
            : 1 << 20;
    for (rlim_t fd = 3; fd < last; ++fd) ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
  }
  return 0;
}

int PreparedCommand::exec() const {
  execve(argv_[0], argv_.data(), environ);
  return errno;
}

Started start_command(const PreparedCommand& command, int (*before)(void*), void* arg) {
  Started s;
  int report[2];
#ifdef __APPLE__
  // No pipe2: the pipe is made close-on-exec after, which a fork in
  // another thread meanwhile may miss.
  if (::pipe(report) != 0) {
    s.error = errno;
    return s;
  }
  for (const int fd : report) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
#else
  if (::pipe2(report, O_CLOEXEC) != 0) {
    s.error = errno;
    return s;
  }
#endif
  // Where this process was started with a standard stream closed, the
  // pipe may take its number, and the child's stream would then take the
  // place of the report: both ends are moved past the three.
  for (int& fd : report) {
    if (fd > 2) continue;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    const int error = errno;
    ::close(fd);
    fd = moved;
    if (moved < 0) s.error = error;
  }
  if (s.error != 0) {
    for (const int fd : report)
      if (fd >= 0) ::close(fd);
    return s;
  }
  s.pid = ::fork();
  if (s.pid == 0) {
    ::close(report[0]);
    int error = before != nullptr ? before(arg) : 0;
    if (error == 0) error = command.enter();
    if (error == 0) error = command.exec();
    while (::write(report[1], &error, sizeof error) < 0 && errno == EINTR) {
    }
    _exit(127);
  }
  ::close(report[1]);
  if (s.pid < 0) {
    s.error = errno;
    ::close(report[0]);
    return s;
  }
  setpgid(s.pid, s.pid);  // as the child does, so that neither order races
  s.report = report[0];
  return s;
}

int start_error(int& report) {
  if (report < 0) return 0;
  int error = 0;
  ssize_t n;
  do {
    n = ::read(report, &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  ::close(report);
  report = -1;
  return n == static_cast<ssize_t>(sizeof error) ? error : 0;
}

Ended ended_of(int wait_status) {
  Ended e;
  if (WIFEXITED(wait_status)) {
    e.exited = true;
    e.status = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    e.signal = WTERMSIG(wait_status);
  }
  return e;
}

std::string signal_text(int signal) {
  const char* name = nullptr;
  switch (signal) {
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
  std::string s = "ended by signal " + std::to_string(signal);
  if (name != nullptr) s += std::string(" (") + name + ")";
  return s;
}

pid_t wait_child(pid_t pid, int* status, int flags) {
  pid_t got;
  do {
    got = ::waitpid(pid, status, flags);
  } while (got < 0 && errno == EINTR);
  return got;
}

void kill_group(pid_t leader) {
  if (leader > 0) ::kill(-leader, SIGKILL);
}

double monotonic_seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

namespace {

double seconds_of(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

}  // namespace

CommandResult run_command(const Command& command, double wall_seconds) {
  CommandResult r;
  const PreparedCommand prepared(command);
  const double start = monotonic_seconds();
  Started s = start_command(prepared);
  if (s.pid < 0) {
    r.start_errno = s.error;
    return r;
  }
  const int error = start_error(s.report);
  bool killed = false;
  for (;;) {
    // A wait without a bound returns early (EINTR) when this process is
    // asked to end; a bounded one looks every 2 ms, a small share of any
    // bound it keeps. The program is left unreaped, so that its group
    // keeps its number until what is left of it is ended below.
    const int flags = WEXITED | WNOWAIT | (wall_seconds > 0 && !killed ? WNOHANG : 0);
    siginfo_t info{};
    const int got = ::waitid(P_PID, static_cast<id_t>(s.pid), &info, flags);
    if (got == 0 && info.si_pid == s.pid) break;
    if (got < 0 && errno != EINTR) {
      r.wait_errno = errno;
      kill_group(s.pid);
      return r;
    }
    if (killed) continue;
    if (interruption() != 0) {
      r.interrupted = killed = true;
    } else if (got == 0 && monotonic_seconds() - start > wall_seconds) {
      r.timed_out = killed = true;
    } else if (got == 0) {
      const timespec pause{0, 2'000'000};
      nanosleep(&pause, nullptr);
    }
    if (killed) kill_group(s.pid);  // then waited for, without a bound
  }
  // What the program started in its group and left running ends with it.
  kill_group(s.pid);
  int status = 0;
  rusage usage{};
  pid_t reaped;
  do {
    reaped = wait4(s.pid, &status, 0, &usage);
  } while (reaped < 0 && errno == EINTR);
  if (reaped < 0) {
    r.wait_errno = errno;
    return r;
  }
  if (error != 0) {
    r.start_errno = error;
    return r;
  }
  r.started = true;
  r.ended = ended_of(status);
  r.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
  return r;
}

#else  // _WIN32

std::optional<std::string> find_program(const std::string& name, std::string& error) {
  namespace fs = std::filesystem;
  const auto has_exe = [](const std::string& n) {
    return n.size() >= 4 && _stricmp(n.c_str() + n.size() - 4, ".exe") == 0;
  };
  // The path itself, or with ".exe" added when it has none.
  const auto runnable = [&](const std::string& path) -> std::optional<std::string> {
    for (const std::string& p : {path, has_exe(path) ? std::string() : path + ".exe"}) {
      if (p.empty()) continue;
      std::error_code ec;
      const fs::file_status st = fs::status(p, ec);
      if (ec || !fs::exists(st)) {
        error = "No such file or directory";
        continue;
      }
      if (fs::is_directory(st)) {
        error = "Is a directory";
        continue;
      }
      const std::string absolute = absolute_path(p, ec);
      if (ec) {
        error = ec.message();
        continue;
      }
      return absolute;
    }
    return std::nullopt;
  };
  if (name.empty()) {
    error = "the program's name is empty";
    return std::nullopt;
  }
  if (name.find_first_of("/\\:") != std::string::npos) return runnable(name);
  const char* env = std::getenv("PATH");
  const std::string dirs = env != nullptr ? env : "";
  std::size_t at = 0;
  while (at <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(';', at), dirs.size());
    std::string dir = dirs.substr(at, end - at);
    if (dir.empty()) dir = ".";
    if (auto path = runnable(dir + "\\" + name)) return path;
    at = end + 1;
  }
  error = "not found in PATH";
  return std::nullopt;
}

#endif  // _WIN32

}  // namespace vesk
