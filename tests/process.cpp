// SPDX-License-Identifier: MIT
#include "process.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace vesk::test {

// A file that cannot be opened gives an empty string, the same result as an empty file.
std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// mkdtemp rewrites the X characters of the template in place, so the array must be writable and
// holds the final path afterwards.
WorkFolder::WorkFolder() {
  char tmpl[] = "/tmp/vesk-bb-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) std::abort();
  root_ = tmpl;
  fs::create_directory(root_ / "work");
}

WorkFolder::~WorkFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void WorkFolder::put(const fs::path& name, const Entry& e) const {
  if (e.kind == Entry::File && e.make) {
    // Made in a child of its own: memory this process once held stays
    // counted in its later children's peaks.
    const pid_t pid = fork();
    if (pid == 0) {
      // The stream is a temporary, so it is flushed and closed at the end of this statement,
      // before _exit, which would not flush it.
      std::ofstream(work() / name, std::ios::binary) << e.make();
      _exit(0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) std::abort();
  } else if (e.kind == Entry::File) {
    std::ofstream(work() / name, std::ios::binary) << e.bytes;
  } else if (e.kind == Entry::Directory) {
    fs::create_directory(work() / name);
  } else if (e.kind == Entry::Symlink) {
    fs::create_symlink(e.bytes, work() / name);
  } else if (e.kind == Entry::Fifo) {
    if (mkfifo((work() / name).c_str(), 0600) != 0) std::abort();
  }
}

// The pointers borrow from args, which must outlive the result and stay unchanged. The closing
// null is the end mark execvp needs.
std::vector<char*> argv_of(const std::vector<std::string>& args) {
  std::vector<char*> v;
  for (const auto& a : args) v.push_back(const_cast<char*>(a.c_str()));
  v.push_back(nullptr);
  return v;
}

// Polls every 2 ms and returns the raw wait status. Past the deadline it kills and reaps the
// child, records a test failure and returns -1, which run tells apart from a real status by its
// sign.
int wait_bounded(pid_t pid, int seconds, rusage* usage) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  rusage ignored{};
  while (wait4(pid, &status, WNOHANG, usage ? usage : &ignored) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "the program did not end within " << seconds << " s";
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return status;
}

RunResult run(const Launch& r) {
  int in[2];
  if (pipe(in) != 0) std::abort();
  // The bytes are written before the program starts, so the pipe must hold
  // them all (up to 1 MiB where the system allows a pipe that large).
  if (r.stdin_bytes.size() > 65536 &&
      fcntl(in[1], F_SETPIPE_SZ, 1 << 20) < static_cast<int>(r.stdin_bytes.size()))
    std::abort();
  const auto send_stdin = [&] {
    if (write(in[1], r.stdin_bytes.data(), r.stdin_bytes.size()) !=
        static_cast<ssize_t>(r.stdin_bytes.size()))
      std::abort();
    close(in[1]);
  };
  if (r.stdin_mode == Stdin::LatePipe) {
    // The flag belongs to the pipe's reading end, which the child shares.
    if (fcntl(in[0], F_SETFL, fcntl(in[0], F_GETFL) | O_NONBLOCK) != 0) std::abort();
  } else {
    send_stdin();
  }

  // A file on standard input is opened here and shared with the child, so
  // that its offset afterwards tells how much the child read.
  int file_in = -1;
  if (r.stdin_file) {
    file_in = open(r.stdin_file->c_str(), O_RDONLY);
    if (file_in < 0) std::abort();
  }
  const fs::path out_path = r.streams / "stdout", err_path = r.streams / "stderr";
  const fs::path out_target = r.stdout_file.value_or(out_path);
  auto argv = argv_of(r.args);
  const pid_t pid = fork();
  if (pid == 0) {
    // Both files are opened before chdir, so relative paths still resolve against the caller's
    // directory.
    const int out = open(out_target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || chdir(r.dir.c_str()) != 0) _exit(126);
    dup2(file_in >= 0 ? file_in : in[0], 0);
    dup2(out, 1);
    dup2(err, 2);
    // While the child held a copy of the writing end, its reads would never see end of input.
    if (r.stdin_mode == Stdin::LatePipe) close(in[1]);  // the end of input is this process's
    if (r.stdin_mode == Stdin::Closed) close(0);
    // Limits come last, so the opens and chdir above are not subject to them. Soft and hard limits
    // get the same value.
    for (const Limit& l : r.limits) {
      const rlimit lim{l.value, l.value};
      if (setrlimit(l.resource, &lim) != 0) _exit(125);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (r.stdin_mode == Stdin::LatePipe) {
    // The pause gives the program time to find its non-blocking input empty but not ended, where a
    // read fails with EAGAIN.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    send_stdin();
  }
  RunResult o;
  rusage usage{};
  const int status = wait_bounded(pid, r.timeout_seconds, &usage);
  // User and system time are added: 1.25 s user and 0.5 s system give 1.75.
  o.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  o.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
  o.minor_faults = usage.ru_minflt;
  // Exit code 3 gives status 3 and signal 0; death by SIGKILL gives -1 and 9; a timeout gives -1
  // and 0.
  o.status = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.signal = status >= 0 && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  int left = 0;
  // Counts the bytes the program left unread in the pipe, which works because this process kept
  // its own reading end open until now.
  ioctl(in[0], FIONREAD, &left);
  o.stdin_left = static_cast<std::size_t>(left);
  close(in[0]);
  if (file_in >= 0) {
    // The current offset must be taken before the seek to the end moves it. With 100 bytes and an
    // offset of 40, 60 are left.
    const off_t at = lseek(file_in, 0, SEEK_CUR), size = lseek(file_in, 0, SEEK_END);
    o.stdin_left = at >= 0 && size >= at ? static_cast<std::size_t>(size - at) : 0;
    close(file_in);
  }
  o.out = r.stdout_file ? "" : slurp(out_path);
  o.err = slurp(err_path);
  return o;
}

// Returns all that was read, with or without want, so the caller must check. Searching the whole
// of got finds a match split across two reads.
std::string read_until(int fd, const std::string& want, int ms) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (got.find(want) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    // The short poll lets the loop recheck its deadline when no data comes.
    if (poll(&p, 1, 20) > 0) {
      char buf[256];
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
  }
  return got;
}

}  // namespace vesk::test
