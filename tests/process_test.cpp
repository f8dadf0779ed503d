// SPDX-License-Identifier: MIT
// The process runner of the support layer (POSIX), where vesk-package's
// and vesk-judge's black-box tables do not reach: how an end is decoded,
// a start that fails, the streams, and the deadline that ends the whole
// process group.
#include "support/process.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Folder {
  vesk::TempFolder temp;
  Folder() {
    std::string error;
    EXPECT_TRUE(temp.create("vesk-process-test", error)) << error;
  }
  std::string operator/(const std::string& name) const { return temp.path() + "/" + name; }
};

// Ignored here, as vesk's programs ignore SIGPIPE; the program gets the
// default again.
struct IgnoringSigpipe {
  struct sigaction was {};
  IgnoringSigpipe() {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGPIPE, &ign, &was);
  }
  ~IgnoringSigpipe() { sigaction(SIGPIPE, &was, nullptr); }
};

TEST(Process, HowItEnded) {
  const IgnoringSigpipe ignoring;
  const struct {
    const char* script;
    bool exited;
    int status, signal;
  } rows[] = {
      {"exit 0", true, 0, 0},
      {"exit 3", true, 3, 0},
      {"exit 255", true, 255, 0},
      {"kill -SEGV $$", false, 0, SIGSEGV},
      {"kill -KILL $$", false, 0, SIGKILL},
      // Ignored by this process, the default in the program's.
      {"kill -PIPE $$; exit 7", false, 0, SIGPIPE},
      {"kill -INT $$; exit 7", false, 0, SIGINT},
  };
  for (const auto& row : rows) {
    vesk::Command c;
    c.argv = {"/bin/sh", "-c", row.script};
    const vesk::CommandResult r = vesk::run_command(c, 0);
    ASSERT_TRUE(r.started) << row.script << ": " << r.start_errno;
    EXPECT_FALSE(r.timed_out) << row.script;
    EXPECT_EQ(r.ended.exited, row.exited) << row.script;
    EXPECT_EQ(r.ended.status, row.status) << row.script;
    EXPECT_EQ(r.ended.signal, row.signal) << row.script;
  }
  EXPECT_EQ(vesk::signal_text(SIGSEGV), "ended by signal 11 (SIGSEGV)");
  EXPECT_EQ(vesk::signal_text(SIGUSR1), "ended by signal " + std::to_string(SIGUSR1));
}

TEST(Process, AStartThatFails) {
  const Folder f;
  std::ofstream(f / "there") << "kept\n";
  std::ofstream(f / "not-runnable") << "#!/bin/sh\n";
  const struct {
    const char* what;
    std::string program, dir, stdin_path, stdout_path;
    bool stdout_new;
    int error;
  } rows[] = {
      {"no such program", f / "none", "", "", "", false, ENOENT},
      {"a program without leave to run", f / "not-runnable", "", "", "", false, EACCES},
      {"a working folder that is not there", "/bin/true", f / "none", "", "", false, ENOENT},
      {"an input that is not there", "/bin/true", "", f / "none", "", false, ENOENT},
      {"a new output that is there", "/bin/true", "", "", f / "there", true, EEXIST},
  };
  for (const auto& row : rows) {
    vesk::Command c;
    c.argv = {row.program};
    c.dir = row.dir;
    c.stdin_path = row.stdin_path;
    c.stdout_path = row.stdout_path;
    c.stdout_new = row.stdout_new;
    const vesk::CommandResult r = vesk::run_command(c, 0);
    EXPECT_FALSE(r.started) << row.what;
    EXPECT_EQ(r.start_errno, row.error) << row.what;
  }
  EXPECT_EQ(read_all(f / "there"), "kept\n");
}

TEST(Process, Streams) {
  const Folder f;
  std::ofstream(f / "in") << "from the input\n";
  const struct {
    const char* what;
    const char* script;
    bool err_to_out;
    const char* out;
    const char* err;
  } rows[] = {
      {"each stream to its file", "cat; echo said >&2", false, "from the input\n", "said\n"},
      // One descriptor: written in order, neither over the other.
      {"standard error to standard output's file", "echo a; echo b >&2; echo c", true, "a\nb\nc\n",
       nullptr},
  };
  for (const auto& row : rows) {
    vesk::Command c;
    c.argv = {"/bin/sh", "-c", row.script};
    c.dir = f.temp.path();
    c.stdin_path = f / "in";
    c.stdout_path = f / "out";
    c.stderr_path = row.err_to_out ? c.stdout_path : f / "err";
    const vesk::CommandResult r = vesk::run_command(c, 0);
    ASSERT_TRUE(r.started) << row.what;
    EXPECT_TRUE(r.ended.exited) << row.what;
    EXPECT_EQ(read_all(f / "out"), row.out) << row.what;
    if (row.err != nullptr) {
      EXPECT_EQ(read_all(f / "err"), row.err) << row.what;
    }
  }
}

