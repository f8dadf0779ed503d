// SPDX-License-Identifier: MIT
// A little solution that behaves as its first argument says, for the tests
// of vesk-judge and vesk-stress. It reads vesk.inp and writes vesk.out, or
// with a second argument "stdio" reads standard input and writes standard
// output. Its right answer puts every piece into group 1 (right when M = 1).
//
//   right, wrong, silent, exit3, crash, loop, sleep, alloc, flood,
//   flood-on (ignores SIGXFSZ and writes on after its writes fail),
//   pid-sleep (writes its pid to child.pid, then sleeps),
//   child-loop (waits for a child that loops), orphan (leaves a child that
//   loops, and answers), tamper (rewrites vesk.inp, then answers it),
//   tamper-copy (the same, and rewrites the test's copy beside its folder
//   likewise),
//   long-fails (wrong when some piece is 100 or longer),
//   long-exits (status 3 when some piece is 100 or longer),
//   long-exits-else-wrong (the same, and a wrong answer otherwise),
//   long-sleeps (sleeps when some piece is 100 or longer, right otherwise),
//   args (right when its further arguments are kTrickyArguments, status 5
//   otherwise), own-streams (right when it holds no descriptor but its three
//   streams, status 6 otherwise),
//   away-burn (a grandchild in a group of its own, reparented, burns 1 s of
//   CPU time; the program waits for it to end, then answers),
//   away-alloc (such a grandchild touches 100 MiB and sleeps; the program
//   answers once it has),
//   ignored-burns (ignores SIGCHLD, so that the kernel reaps its children,
//   and runs six children one after another, each burning 0.1 s of CPU
//   time; then answers),
//   away-pid-sleep (a grandchild in a session of its own writes its pid to
//   child.pid and sleeps; the program sleeps),
//   sleep-wrong (sleeps 0.4 s, then answers wrong),
//   big-wrong (a wrong answer of 2 MiB and more),
//   arg-file FILE (right when it can open FILE from its own folder, status 7
//   otherwise), right-then-empty FILE (empties FILE, then answers right),
//   stdout-right (reads vesk.inp, answers right on standard output),
//   traceback (writes a Python traceback to standard error, status 1),
//   answer-link (makes vesk.out a link to /dev/stdin), answer-fifo (makes
//   vesk.out a FIFO), locked (answers right, then takes every right on its
//   folder away: chmod 000 .),
//   wrong-then-delete (answers wrong and deletes its own program file),
// and, with the path of a count file as its second argument, which it
// reads and counts up by one each time (from 0 when absent):
//   flip COUNT (wrong when the count was odd, right otherwise),
//   wrong-then-sleep COUNT (wrong when it was 0; otherwise writes its pid to
//   child.pid and sleeps)
//
// On Windows, where it is built for the wine rows, a crash is an access
// violation, and the behaviours that need fork, pause or SIGXFSZ are not
// built.
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "tricky_arguments.hpp"

