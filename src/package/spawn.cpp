// SPDX-License-Identifier: MIT
#include "package/spawn.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <cerrno>
#include <cstring>

#include "support/interrupt.hpp"

extern char** environ;

namespace vesk::package {

namespace {

double seconds_of(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Waits for `pid`, ending it once `wall_seconds` (when above 0) have
// passed since `start`. Returns the errno of a failed wait, or 0.
int wait_for(pid_t pid, double start, double wall_seconds, int& status, rusage& usage,
             bool& timed_out) {
  bool killed = false;
  for (;;) {
    const int flags = wall_seconds > 0 && !killed ? WNOHANG : 0;
    const pid_t got = wait4(pid, &status, flags, &usage);
    if (got == pid) return 0;
    if (got < 0 && errno != EINTR) return errno;
    if (got != pid && !killed && interruption() != 0) {
      kill(pid, SIGKILL);  // then waited for, without a bound
      killed = true;
      wall_seconds = 0;
      continue;
    }
    if (got == 0 && now() - start > wall_seconds) {
      kill(pid, SIGKILL);
      killed = timed_out = true;
    } else if (got == 0) {
      const timespec pause{0, 2'000'000};  // 2 ms: a small share of any bound it keeps
      nanosleep(&pause, nullptr);
    }
  }
}

}  // namespace

RunResult run_program(const Launch& launch) {
  RunResult r;
  std::vector<char*> args;
  for (const std::string& a : launch.argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (const int e = posix_spawn_file_actions_init(&actions); e != 0) {
    r.error = std::strerror(e);
    return r;
  }
  const auto or_null = [](const std::string& p) { return p.empty() ? "/dev/null" : p.c_str(); };
  const int created =
      O_WRONLY | O_CREAT | O_NOCTTY | O_NOFOLLOW | (launch.stdout_new ? O_EXCL : O_TRUNC);
  posix_spawn_file_actions_addopen(&actions, 0, or_null(launch.stdin_path), O_RDONLY | O_NOCTTY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, or_null(launch.stdout_path),
                                   launch.stdout_path.empty() ? O_WRONLY : created, 0644);
  if (!launch.stderr_path.empty())
    posix_spawn_file_actions_addopen(&actions, 2, launch.stderr_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_NOFOLLOW, 0644);
  if (!launch.dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, launch.dir.c_str());
  pid_t pid = 0;
  const double start = now();
  const int e = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (e != 0) {
    r.error = std::string("cannot start it: ") + std::strerror(e);
    return r;
  }
  int status = 0;
  rusage usage{};
  if (const int w = wait_for(pid, start, launch.wall_seconds, status, usage, r.timed_out); w != 0) {
    r.error = std::string("cannot wait for it: ") + std::strerror(w);
    return r;
  }
  r.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
  if (interruption() != 0)
    r.error = "interrupted";
  else if (r.timed_out)
    r.error =
        "it did not end within " + std::to_string(static_cast<int>(launch.wall_seconds)) + " s";
  else if (WIFEXITED(status))
    r.status = WEXITSTATUS(status);
  else
    r.error = std::string("it was ended by signal ") + std::to_string(WTERMSIG(status));
  return r;
}

}  // namespace vesk::package