// No descriptor of this process reaches the program, not even one left
// open across exec.
TEST(Process, NoDescriptorLeaks) {
  const Folder f;
  std::ofstream(f / "held") << "";
  const int held = ::open((f / "held").c_str(), O_RDONLY);
  ASSERT_GE(held, 3);
  ::fcntl(held, F_SETFD, 0);
  vesk::Command c;
  c.argv = {"/usr/bin/test", "-e", "/proc/self/fd/" + std::to_string(held)};
  const vesk::CommandResult r = vesk::run_command(c, 0);
  ::close(held);
  ASSERT_TRUE(r.started);
  EXPECT_TRUE(r.ended.exited);
  EXPECT_EQ(r.ended.status, 1) << "descriptor " << held << " reached the program";
}

// This process may be started with standard streams closed (vesk-package
// <&- >&-): the program's streams still go where they are told, and a
// start that fails is still told apart from a program that exits 127.
TEST(Process, ClosedStandardStreams) {
  const Folder f;
  std::ofstream(f / "in") << "from the input\n";
  const struct {
    const char* what;
    int closed;  // descriptors 0 .. closed-1 are closed here
  } rows[] = {
      {"no standard input", 1}, {"no standard input or output", 2}, {"none of the three", 3}};
  for (const auto& row : rows) {
    int saved[3];
    for (int fd = 0; fd < 3; ++fd) saved[fd] = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    for (int fd = 0; fd < row.closed; ++fd) ::close(fd);
    vesk::Command ran;
    ran.argv = {"/bin/sh", "-c", "cat; echo said >&2; exit 127"};
    ran.stdin_path = f / "in";
    ran.stdout_path = f / "out";
    ran.stderr_path = f / "err";
    const vesk::CommandResult r = vesk::run_command(ran, 0);
    vesk::Command none = ran;
    none.argv = {f / "none"};
    none.stdout_path = f / "none.out";
    none.stderr_path = f / "none.err";
    const vesk::CommandResult n = vesk::run_command(none, 0);
    // Nothing is written before the streams are back.
    for (int fd = 0; fd < 3; ++fd) {
      ::dup2(saved[fd], fd);
      ::close(saved[fd]);
    }
    EXPECT_TRUE(r.started) << row.what;
    EXPECT_TRUE(r.ended.exited) << row.what;
    EXPECT_EQ(r.ended.status, 127) << row.what;
    EXPECT_EQ(read_all(f / "out"), "from the input\n") << row.what;
    EXPECT_EQ(read_all(f / "err"), "said\n") << row.what;
    EXPECT_FALSE(n.started) << row.what;
    EXPECT_EQ(n.start_errno, ENOENT) << row.what;
    EXPECT_EQ(read_all(f / "none.out"), "") << row.what;
  }
}

// Whether process `pid` is gone or only a zombie, within `seconds`.
bool ends(const std::string& pid, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  do {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t paren = line.rfind(')');
    if (paren != std::string::npos && line.compare(paren, 3, ") Z") == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

// A deadline ends the whole group: the program and what it started.
TEST(Process, ADeadlineEndsTheGroup) {
  const Folder f;
  vesk::Command c;
  c.argv = {"/bin/sh", "-c", "sleep 1000 & echo $! > started.new; mv started.new started; wait"};
  c.dir = f.temp.path();
  // A deadline that came before the shell told of its child is tried
  // again, longer: no bound on this machine's speed.
  std::string pid;
  for (double deadline = 0.2; pid.empty() && deadline < 100; deadline *= 2) {
    const vesk::CommandResult r = vesk::run_command(c, deadline);
    ASSERT_TRUE(r.started);
    EXPECT_TRUE(r.timed_out);
    EXPECT_FALSE(r.ended.exited);
    EXPECT_EQ(r.ended.signal, SIGKILL);
    pid = read_all(f / "started");
  }
  while (!pid.empty() && pid.back() == '\n') pid.pop_back();
  ASSERT_FALSE(pid.empty());
  // A wide bound on the kernel's work, never on this machine's speed.
  EXPECT_TRUE(ends(pid, 30)) << "the program's child " << pid << " lives on";
  if (!ends(pid, 0)) ::kill(std::stoi(pid), SIGKILL);
}

// What the program leaves behind in its group when it ends goes with it:
// nothing runs on after vesk-package, where a solution or a tool started
// a process in the background.
TEST(Process, WhatTheProgramLeavesEndsWithIt) {
  const Folder f;
  vesk::Command c;
  c.argv = {"/bin/sh", "-c", "sleep 1000 & echo $! > started; exit 3"};
  c.dir = f.temp.path();
  const vesk::CommandResult r = vesk::run_command(c, 0);
  ASSERT_TRUE(r.started);
  EXPECT_TRUE(r.ended.exited);
  EXPECT_EQ(r.ended.status, 3);
  std::string pid = read_all(f / "started");
  while (!pid.empty() && pid.back() == '\n') pid.pop_back();
  ASSERT_FALSE(pid.empty());
  // A wide bound on the kernel's work, never on this machine's speed.
  EXPECT_TRUE(ends(pid, 30)) << "the program's child " << pid << " lives on";
  if (!ends(pid, 0)) ::kill(std::stoi(pid), SIGKILL);
}

}  // namespace