namespace {

std::vector<unsigned long> read_pieces(std::FILE* in) {
  unsigned long n = 0, m = 0;
  std::vector<unsigned long> pieces;
  if (std::fscanf(in, "%lu %lu", &n, &m) != 2) return pieces;
  for (unsigned long i = 0; i < n; ++i) {
    unsigned long l = 0;
    if (std::fscanf(in, "%lu", &l) != 1) break;
    pieces.push_back(l);
  }
  return pieces;
}

void write_group(std::FILE* out, const std::vector<unsigned long>& pieces, std::size_t count) {
  std::fprintf(out, "%zu", count);
  for (std::size_t i = 0; i < count; ++i) std::fprintf(out, " %lu", pieces[i]);
  std::fprintf(out, "\n");
}

void burn() {
  volatile unsigned long x = 0;
  for (;;) x = x + 1;
}

#ifndef _WIN32
double cpu_now() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void burn_for(double seconds) {
  volatile unsigned long x = 0;
  const double end = cpu_now() + seconds;
  while (cpu_now() < end)
    for (int i = 0; i < 100000; ++i) x = x + 1;
}

void write_pid() {
  std::FILE* f = std::fopen("child.tmp", "w");
  std::fprintf(f, "%d\n", static_cast<int>(getpid()));
  std::fclose(f);
  std::rename("child.tmp", "child.pid");
}

// Runs `grandchild` in a grandchild that leaves the program's process group
// (a session of its own when `session`) and whose parent ends at once, so
// that it is no longer in the program's tree; returns once the grandchild
// has closed the pipe it holds (at its end, or when `grandchild` closes
// descriptor `done` itself).
template <typename F>
void away(bool session, F grandchild) {
  int done[2];
  if (pipe(done) != 0) std::exit(10);
  const pid_t middle = fork();
  if (middle == 0) {
    if (fork() == 0) {
      close(done[0]);
      if (session)
        setsid();
      else
        setpgid(0, 0);
      grandchild(done[1]);
      _exit(0);
    }
    _exit(0);
  }
  close(done[1]);
  waitpid(middle, nullptr, 0);
  char c;
  while (read(done[0], &c, 1) > 0) {
  }
  close(done[0]);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  const std::string how = argc > 1 ? argv[1] : "right";
  const bool stdio = argc > 2 && std::strcmp(argv[2], "stdio") == 0;
  if (how == "args") {
    const int n = static_cast<int>(std::size(vesk::test::kTrickyArguments));
    if (argc != 2 + n) return 5;
    for (int i = 0; i < n; ++i)
      if (std::strcmp(argv[2 + i], vesk::test::kTrickyArguments[i]) != 0) return 5;
  }
  if (how == "loop") burn();
#ifndef _WIN32
  if (how == "own-streams")
    for (int fd = 3; fd < 1024; ++fd)
      if (fcntl(fd, F_GETFD) != -1) return 6;
#endif
#ifdef _WIN32
  if (how == "sleep") Sleep(INFINITE);
#else
  if (how == "pid-sleep") write_pid();
  if (how == "sleep" || how == "pid-sleep") {
    for (;;) pause();
  }
#endif
  if (how == "alloc") {
    for (;;) {
      // Volatile writes, one a page, so that no compiler drops the memory.
      volatile char* p = static_cast<char*>(std::malloc(1 << 20));
      if (p == nullptr) return 9;
      for (std::size_t i = 0; i < (1u << 20); i += 4096) p[i] = 1;
    }
  }
#ifndef _WIN32
  if (how == "child-loop") {
    const pid_t pid = fork();
    if (pid == 0) burn();
    waitpid(pid, nullptr, 0);
    return 0;
  }
#endif
#ifndef _WIN32
  if (how == "away-burn") away(false, [](int) { burn_for(1); });
  if (how == "away-alloc") {
    away(false, [](int done) {
      volatile char* p = static_cast<char*>(std::malloc(100u << 20));
      if (p == nullptr) _exit(9);
      for (std::size_t i = 0; i < (100u << 20); i += 4096) p[i] = 1;
      close(done);
      for (;;) pause();
    });
  }
  if (how == "ignored-burns") {
    signal(SIGCHLD, SIG_IGN);
    for (int i = 0; i < 6; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        burn_for(0.1);
        _exit(0);
      }
      // Returns at the child's end, with ECHILD: the kernel reaped it.
      waitpid(pid, nullptr, 0);
    }
  }
  if (how == "away-pid-sleep") {
    away(true, [](int done) {
      write_pid();
      close(done);
      for (;;) pause();
    });
    for (;;) pause();
  }
#endif
  if (how == "tamper" || how == "tamper-copy") {
    std::string copy = "vesk.inp";
#ifndef _WIN32
    char here[4096];
    if (how == "tamper-copy" && getcwd(here, sizeof here) != nullptr)
      copy = std::string(here) + ".inp";
#endif
    for (const std::string& path : {std::string("vesk.inp"), copy}) {
      std::FILE* f = std::fopen(path.c_str(), "w");
      if (f == nullptr) return 8;
      std::fputs("1 1\n7\n7\n", f);
      std::fclose(f);
    }
  }
  std::FILE* in = stdio ? stdin : std::fopen("vesk.inp", "r");
  if (in == nullptr) return 8;
  const std::vector<unsigned long> pieces = read_pieces(in);
  if (how == "silent") return 0;
  if (how == "crash") {
#ifdef _WIN32
    *static_cast<volatile int*>(nullptr) = 1;
#else
    raise(SIGSEGV);
#endif
  }
  bool has_long = false;
  for (const unsigned long l : pieces) has_long = has_long || l >= 100;
  if ((how == "long-exits" || how == "long-exits-else-wrong") && has_long) return 3;
  if (how == "long-sleeps" && has_long) {
#ifdef _WIN32
    Sleep(INFINITE);
#else
    for (;;) pause();
#endif
  }
  if (how == "traceback") {
    std::fputs(
        "Traceback (most recent call last):\n  File \"sol.py\", line 3, in <module>\n"
        "    print(1 / 0)\nZeroDivisionError: division by zero\n",
        stderr);
    return 1;
  }
#ifndef _WIN32
  if (how == "answer-link") return symlink("/dev/stdin", "vesk.out") == 0 ? 0 : 8;
  if (how == "answer-fifo") return mkfifo("vesk.out", 0644) == 0 ? 0 : 8;
#endif
  std::FILE* out = stdio || how == "stdout-right" ? stdout : std::fopen("vesk.out", "w");
  if (out == nullptr) return 8;
#ifndef _WIN32
  if (how == "flood-on") signal(SIGXFSZ, SIG_IGN);
#endif
  if (how == "flood" || how == "flood-on") {
    for (;;) std::fputs("1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n", out);
  }
  if (how == "arg-file") {
    std::FILE* f = argc > 2 ? std::fopen(argv[2], "r") : nullptr;
    if (f == nullptr) return 7;
    std::fclose(f);
  }
  if (how == "right-then-empty") {
    std::FILE* f = argc > 2 ? std::fopen(argv[2], "wb") : nullptr;
    if (f == nullptr) return 7;
    std::fclose(f);
  }
  if (how == "big-wrong") {
    std::fputs("1 999\n", out);
    for (int i = 0; i < (1 << 20) + 10; ++i) std::fputs("1 ", out);
    return 0;
  }
  if (how == "flip" || how == "wrong-then-sleep") {
    long count = 0;
    if (std::FILE* f = std::fopen(argv[2], "r")) {
      if (std::fscanf(f, "%ld", &count) != 1) count = 0;
      std::fclose(f);
    }
    if (std::FILE* f = std::fopen(argv[2], "w")) {
      std::fprintf(f, "%ld\n", count + 1);
      std::fclose(f);
    }
    if (how == "flip" ? count % 2 == 0 : count > 0) {
      if (how == "flip") {
        write_group(out, pieces, pieces.size());
        return 0;
      }
#ifndef _WIN32
      write_pid();
      for (;;) pause();
#endif
    }
    std::fputs("1 999\n", out);
    return 0;
  }
#ifndef _WIN32
  if (how == "sleep-wrong") usleep(400 * 1000);
  if (how == "wrong-then-delete") unlink(argv[0]);
#endif
  if (how == "wrong" || how == "long-exits-else-wrong" || how == "sleep-wrong" ||
      how == "wrong-then-delete") {
    std::fputs("1 999\n", out);
    return 0;
  }
  write_group(out, pieces, how == "long-fails" && has_long ? pieces.size() - 1 : pieces.size());
  std::fflush(out);
#ifndef _WIN32
  if (how == "locked") {
    std::fclose(out);
    return chmod(".", 0) == 0 ? 0 : 8;
  }
#endif
  if (how == "exit3") return 3;
#ifndef _WIN32
  if (how == "orphan") {
    if (fork() == 0) {
      write_pid();
      burn();
    }
    // The child's pid is written before the answer is judged.
    while (access("child.pid", F_OK) != 0) usleep(1000);
  }
#endif
  return 0;
}
