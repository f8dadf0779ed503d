// SPDX-License-Identifier: MIT
// Black-box tests: run the built checker in a fresh temporary folder and
// check the exact bytes on stdout and stderr, the exit status, and how much
// of standard input it took.
//
//   vesk-blackbox [gtest flags] -- COMMAND...
//
// COMMAND starts the checker (a path, or an emulator followed by a path).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "process.hpp"

namespace fs = std::filesystem;
using namespace vesk::test;

namespace {

std::vector<std::string> g_command;
bool g_limits = false;  // also hold the checker to its time and memory bounds
// The C library's reason for opening a directory as a file.
std::string g_directory_open_reason = "Is a directory";
bool g_windows = false;           // the checker is a Windows program under an emulator
bool g_no_memory_limits = false;  // it runs under a tool that needs more memory and stack

// Runs the checker in `dir` with `stdin_bytes` waiting in a pipe whose
// writing end is closed, so a read past them meets end of input.
RunResult run_checker(const fs::path& dir, const fs::path& streams, const std::string& stdin_bytes,
                      const std::vector<std::string>& extra_args = {}) {
  Launch r;
  r.args = g_command;
  r.args.insert(r.args.end(), extra_args.begin(), extra_args.end());
  r.dir = dir;
  r.streams = streams;
  r.stdin_bytes = stdin_bytes;
  return run(r);
}

RunResult run_case(const Entry& inp, const Entry& out, const std::string& stdin_bytes,
                   const std::vector<std::string>& extra_args = {}) {
  WorkFolder w;
  w.put("vesk.inp", inp);
  w.put("vesk.out", out);
  return run_checker(w.work(), w.root(), stdin_bytes, extra_args);
}

std::string repeat(std::string head, const std::string& unit, std::size_t times) {
  for (std::size_t i = 0; i < times; ++i) head += unit;
  return head;
}

const char* const kTask = "3 2\r\n5 3 2\r\n8 2\r\n";

bool skipped_for(Needs needs) { return out_of_reach(needs, g_windows, g_no_memory_limits); }

struct Case {
  const char* name;
  Entry inp, out;
  std::string stdin_bytes;
  std::string expect_out;
  std::size_t expect_stdin_left;
  std::string expect_err = "";
  int expect_status = 0;
  Machine machine = {};
};

constexpr rlim_t kMiB = 1u << 20;

// A task input with `n` distinct lengths and one sum, far too large for
// `limit` bytes of address space.
std::string distinct_lengths(std::uint32_t n) {
  std::string s = std::to_string(n) + " 1\n";
  for (std::uint32_t i = 1; i <= n; ++i) s += std::to_string(i) + ' ';
  return s;
}

std::vector<Case> cases() {
  const Entry task = file(kTask);
  return {
      {"correct", task, file("2 5 3\r\n1 2\r\n"), "x", "Correct!\r\n", 0},
      {"missing_output", task, kAbsent, "x", "Missing output!\r\n", 1},
      {"answer_is_a_directory", task, kDirectory, "x", "Missing output!\r\n", 1},
      {"missing_number", task, file("2 5 3\n"), "x", "Wrong number of lines!\r\n", 1},
      {"length_not_found", task, file("2 5 4\n1 2\n"), "x", "Wrong number!\r\n", 1},
      {"wrong_sum", task, file("2 5 2\n1 3\n"), "x", "Wrong sum!\r\n", 1},
      {"extra_word", task, file("2 5 3\n1 2\n7\n"), "x", "Wrong number of lines!\r\n", 0},
      {"wrong_length_count", task, file("3 5 3 0\n1 2\n"), "x", "Wrong number of lengths\r\n", 0},
      // Standard input: one character, under the same CR and Ctrl-Z rules.
      {"reads_one_character_only", task, file("2 5 3 1 2"), "xy", "Correct!\r\n", 1},
      {"cr_takes_the_next_byte_too", task, file("2 5 3 1 2"), "\rxy", "Correct!\r\n", 1},
      {"ends_at_once_on_empty_input", task, file("2 5 3 1 2"), "", "Correct!\r\n", 0},
      // Task input that cannot be used yields no verdict at all.
      {"task_input_missing", kAbsent, file("2 5 3 1 2"), "x", "", 1,
       "vesk-check: vesk.inp: No such file or directory\n", 1},
      {"task_input_is_a_directory", kDirectory, file("2 5 3 1 2"), "x", "", 1,
       "vesk-check: vesk.inp: " + g_directory_open_reason + "\n", 1},
      // A task input that does not begin with N and M holds no task.
      {"task_input_empty", file(""), file(""), "x", "", 1,
       "vesk-check: vesk.inp: N is due, but the file ends\n", 1},
      {"task_input_only_white_space", file(" \r\n\t\n"), file(""), "x", "", 1,
       "vesk-check: vesk.inp: N is due, but the file ends\n", 1},
      {"task_input_byte_order_mark",
       file("\xEF\xBB\xBF"
            "3 2 5 3 2 8 2"),
       file("2 5 3 1 2"), "x", "", 1,
       "vesk-check: vesk.inp: line 1, column 1: N is due, but \"\\xEF\\xBB\\xBF3\" stands there\n",
       1},
      {"task_input_ctrl_z_first",
       file("\x1a"
            "3 2 5 3 2 8 2"),
       file(""), "x", "", 1, "vesk-check: vesk.inp: N is due, but the file ends\n", 1},
      {"task_input_nul_bytes", file(std::string(1000, '\0')), file(""), "x", "", 1,
       "vesk-check: vesk.inp: line 1, column 1: N is due, but \"" + repeat("", "\\x00", 24) +
           "...\" stands there\n",
       1},
      {"task_input_without_m", file("3\r\n x"), file(""), "x", "", 1,
       "vesk-check: vesk.inp: line 2, column 2: M is due, but \"x\" stands there\n", 1},
      // Past N and M, missing numbers count as 0.
      {"task_input_short_of_sums", file("1 2 5 5"), file("1 5 0"), "x", "Correct!\r\n", 0},
      // Claimed sizes far beyond the file cost nothing.
      {"task_claims_2_32_minus_1", file("-1 -1 5 3 2"), file(""), "x", "Wrong number of lines!\r\n",
       1},
      {"count_minus_one_then_zeros", file("1 1 0 0"),
       file_made_by([] { return repeat("-1", " 0", 1000000); }), "x", "Wrong number of lines!\r\n",
       1},
      {"digit_run_answer", file(kTask), file_made_by([] { return std::string(8u << 20, '7'); }),
       "x", "Wrong number of lines!\r\n", 1},
      // A hostile machine: the open never waits, and every failure has its designed outcome.
      {"answer_fifo_without_writer", task, kFifo, "x", "Wrong number of lines!\r\n", 1, "", 0,
       posix_only()},
      {"task_input_fifo_without_writer", kFifo, file("2 5 3 1 2"), "x", "", 1,
       "vesk-check: vesk.inp: N is due, but the file ends\n", 1, posix_only()},
      {"stdin_non_blocking_key_comes_late", task, file("2 5 3 1 2"), "x", "Correct!\r\n", 0, "", 0,
       Machine{Stdin::LatePipe, {}, Needs::Posix}},
      {"stdin_closed", task, file("2 5 3 1 2"), "", "Correct!\r\n", 0, "", 0,
       Machine{Stdin::Closed}},
      {"file_size_limit_0", task, file("2 5 3 1 2"), "x", "", 0, "", 0,
       under_limit(RLIMIT_FSIZE, 0)},
      {"address_space_64_mib_claimed_n_and_blanks",
       file_made_by([] { return "4294967295 1 5 3 2 10" + std::string(40u << 20, ' '); }),
       file("2 0 0"), "x", "Wrong number of lengths\r\n", 0, "", 0,
       under_limit(RLIMIT_AS, 64 * kMiB)},
      {"address_space_16_mib_real_instance", file_made_by([] { return distinct_lengths(1500000); }),
       file("1 1"), "x", "", 1, "vesk-check: out of memory\n", 1,
       under_limit(RLIMIT_AS, 16 * kMiB)},
      {"stack_64_kib", task, file("2 5 2\n1 3\n"), "x", "Wrong sum!\r\n", 1, "", 0,
       under_limit(RLIMIT_STACK, 64 * 1024)},
  };
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Blackbox : public ::testing::TestWithParam<Case> {};

TEST_P(Blackbox, StreamsStatusAndStdin) {
  const Case& c = GetParam();
  if (skipped_for(c.machine.needs))
    GTEST_SKIP() << "the condition cannot be set up for this program";
  WorkFolder w;
  w.put("vesk.inp", c.inp);
  w.put("vesk.out", c.out);
  Launch r;
  r.args = g_command;
  r.dir = w.work();
  r.streams = w.root();
  r.stdin_bytes = c.stdin_bytes;
  r.stdin_mode = c.machine.stdin_mode;
  r.limits = c.machine.limits;
  const RunResult o = run(r);
  EXPECT_EQ(o.out, c.expect_out);
  EXPECT_EQ(o.err, c.expect_err);
  EXPECT_EQ(o.status, c.expect_status);
  EXPECT_EQ(o.stdin_left, c.expect_stdin_left);
  if (g_limits) {
    EXPECT_LT(o.cpu_seconds, 0.5) << "CPU time";
    EXPECT_LT(o.peak_mib, 16.0) << "peak resident memory";
  }
}

INSTANTIATE_TEST_SUITE_P(Verdicts, Blackbox, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Answers nobody would write on purpose. Each gets its verdict, reading at
// the speed of the bytes and in bounded memory.
struct HostileCase {
  const char* name;
  Entry inp, out;
  std::string expect_out;
  std::size_t expect_stdin_left;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

std::string random_bytes(std::size_t n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

std::vector<HostileCase> hostile_cases() {
  const Entry task = file(kTask);
  const Entry noise = file_made_by([] {
    std::string s = random_bytes(16u << 20, 2024);
    s[0] = '\xA5';  // cannot begin a number
    return s;
  });
  return {
      {"digits_64_mib", task, file_made_by([] { return std::string(64u << 20, '7'); }),
       "Wrong number of lines!\r\n", 1},
      {"random_16_mib", task, noise, "Wrong number of lines!\r\n", 1},
      {"nul_bytes", task, file(std::string(1u << 20, '\0')), "Wrong number of lines!\r\n", 1},
      {"dev_zero_count_due", task, symlink_to("/dev/zero"), "Wrong number of lines!\r\n", 1},
      {"dev_zero_no_groups", file("0 0"), symlink_to("/dev/zero"), "Wrong number of lines!\r\n", 0},
      {"task_claims_max_n", file("4294967295 1 5 3 2 10"), file("2 0 0"),
       "Wrong number of lengths\r\n", 0},
      // Pieces of one length: each take costs the same, however many there are.
      {"one_length_200000_times",
       file_made_by([] { return repeat("200000 1\r\n", "7 ", 200000) + "\r\n1400000\r\n"; }),
       file_made_by([] { return repeat("200000\r\n", "7 ", 200000) + "\r\n"; }), "Correct!\r\n", 0},
      {"one_length_200000_times_one_too_many",
       file_made_by([] { return repeat("200000 1\r\n", "7 ", 200000) + "\r\n1400007\r\n"; }),
       file_made_by([] { return repeat("200001\r\n", "7 ", 200001) + "\r\n"; }),
       "Wrong number!\r\n", 1},
      // Many distinct lengths, which vesk-check matches by sorting: a count
      // of 2^32 - 1 takes every piece, then 10^6 lengths that no piece has,
      // and the answer ends where a length is due. The first of them has
      // no piece, which comes before the missing number.
      {"distinct_200000_then_lengths_past_the_pieces", file_made_by([] {
         std::string s = "200000 1\n";
         for (std::uint32_t i = 1; i <= 200000; ++i) s += std::to_string(7 * i) + '\n';
         return s + "140000700000\n";
       }),
       file_made_by([] {
         std::string s = "-1\r\n";
         for (std::uint32_t i = 1; i <= 200000; ++i) s += std::to_string(7 * i) + "\r\n";
         for (std::uint32_t i = 0; i < 1000000; ++i) s += std::to_string(7 * i + 3) + "\r\n";
         return s;
       }),
       "Wrong number!\r\n", 1},
  };
}

class Hostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, VerdictInBoundedTimeAndMemory) {
  const HostileCase& c = GetParam();
  const RunResult o = run_case(c.inp, c.out, "x");
  EXPECT_EQ(o.out, c.expect_out);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.stdin_left, c.expect_stdin_left);
  std::printf("    %s: %.3f s CPU, %.1f MiB peak\n", c.name, o.cpu_seconds, o.peak_mib);
  if (g_limits) {
    EXPECT_LT(o.cpu_seconds, 0.5) << "CPU time";
    EXPECT_LT(o.peak_mib, 16.0) << "peak resident memory";
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, Hostile, ::testing::ValuesIn(hostile_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BlackboxArgs, ArgumentsChangeNothing) {
  const RunResult o = run_case(file(kTask), file("2 5 4 1 2"), "x", {"vesk.out", "--help", "-"});
  EXPECT_EQ(o.out, "Wrong number!\r\n");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.stdin_left, 1u);
}

TEST(BlackboxArgs, ReadsOneCharacterFromAFile) {
  WorkFolder w;
  w.put("vesk.inp", file(kTask));
  w.put("vesk.out", file("2 5 3 1 2"));
  w.put("keys", file("xyz"));
  Launch r;
  r.args = g_command;
  r.dir = w.work();
  r.streams = w.root();
  r.stdin_file = w.work() / "keys";
  const RunResult o = run(r);
  EXPECT_EQ(o.out, "Correct!\r\n");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.stdin_left, 2u);
}

// FIFOs that another program writes are read as they come, as before.
TEST(BlackboxArgs, FifosWithAWriterAreReadToTheirEnd) {
  if (g_windows) GTEST_SKIP() << "Windows has no FIFOs in the file system";
  WorkFolder w;
  std::vector<int> writers;
  for (const auto& [name, bytes] :
       {std::pair<const char*, std::string>{"vesk.inp", kTask}, {"vesk.out", "2 5 3 1 2"}}) {
    w.put(name, kFifo);
    // Read and write, so that opening does not wait and the bytes stay in the
    // FIFO; not inherited, so that the checker holds no writer itself.
    const int fd = open((w.work() / name).c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    writers.push_back(fd);
  }
  // Each writer goes away once the checker has taken its bytes, so the
  // checker meets the end of both files only after waiting for it.
  std::thread closer([&writers] {
    for (const int fd : writers) {
      int left = 1;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (ioctl(fd, FIONREAD, &left) == 0 && left > 0 &&
             std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      close(fd);
    }
  });
  const RunResult o = run_checker(w.work(), w.root(), "x");
  closer.join();
  EXPECT_EQ(o.out, "Correct!\r\n");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.status, 0);
}

TEST(BlackboxArgs, StatusStaysZeroWhenStdoutIsClosedPipe) {
  WorkFolder w;
  w.put("vesk.inp", file(kTask));
  w.put("vesk.out", file("2 5 3 1 2"));
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  close(out[0]);  // nobody reads: the write fails
  const pid_t pid = fork();
  if (pid == 0) {
    const int devnull = open("/dev/null", O_RDONLY);
    if (chdir(w.work().c_str()) != 0) _exit(126);
    dup2(devnull, 0);
    dup2(out[1], 1);
    auto argv = argv_of(g_command);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  const int status = wait_bounded(pid, 60);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Console behaviour, on a pseudo-terminal.
class Console : public ::testing::Test {
 protected:
  void SetUp() override {
    w_.put("vesk.inp", file(kTask));
    w_.put("vesk.out", file("2 5 3 1 2"));
  }

  // Starts the checker with stdin (and stdout, unless `stdout_file`) on a
  // new terminal whose output is passed through unchanged.
  pid_t start(int& master, const char* stdout_file) {
    termios tio{};
    cfmakeraw(&tio);
    tio.c_lflag |= ICANON | ISIG;  // line input and the interrupt key
    tio.c_cc[VINTR] = 3;
    tio.c_cc[VMIN] = 1;
    const pid_t pid = forkpty(&master, nullptr, &tio, nullptr);
    if (pid == 0) {
      if (chdir(w_.work().c_str()) != 0) _exit(126);
      if (stdout_file) {
        const int fd = open(stdout_file, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
      }
      auto argv = argv_of(g_command);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    return pid;
  }

  static bool still_running(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
  }

  WorkFolder w_;
};

TEST_F(Console, VerdictVisibleBeforeTheWaitAndEnterEndsIt) {
  int master = -1;
  const pid_t pid = start(master, nullptr);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(read_until(master, "Correct!\r\n", 20000), "Correct!\r\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(still_running(pid)) << "ended without waiting for Enter";
  ASSERT_EQ(write(master, "\n", 1), 1);
  const int status = wait_bounded(pid, 20);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(master);
}

TEST_F(Console, RedirectedVerdictWrittenOnlyAfterEnter) {
  const std::string out = (w_.root() / "stdout").string();
  int master = -1;
  const pid_t pid = start(master, out.c_str());
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(still_running(pid));
  EXPECT_EQ(slurp(out), "");
  ASSERT_EQ(write(master, "\n", 1), 1);
  const int status = wait_bounded(pid, 20);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(slurp(out), "Correct!\r\n");
  close(master);
}

TEST_F(Console, InterruptKeyDuringTheWaitEndsIt) {
  int master = -1;
  const pid_t pid = start(master, nullptr);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(read_until(master, "Correct!\r\n", 20000), "Correct!\r\n");
  ASSERT_EQ(write(master, "\x03", 1), 1);
  const int status = wait_bounded(pid, 20);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
  close(master);
}

}  // namespace

int main(int argc, char** argv) {
  // Our own flags first: the case tables are built while gtest starts.
  bool console = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-console") == 0) {
      console = false;
    } else if (std::strcmp(argv[i], "--limits") == 0) {
      g_limits = true;
    } else if (std::strcmp(argv[i], "--windows") == 0) {
      g_windows = true;
    } else if (std::strcmp(argv[i], "--no-memory-limits") == 0) {
      g_no_memory_limits = true;
    } else if (std::strcmp(argv[i], "--directory-open-reason") == 0 && i + 1 < argc) {
      g_directory_open_reason = argv[++i];
    } else if (std::strcmp(argv[i], "--") == 0) {
      g_command.assign(argv + i + 1, argv + argc);
      // The checker runs in another folder: relative paths must still work.
      for (std::string& part : g_command) {
        if (part.find('/') != std::string::npos && fs::exists(part))
          part = fs::absolute(part).string();
      }
      argc = i;  // gtest sees nothing of the command
      break;
    }
  }
  ::testing::InitGoogleTest(&argc, argv);
  if (g_command.empty()) {
    std::fprintf(stderr,
                 "usage: %s [gtest flags] [--no-console] [--limits] [--windows] "
                 "[--no-memory-limits] [--directory-open-reason TEXT] -- COMMAND...\n",
                 argv[0]);
    return 2;
  }
  if (!console) ::testing::GTEST_FLAG(filter) = "-Console.*";
  return RUN_ALL_TESTS();
}
