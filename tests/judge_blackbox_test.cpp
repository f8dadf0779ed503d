// SPDX-License-Identifier: MIT
// Black-box tests of vesk-judge and vesk-stress: a little solution that
// loops, allocates without end, writes without end, crashes, writes
// nothing, or answers right, and the verdict each gets; the folders that
// are made and removed; the test sets that cannot be read; and stress runs
// that shrink a failing instance to the one the fault needs.
//
//   vesk-judge-blackbox [gtest flags] [--windows] BIN_DIR BEHAVE [-- WRAPPER...]
//
// BIN_DIR holds vesk-judge and vesk-stress; BEHAVE is the little solution
// (tests/solutions/behave.cpp). With --windows they are the .exe files of
// a Windows build, started by WRAPPER (an emulator).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "process.hpp"
#include "solutions/tricky_arguments.hpp"

using namespace vesk::test;

namespace {

fs::path g_bin, g_behave;
bool g_windows = false;
std::vector<std::string> g_wrapper;
// Under wine the programs make their temporary folders in the prefix's
// Temp folder, whatever TMPDIR says; and wine's own files would go to a
// TMPDIR that is set, so it is left as it is.
fs::path g_windows_temp;

// Standard error without the emulator's own lines ("wine: Unhandled page
// fault ..."), which it writes for a program that crashes.
std::string without_emulator_lines(const std::string& err) {
  if (!g_windows) return err;
  std::string out;
  for (std::size_t at = 0; at < err.size();) {
    const std::size_t end = std::min(err.find('\n', at), err.size() - 1) + 1;
    if (err.compare(at, 6, "wine: ") != 0) out.append(err, at, end - at);
    at = end;
  }
  return out;
}

// The instance the rows judge: one group, so that the right answer is all
// the pieces.
const char kTask[] = "3 1\n1 2 3\n6\n";

// Times and memory vary from run to run: each decimal number, with the
// blanks before it, becomes " #".
std::string normalized(const std::string& s) {
  const auto digit = [&](std::size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t j = i;
    while (j < s.size() && s[j] == ' ') ++j;
    std::size_t k = j;
    while (digit(k)) ++k;
    if (k > j && k < s.size() && s[k] == '.' && digit(k + 1)) {
      k += 1;
      while (digit(k)) ++k;
      out += " #";
      i = k;
    } else {
      // Not a decimal: the blanks and the digits stay as they are.
      out.append(s, i, std::max(k, j + 1) - i);
      i = std::max(k, j + 1);
    }
  }
  return out;
}

// Runs `tool` with `args` in w's work folder, with TMPDIR in w's root, and
// one byte on standard input that must stay unread.
RunResult run_tool(const WorkFolder& w, const std::string& tool, std::vector<std::string> args) {
  const fs::path tmp = w.root() / "tmp";
  fs::create_directories(tmp);
  if (!g_windows) setenv("TMPDIR", tmp.c_str(), 1);
  Launch l;
  l.args = g_wrapper;
  l.args.push_back((g_bin / (g_windows ? tool + ".exe" : tool)).string());
  l.args.insert(l.args.end(), args.begin(), args.end());
  l.dir = w.work();
  l.streams = w.root();
  l.stdin_bytes = "x";
  l.timeout_seconds = 30;
  RunResult r = run(l);
  EXPECT_EQ(r.stdin_left, 1u) << "standard input was read";
  return r;
}

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}

std::vector<std::string> solution(const std::string& how, bool stdio) {
  std::vector<std::string> v{g_behave.string(), how};
  if (stdio) v.push_back("stdio");
  return v;
}

struct VerdictRow {
  const char* how;
  bool stdio;
  const char* row;  // the table's row for the test, normalized
  int status;
  const char* windows_row = nullptr;   // the row on Windows, where it differs
  const char* windows_skip = nullptr;  // why the row cannot run on Windows or under its emulator
};

class Verdicts : public ::testing::TestWithParam<VerdictRow> {};

TEST_P(Verdicts, OfOneTest) {
  VerdictRow row = GetParam();
  if (g_windows && row.windows_skip != nullptr) GTEST_SKIP() << row.windows_skip;
  if (std::strcmp(row.how, "locked") == 0 && geteuid() == 0)
    GTEST_SKIP() << "root reads and removes a folder whatever its mode";
  if (g_windows && row.windows_row != nullptr) row.row = row.windows_row;
  WorkFolder w;
  fs::create_directories(w.work() / "data/sample");
  w.put("data/sample/1.in", file(kTask));
  w.put("data/sample/1.ans", file("3 1 2 3\n"));
  std::vector<std::string> args{"--time-limit",   "0.3", "--memory-limit", "64",
                                "--output-limit", "1"};
  if (row.stdio) args.push_back("--stdio");
  for (const std::string& a : solution(row.how, row.stdio)) args.push_back(a);
  const RunResult r = run_tool(w, "vesk-judge", args);
  const std::string verdict =
      std::string(row.row).substr(10, std::string(row.row).find(' ', 10) - 10);
  std::string heading = "test      verdict";
  heading += std::string(verdict.size() > 7 ? verdict.size() - 7 : 0, ' ');
  const std::string summary =
      row.status == 0
          ? "accepted 1 of 1 test; largest CPU time # s, peak memory # MiB\n"
          : "accepted 0 of 1 test; " + verdict + " 1; largest CPU time # s, peak memory # MiB\n";
  std::string expected_row = row.row;
  // A row that ends by CPU time may, on a machine too busy to give the
  // program 0.3 s of CPU time in its 1.6 s of wall time, end by the wall
  // clock instead. That counts only where the CPU time shown is clearly
  // counted: a tree whose time went uncounted shows about 0 s.
  const std::string by_cpu = "TimeLimit # #  CPU time # s, limit # s";
  const std::string::size_type wall_at = r.out.find("wall time ");
  double wall = 0, limit = 0, cpu = 0;
  if (expected_row.find(by_cpu) != std::string::npos && wall_at != std::string::npos &&
      std::sscanf(r.out.c_str() + wall_at, "wall time %lf s, limit %lf s (CPU time %lf s)", &wall,
                  &limit, &cpu) == 3 &&
      cpu >= 0.05) {
    expected_row.replace(expected_row.find(by_cpu), by_cpu.size(),
                         "TimeLimit # #  wall time # s, limit # s (CPU time # s)");
    std::printf("    the wall clock ended the run first: %.2f s, CPU time %.2f s\n", wall, cpu);
  }
  EXPECT_EQ(normalized(r.out),
            heading + "  cpu (s)  memory (MiB)  detail\n" + expected_row + "\n" + summary);
  EXPECT_EQ(without_emulator_lines(r.err), "");
  EXPECT_EQ(r.status, row.status);
  // The temporary folder is gone, and nothing else was written.
  EXPECT_EQ(entries(w.root() / "tmp"), std::vector<std::string>{});
  if (g_windows) {
    std::vector<std::string> left;
    for (const std::string& name : entries(g_windows_temp))
      if (name.rfind("vesk-judge", 0) == 0) left.push_back(name);
    EXPECT_EQ(left, std::vector<std::string>{}) << g_windows_temp;
  }
  EXPECT_EQ(entries(w.work()), std::vector<std::string>{"data"});
}

INSTANTIATE_TEST_SUITE_P(
    Judge, Verdicts,
    ::testing::Values(
        VerdictRow{"right", false,
                   "sample/1  Correct # #  every one of the 3 pieces is used once, in 1 group", 0},
        VerdictRow{"right", true,
                   "sample/1  Correct # #  every one of the 3 pieces is used once, in 1 group", 0},
        VerdictRow{"wrong", false,
                   "sample/1  LengthNotFound # #  line 1, column 3: length 1 of group 1 is 999, "
                   "but no piece has that length",
                   1},
        // Where the answer is not where it is looked for, the detail says
        // where it may be.
        VerdictRow{"silent", false,
                   "sample/1  NoOutput # #  the program wrote no vesk.out; a program that reads "
                   "standard input and writes standard output needs --stdio",
                   1},
        VerdictRow{"silent", true,
                   "sample/1  MissingNumber # #  the count of group 1 is due, "
                   "but the answer ends; standard output was empty: a program that writes "
                   "vesk.out itself runs without --stdio",
                   1},
        VerdictRow{"stdout-right", false,
                   "sample/1  NoOutput # #  the program wrote no vesk.out; it wrote 8 bytes to "
                   "standard output: with --stdio the answer is taken from there",
                   1,
                   // Its standard output is in text mode there: CR LF.
                   "sample/1  NoOutput # #  the program wrote no vesk.out; it wrote 9 bytes to "
                   "standard output: with --stdio the answer is taken from there"},
        // The end of what the program said on standard error.
        VerdictRow{"traceback", false,
                   "sample/1  RuntimeError # #  exit status 1; standard error: Traceback (most "
                   "recent call last): |   File \"sol.py\", line 3, in <module> |     "
                   "print(1 / 0) | ZeroDivisionError: division by zero",
                   1},
        // The answer is read from a regular file only.
        VerdictRow{"answer-link", false,
                   "sample/1  MissingOutput # #  vesk.out is a symbolic link, not a regular file, "
                   "so it is not read",
                   1, nullptr, "the little solution makes no links on Windows"},
        VerdictRow{"answer-fifo", false,
                   "sample/1  MissingOutput # #  vesk.out is a FIFO, not a regular file, so it "
                   "is not read",
                   1, nullptr, "Windows has no FIFO"},
        // A folder the program made unreadable is judged, and removed.
        VerdictRow{"locked", false,
                   "sample/1  Correct # #  every one of the 3 pieces is used once, in 1 group", 0,
                   nullptr, "the little solution has no chmod on Windows"},
        VerdictRow{"exit3", false, "sample/1  RuntimeError # #  exit status 3", 1},
        VerdictRow{"crash", false, "sample/1  RuntimeError # #  ended by signal 11 (SIGSEGV)", 1,
                   "sample/1  RuntimeError # #  crashed with 0xC0000005 (access violation)"},
        VerdictRow{"loop", false, "sample/1  TimeLimit # #  CPU time # s, limit # s", 1, nullptr,
                   "wine reports no CPU time of another process, in the job's accounting or "
                   "in GetProcessTimes: the loop ends at the wall limit instead"},
        // The CPU time of a child that the program waits for counts.
        VerdictRow{"child-loop", false, "sample/1  TimeLimit # #  CPU time # s, limit # s", 1,
                   nullptr, "the little solution has no fork on Windows"},
        // Every process of the tree counts, also one that left the
        // program's group and tree, and one whose parent never waits.
        VerdictRow{"away-burn", false, "sample/1  TimeLimit # #  CPU time # s, limit # s", 1,
                   nullptr, "the little solution has no fork on Windows"},
        VerdictRow{"ignored-burns", false, "sample/1  TimeLimit # #  CPU time # s, limit # s", 1,
                   nullptr, "the little solution has no fork on Windows"},
        VerdictRow{"away-alloc", false,
                   "sample/1  MemoryLimit # #  peak memory # MiB, limit 64 MiB", 1, nullptr,
                   "the little solution has no fork on Windows"},
        VerdictRow{"sleep", false,
                   "sample/1  TimeLimit # #  wall time # s, limit # s (CPU time # s)", 1},
        VerdictRow{"alloc", false, "sample/1  MemoryLimit # #  peak memory # MiB, limit 64 MiB", 1},
        VerdictRow{"flood", false, "sample/1  OutputLimit # #  a file reached the limit of 1 MiB",
                   1},
        VerdictRow{"flood", true, "sample/1  OutputLimit # #  a file reached the limit of 1 MiB",
                   1},
        VerdictRow{"flood-on", false,
                   "sample/1  OutputLimit # #  a file reached the limit of 1 MiB", 1, nullptr,
                   "Windows has no SIGXFSZ to ignore"},
        // The answer is judged against the test, not against the vesk.inp
        // that the program rewrote.
        VerdictRow{"tamper", false,
                   "sample/1  LengthNotFound # #  line 1, column 3: length 1 of group 1 is 7, but "
                   "no piece has that length",
                   1}),
    [](const ::testing::TestParamInfo<VerdictRow>& info) {
      std::string name = info.param.how;
      for (char& c : name)
        if (c == '-') c = '_';
      return name + (info.param.stdio ? "_stdio" : "");
    });

// An argument that names a file here by a relative path is made
// absolute, since the solution runs in a folder of its own.
TEST(Judge, MakesRelativeFileArgumentsAbsolute) {
  WorkFolder w;
  fs::create_directories(w.work() / "data");
  w.put("data/1.in", file(kTask));
  const RunResult r = run_tool(w, "vesk-judge", {g_behave.string(), "arg-file", "data/1.in"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

// The solution's arguments reach it unchanged, with no shell between.
TEST(Judge, PassesArgumentsUnchanged) {
  WorkFolder w;
  fs::create_directories(w.work() / "data");
  w.put("data/1.in", file(kTask));
  std::vector<std::string> args{g_behave.string(), "args"};
  for (const char* a : kTrickyArguments) args.emplace_back(a);
  const RunResult r = run_tool(w, "vesk-judge", args);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("\n1     Correct"), std::string::npos) << r.out;
}

// A writer that runs on is stopped near the output limit, not at the time
// limit with the disk filling meanwhile. On Linux the file size limit
// stops it at the limit; on Windows, where the files are watched, it may
// pass the limit by what it writes between two looks.
TEST(Judge, StopsAWriterNearTheLimit) {
  WorkFolder w;
  fs::create_directories(w.work() / "data");
  w.put("data/1.in", file(kTask));
  const RunResult r =
      run_tool(w, "vesk-judge",
               {"--keep", "--time-limit", "1", "--output-limit", "1", g_behave.string(), "flood"});
  EXPECT_EQ(r.status, 1);
  const fs::path temp = g_windows ? g_windows_temp : w.root() / "tmp";
  std::vector<std::string> kept;
  for (const std::string& name : entries(temp))
    if (name.rfind("vesk-judge", 0) == 0) kept.push_back(name);
  std::uintmax_t bytes = 0;
  if (kept.size() == 1) bytes = fs::file_size(temp / kept[0] / "001-1/vesk.out");
  // Under wine the Temp folder outlives the test: nothing kept stays there.
  for (const std::string& name : kept) fs::remove_all(temp / name);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_GE(bytes, 1u << 20);
  EXPECT_LE(bytes, g_windows ? 32u << 20 : 1u << 20);
}

// The wall clock a run gets is twice its CPU time and one second more,
// and a run that sleeps is stopped only once that has passed.
TEST(Judge, WallLimit) {
  WorkFolder w;
  fs::create_directories(w.work() / "data");
  w.put("data/1.in", file(kTask));
  const RunResult r =
      run_tool(w, "vesk-judge", {"--time-limit", "0.5", g_behave.string(), "sleep"});
  EXPECT_EQ(r.status, 1);
  const std::size_t at = r.out.find("TimeLimit");
  ASSERT_NE(at, std::string::npos) << r.out;
  double wall = 0, limit = 0, cpu = 0;
  ASSERT_EQ(std::sscanf(r.out.c_str() + r.out.find("wall time", at),
                        "wall time %lf s, limit %lf s (CPU time %lf s)", &wall, &limit, &cpu),
            3)
      << r.out;
  EXPECT_EQ(limit, 2.0);
  EXPECT_GE(wall, 2.0);
}

// Put `tests` (path, bytes) into w's work folder.
void put_tests(const WorkFolder& w, const std::vector<std::pair<std::string, std::string>>& tests) {
  for (const auto& [path, bytes] : tests) {
    fs::create_directories((w.work() / path).parent_path());
    w.put(path, file(bytes));
  }
}

// A test that the checker can no longer use when its turn comes (a run
// before it emptied it) is the tests' fault, and named as the user named
// it, a path with blanks and commas as it is.
TEST(Judge, ATestSpoiledMeanwhileIsNamedAsGiven) {
  WorkFolder w;
  const std::string spoiled = "data/2 the second, spoiled.in";
  put_tests(w, {{"data/1.in", kTask}, {spoiled, kTask}});
  const RunResult r = run_tool(
      w, "vesk-judge", {g_behave.string(), "right-then-empty", (w.work() / spoiled).string()});
  EXPECT_EQ(r.err, "vesk-judge: test \"2 the second, spoiled\": cannot use the task input \"" +
                       spoiled + "\": N is due, but the file ends\n");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(entries(w.root() / "tmp"), std::vector<std::string>{});
}

// A relative TMPDIR names a folder from where vesk-judge was started; the
// program runs in a folder below it and gets its files all the same.
TEST(Judge, ARelativeTmpdir) {
  if (g_windows) GTEST_SKIP() << "the emulator's programs make their folders in its prefix";
  for (const bool stdio : {false, true}) {
    SCOPED_TRACE(stdio ? "--stdio" : "vesk.inp and vesk.out");
    WorkFolder w;
    put_tests(w, {{"data/1.in", kTask}});
    fs::create_directories(w.work() / "tmp");
    Launch l;
    l.args = {"/usr/bin/env", "TMPDIR=tmp", (g_bin / "vesk-judge").string()};
    if (stdio) l.args.push_back("--stdio");
    l.args.insert(l.args.end(), {g_behave.string(), "right"});
    l.dir = w.work();
    l.streams = w.root();
    l.stdin_bytes = "x";
    const RunResult r = run(l);
    EXPECT_EQ(r.stdin_left, 1u) << "standard input was read";
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(normalized(r.out).find("\n1     Correct"), std::string::npos) << r.out;
    EXPECT_EQ(entries(w.work() / "tmp"), std::vector<std::string>{});
  }
}

// --keep leaves the folder of each test, named by its number and its name
// made safe: a name cannot lead a path out of the folder.
TEST(Judge, KeepsSafeFolders) {
  WorkFolder w;
  put_tests(w, {{"t/...in", kTask}, {"t/a\nb.in", kTask}, {"t/sub/c.in", kTask}});
  const RunResult r =
      run_tool(w, "vesk-judge", {"--tests", "t", "--keep", g_behave.string(), "right"});
  EXPECT_EQ(r.status, 0);
  const std::vector<std::string> kept = entries(w.root() / "tmp");
  ASSERT_EQ(kept.size(), 1u);
  const fs::path root = w.root() / "tmp" / kept[0];
  EXPECT_EQ(r.err, "vesk-judge: kept " + root.string() + "\n");
  EXPECT_EQ(entries(root), (std::vector<std::string>{
                               "001-_..", "001-_...err", "001-_...inp", "001-_...stdout", "002-a_b",
                               "002-a_b.err", "002-a_b.inp", "002-a_b.stdout", "003-sub_c",
                               "003-sub_c.err", "003-sub_c.inp", "003-sub_c.stdout"}));
  EXPECT_EQ(entries(root / "002-a_b"), (std::vector<std::string>{"vesk.inp", "vesk.out"}));
  EXPECT_EQ(slurp(root / "002-a_b/vesk.out"), "3 1 2 3\n");
  const std::string names = normalized(r.out);
  EXPECT_NE(names.find("\n..      Correct"), std::string::npos) << names;
  EXPECT_NE(names.find("\na\\x0Ab  Correct"), std::string::npos) << names;
  EXPECT_NE(names.find("\nsub/c   Correct"), std::string::npos) << names;
}

// Tests side by side give the same table, in the order of the tests, and
// the CSV holds the same rows.
TEST(Judge, ParallelAndCsv) {
  WorkFolder w;
  put_tests(w, {{"t/1/vesk.inp", kTask},
                {"t/2/vesk.inp", "2 2\n1 1\n1 1\n"},
                {"t/3/vesk.inp", kTask},
                {"t/4,\"x\"/vesk.inp", kTask}});
  std::string tables[2];
  for (const int jobs : {1, 3}) {
    const RunResult r = run_tool(w, "vesk-judge",
                                 {"--tests", "t", "-j", std::to_string(jobs), "--csv", "out.csv",
                                  g_behave.string(), "right"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    tables[jobs == 1 ? 0 : 1] = normalized(r.out);
    EXPECT_EQ(normalized(slurp(w.work() / "out.csv")),
              "test,verdict,cpu_seconds,peak_mib,detail\r\n"
              "1,Correct, #, #,\"every one of the 3 pieces is used once, in 1 group\"\r\n"
              "2,WrongSum, #, #,\"line 1, column 5: group 1 adds up to 2, but its required sum is "
              "1\"\r\n"
              "3,Correct, #, #,\"every one of the 3 pieces is used once, in 1 group\"\r\n"
              "\"4,\"\"x\"\"\",Correct, #, #,\"every one of the 3 pieces is used once, in 1 "
              "group\"\r\n");
  }
  EXPECT_EQ(tables[0], tables[1]);
}

// The program holds only its three streams: not a descriptor that
// vesk-judge was given, nor the files of a trial that runs beside it.
TEST(Judge, GivesTheProgramOnlyItsStreams) {
  if (g_windows) GTEST_SKIP() << "the little solution looks for POSIX descriptors";
  WorkFolder w;
  std::vector<std::pair<std::string, std::string>> tests;
  for (int i = 1; i <= 12; ++i) tests.push_back({"t/" + std::to_string(i) + "/vesk.inp", kTask});
  put_tests(w, tests);
  const int given = ::open("/dev/null", O_RDONLY);  // inherited by vesk-judge
  ASSERT_GE(given, 3);
  const RunResult r =
      run_tool(w, "vesk-judge", {"--tests", "t", "-j", "4", g_behave.string(), "own-streams"});
  ::close(given);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0) << r.out;
}

// --tests may be repeated, each folder's tests under its name, and the
// arguments after PROGRAM are its own, options or not.
TEST(Judge, RepeatedTestsAndProgramArguments) {
  WorkFolder w;
  put_tests(w, {{"a/1.in", kTask}, {"b/x/vesk.inp", kTask}});
  const RunResult r = run_tool(w, "vesk-judge",
                               {"--tests", "a", "--tests=b", g_behave.string(), "right", "--keep"});
  EXPECT_EQ(normalized(r.out),
            "test  verdict  cpu (s)  memory (MiB)  detail\n"
            "a/1   Correct # #  every one of the 3 pieces is used once, in 1 group\n"
            "b/x   Correct # #  every one of the 3 pieces is used once, in 1 group\n"
            "accepted 2 of 2 tests; largest CPU time # s, peak memory # MiB\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// Whether the process whose pid (and a line end) `pid_line` holds is gone,
// or a zombie that its new parent has yet to reap, within 2 s: a signal
// takes a moment to reach a running process. One still running is killed
// here, so that a failing test leaves nothing behind.
bool ends_soon(const std::string& pid_line) {
  const std::string proc = "/proc/" + pid_line.substr(0, pid_line.size() - 1) + "/stat";
  for (int i = 0; i < 200; ++i) {
    const std::string stat = slurp(proc);
    if (stat.empty() || stat.find(") Z ") != std::string::npos) return true;
    usleep(10000);
  }
  kill(std::stoi(pid_line), SIGKILL);
  return false;
}

// A child that the program leaves running is killed with its group.
TEST(Judge, KillsWhatTheProgramLeaves) {
  WorkFolder w;
  put_tests(w, {{"data/1.in", kTask}});
  const RunResult r = run_tool(w, "vesk-judge", {"--keep", g_behave.string(), "orphan"});
  EXPECT_EQ(r.status, 0) << r.out;
  const std::vector<std::string> kept = entries(w.root() / "tmp");
  ASSERT_EQ(kept.size(), 1u);
  const std::string pid = slurp(w.root() / "tmp" / kept[0] / "001-1/child.pid");
  ASSERT_FALSE(pid.empty());
  EXPECT_TRUE(ends_soon(pid));
}

// Starts `args` (the tool's path first) in w's work folder with TMPDIR
// in w's root/tmp, standard input the null device, standard output and
// error into root/tool.out and root/tool.err, and waits for the
// little solution's child.pid in the one folder under tmp: the tool's pid
// and that pid (with its line end).
std::pair<pid_t, std::string> start_until_pid(const WorkFolder& w, std::vector<std::string> args) {
  const fs::path tmp = w.root() / "tmp";
  fs::create_directories(tmp);
  setenv("TMPDIR", tmp.c_str(), 1);
  auto argv = argv_of(args);
  const std::string out = (w.root() / "tool.out").string(), err = (w.root() / "tool.err").string();
  const pid_t tool = fork();
  if (tool == 0) {
    if (chdir(w.work().c_str()) != 0) _exit(126);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  std::string pid;
  for (int i = 0; i < 500 && pid.empty() && tool > 0; ++i) {
    usleep(10000);
    std::error_code ec;
    for (fs::recursive_directory_iterator it(tmp, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().filename() == "child.pid") pid = slurp(it->path());
  }
  return {tool, pid};
}

// Killed with SIGKILL, vesk-judge has no say; still nothing of the
// solution outlives it for long, not even a process in a session of its
// own that left the solution's tree.
TEST(Judge, KilledLeavesNoProcess) {
  if (g_windows) GTEST_SKIP() << "no POSIX signals";
  WorkFolder w;
  put_tests(w, {{"data/1.in", kTask}});
  const auto [tool, pid] = start_until_pid(w, {(g_bin / "vesk-judge").string(), "--time-limit",
                                               "60", g_behave.string(), "away-pid-sleep"});
  ASSERT_GT(tool, 0);
  ASSERT_FALSE(pid.empty());
  kill(tool, SIGKILL);
  wait_bounded(tool, 10);
  EXPECT_TRUE(ends_soon(pid));
}

// Asked to end (Ctrl-C, SIGTERM, a closed terminal), vesk-judge and
// vesk-stress stop the solution, remove their temporary folder and end by
// the signal; the solution does not outlive them (its own process group
// does not get the terminal's Ctrl-C).
struct EndRow {
  const char* program;
  int signal;
};

class EndsBySignal : public ::testing::TestWithParam<EndRow> {};

TEST_P(EndsBySignal, LeavingNothing) {
  if (g_windows) GTEST_SKIP() << "no POSIX signals";
  const EndRow row = GetParam();
  WorkFolder w;
  put_tests(w, {{"data/1.in", kTask}});
  const fs::path tmp = w.root() / "tmp";
  const auto [tool, pid] = start_until_pid(
      w, {(g_bin / row.program).string(), "--time-limit", "60", g_behave.string(), "pid-sleep"});
  ASSERT_GT(tool, 0);
  ASSERT_FALSE(pid.empty());
  kill(tool, row.signal);
  const int status = wait_bounded(tool, 10);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.signal) << status;
  EXPECT_TRUE(ends_soon(pid));
  EXPECT_EQ(entries(tmp), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Both, EndsBySignal,
                         ::testing::Values(EndRow{"vesk-judge", SIGTERM},
                                           EndRow{"vesk-judge", SIGINT},
                                           EndRow{"vesk-judge", SIGHUP},
                                           EndRow{"vesk-stress", SIGINT}),
                         [](const ::testing::TestParamInfo<EndRow>& info) {
                           std::string name = info.param.program;
                           name = name.substr(5) + "_" + std::to_string(info.param.signal);
                           return name;
                         });

struct UseRow {
  std::vector<std::string> files;  // put into the work folder, each with kTask
  std::vector<std::string> args;   // BEHAVE stands for the little solution
  std::string err;
  int status;
};

class Refusals : public ::testing::TestWithParam<UseRow> {};

TEST_P(Refusals, SayWhy) {
  const UseRow& row = GetParam();
  WorkFolder w;
  for (const std::string& f : row.files)
    put_tests(w, {{f, f.find("empty") != std::string::npos ? "" : kTask}});
  std::vector<std::string> args = row.args;
  for (std::string& a : args)
    if (a == "BEHAVE") a = g_behave.string();
  const RunResult r = run_tool(w, "vesk-judge", args);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, row.err);
  EXPECT_EQ(r.status, row.status);
  EXPECT_EQ(entries(w.root() / "tmp"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Judge, Refusals,
    ::testing::Values(
        UseRow{{},
               {"BEHAVE"},
               "vesk-judge: no --tests given, and no data/ folder here; see vesk-judge --help\n",
               3},
        UseRow{{},
               {"--tests", "nope", "BEHAVE"},
               "vesk-judge: the tests \"nope\": No such file or directory\n",
               3},
        UseRow{{"data/x.txt"},
               {"BEHAVE"},
               "vesk-judge: the tests \"data\": no NAME.in and no folder with a vesk.inp\n",
               3},
        UseRow{{"data/x.in"},
               {"--tests", "data/x.in", "BEHAVE"},
               "vesk-judge: the tests \"data/x.in\": not a folder\n",
               3},
        // A test the checker cannot use is the tests' fault, never a verdict.
        UseRow{{"data/1.in", "data/2-empty.in"},
               {"BEHAVE", "right"},
               "vesk-judge: test \"2-empty\": cannot use the task input "
               "\"data/2-empty.in\": N is due, but the file ends\n",
               3},
        UseRow{{"data/1.in"}, {}, "vesk-judge: no PROGRAM given\n", 2},
        UseRow{{"data/1.in"},
               {"./nope"},
               "vesk-judge: cannot run \"./nope\": No such file or directory\n",
               2},
        UseRow{{"data/1.in"},
               {"no-such-program-here"},
               "vesk-judge: cannot run \"no-such-program-here\": not found in PATH\n",
               2},
        UseRow{{"data/1.in"}, {"data"}, "vesk-judge: cannot run \"data\": not found in PATH\n", 2},
        UseRow{{"data/1.in"}, {"./data"}, "vesk-judge: cannot run \"./data\": Is a directory\n", 2},
        UseRow{{"data/1.in"},
               {"./data/1.in"},
               "vesk-judge: cannot run \"./data/1.in\": Permission denied\n",
               2},
        UseRow{
            {"data/1.in"},
            {"--time-limit", "0", "BEHAVE"},
            "vesk-judge: --time-limit: \"0\" is not a number of seconds above 0, up to 86400; see "
            "vesk-judge --help\n",
            2},
        UseRow{{"data/1.in"},
               {"--time-limit", "2s", "BEHAVE"},
               "vesk-judge: --time-limit: \"2s\" is not a number of seconds above 0, up to "
               "86400; see vesk-judge --help\n",
               2},
        UseRow{{"data/1.in"},
               {"--memory-limit", "-5", "BEHAVE"},
               "vesk-judge: --memory-limit: \"-5\" is not a whole number of MiB from 1 to 1048576; "
               "see vesk-judge --help\n",
               2},
        UseRow{{"data/1.in"},
               {"-j", "0", "BEHAVE"},
               "vesk-judge: -j: \"0\" is not a count from 1 to 256; see vesk-judge --help\n",
               2},
        UseRow{{"data/1.in"},
               {"--tests"},
               "vesk-judge: --tests needs a value; see vesk-judge --help\n",
               2},
        UseRow{{"data/1.in"},
               {"--fast", "BEHAVE"},
               "vesk-judge: unknown option \"--fast\"; see vesk-judge --help\n",
               2},
        UseRow{{"data/1.in"},
               {"--csv", "a", "--csv", "b", "BEHAVE"},
               "vesk-judge: --csv is given twice; see vesk-judge --help\n",
               2},
        // Found before the tests run.
        UseRow{{"data/1.in"},
               {"--csv", "no/such/x.csv", "BEHAVE", "right"},
               "vesk-judge: cannot write \"no/such/x.csv\": No such file or directory\n",
               2},
        // A report never goes over a test.
        UseRow{{"data/1.in"},
               {"--csv", "data/1.in", "BEHAVE", "right"},
               "vesk-judge: \"data/1.in\" is the input of the test \"1\"; the report would write "
               "over it\n",
               2},
        // Every test's input is checked before the first run, whatever the
        // solution would do on it.
        UseRow{{"data/1.in", "data/2-empty.in"},
               {"BEHAVE", "exit3"},
               "vesk-judge: test \"2-empty\": cannot use the task input "
               "\"data/2-empty.in\": N is due, but the file ends\n",
               3}));

// Long test names, and folders whose names add up past what a file system
// takes for one name, get shortened folder names, unique by their number.
TEST(Judge, ShortensLongNames) {
  WorkFolder w;
  const std::string a(251, 'a'), b(120, 'b');
  put_tests(w, {{"t/" + a + ".in", kTask},
                {"t/" + b + "/" + b + "/x.in", kTask},
                {"t/" + b + "/" + b + "/y.in", kTask}});
  const RunResult r =
      run_tool(w, "vesk-judge", {"--tests", "t", "--keep", g_behave.string(), "right"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<std::string> kept = entries(w.root() / "tmp");
  ASSERT_EQ(kept.size(), 1u);
  std::vector<std::string> folders;
  for (const std::string& name : entries(w.root() / "tmp" / kept[0]))
    if (name.find('.') == std::string::npos) folders.push_back(name);
  EXPECT_EQ(folders, (std::vector<std::string>{"001-" + std::string(100, 'a'),
                                               "002-" + std::string(100, 'b'),
                                               "003-" + std::string(100, 'b')}));
}

// The CSV is written whole at the end: a run that is interrupted leaves
// the file that was there as it was.
TEST(Judge, WritesTheCsvAtTheEnd) {
  if (g_windows) GTEST_SKIP() << "no POSIX signals";
  WorkFolder w;
  put_tests(w, {{"data/1.in", kTask}});
  w.put("out.csv", file("what was there\n"));
  const auto [tool, pid] =
      start_until_pid(w, {(g_bin / "vesk-judge").string(), "--csv", "out.csv", "--time-limit", "60",
                          g_behave.string(), "pid-sleep"});
  ASSERT_GT(tool, 0);
  ASSERT_FALSE(pid.empty());
  EXPECT_EQ(slurp(w.work() / "out.csv"), "what was there\n");
  kill(tool, SIGTERM);
  wait_bounded(tool, 10);
  EXPECT_TRUE(ends_soon(pid));
  EXPECT_EQ(slurp(w.work() / "out.csv"), "what was there\n");
  EXPECT_EQ(entries(w.work()), (std::vector<std::string>{"data", "out.csv"}));
}

// A write that fails, of the table or of a file, is reported with a status
// other than success; what can still be written is.
struct WriteRow {
  const char* tool;
  std::vector<std::string> args;  // BEHAVE stands for the little solution
  const char* err;
  int status;
  const char* written;  // a file that is still written, or null
};

class FailedWrites : public ::testing::TestWithParam<WriteRow> {};

TEST_P(FailedWrites, AreReported) {
  if (g_windows) GTEST_SKIP() << "no /dev/full";
  const WriteRow& row = GetParam();
  WorkFolder w;
  put_tests(w, {{"data/1.in", kTask}, {"one.inp", kTask}});
  const fs::path tmp = w.root() / "tmp";
  fs::create_directories(tmp);
  setenv("TMPDIR", tmp.c_str(), 1);
  std::vector<std::string> args{(g_bin / row.tool).string()};
  for (const std::string& a : row.args) args.push_back(a == "BEHAVE" ? g_behave.string() : a);
  auto argv = argv_of(args);
  const std::string err = (w.root() / "err").string();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(w.work().c_str()) != 0) _exit(126);
    dup2(open("/dev/null", O_RDONLY), 0);
    dup2(open("/dev/full", O_WRONLY), 1);
    dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  const int status = wait_bounded(pid, 30);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == row.status) << status;
  EXPECT_EQ(slurp(err), row.err);
  if (row.written != nullptr) {
    EXPECT_FALSE(slurp(w.work() / row.written).empty()) << row.written;
  }
  EXPECT_EQ(entries(tmp), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Tools, FailedWrites,
    ::testing::Values(
        WriteRow{"vesk-judge",
                 {"--csv", "out.csv", "BEHAVE", "right"},
                 "vesk-judge: cannot write standard output: No space left on device\n",
                 2,
                 "out.csv"},
        WriteRow{"vesk-judge",
                 {"--csv", "/dev/full", "BEHAVE", "right"},
                 "vesk-judge: cannot write \"/dev/full\": No space left on device\n",
                 2,
                 nullptr},
        WriteRow{"vesk-stress",
                 {"--family", "one-group", "--n", "3", "--max-length", "5", "--save-input",
                  "small.inp", "BEHAVE", "wrong"},
                 "vesk-stress: cannot write standard output: No space left on device\n",
                 2,
                 "small.inp"},
        WriteRow{"vesk-stress",
                 {"--family", "one-group", "--n", "3", "--max-length", "5", "--save-input",
                  "/dev/full", "BEHAVE", "wrong"},
                 "vesk-stress: cannot write \"/dev/full\": No space left on device\n"
                 "vesk-stress: cannot write standard output: No space left on device\n",
                 2,
                 nullptr},
        WriteRow{"vesk-validate",
                 {"one.inp"},
                 "vesk-validate: cannot write standard output: No space left on device\n",
                 2,
                 nullptr}));

// The help that man pages are made from, and the version.
TEST(Both, HelpAndVersion) {
  for (const char* tool : {"vesk-judge", "vesk-stress"}) {
    WorkFolder w;
    const RunResult help = run_tool(w, tool, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(std::string("Usage: ") + tool + " [OPTION]... PROGRAM [ARG]...\n", 0),
              0u);
    for (const char* section : {"\nOptions:\n", "\nExit status:\n", "\nExamples:\n", "no sandbox"})
      EXPECT_NE(help.out.find(section), std::string::npos) << tool << " " << section;
    EXPECT_EQ(help.err, "");
    const RunResult version = run_tool(w, tool, {"--version"});
    EXPECT_EQ(version.out, std::string(tool) + " " VESK_PROJECT_VERSION "\n");
    EXPECT_EQ(version.status, 0);
  }
}

// Stress runs: the seed of every instance, then the smallest instance that
// still fails the same way, its answer and its verdict.
struct StressRow {
  std::vector<std::string> args;  // BEHAVE stands for the little solution
  std::string out;                // normalized
  std::string err;
  int status;
};

class Stress : public ::testing::TestWithParam<StressRow> {};

TEST_P(Stress, Runs) {
  const StressRow& row = GetParam();
  WorkFolder w;
  std::vector<std::string> args = row.args;
  for (std::string& a : args)
    if (a == "BEHAVE") a = g_behave.string();
  const RunResult r = run_tool(w, "vesk-stress", args);
  EXPECT_EQ(normalized(r.out), row.out);
  EXPECT_EQ(r.err, row.err);
  EXPECT_EQ(r.status, row.status);
  EXPECT_EQ(entries(w.root() / "tmp"), std::vector<std::string>{});
}

// A wrong answer shrinks to the one piece the fault needs, and the instance
// and the answer are written where the command line says.
TEST(Stress, SavesTheSmallest) {
  WorkFolder w;
  const RunResult r =
      run_tool(w, "vesk-stress",
               {"--family", "one-group", "--line-end", "crlf", "--save-input", "small.inp",
                "--save-answer", "small.out", g_behave.string(), "long-fails"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(slurp(w.work() / "small.inp"), "1 1\r\n100\r\n100\r\n");
  EXPECT_EQ(slurp(w.work() / "small.out"), "0\n");
  const std::string out = normalized(r.out);
  EXPECT_EQ(out.substr(out.find("\n--- the instance")),
            "\n--- the instance (vesk.inp)\n1 1\\x0D\n100\\x0D\n100\\x0D\n"
            "--- the answer (vesk.out)\n0\n"
            "--- the verdict\n"
            "WrongSum: line 1, column 1: group 1 adds up to 0, but its required sum is 100\n");
  // The sizes grow from two pieces; the lengths of 100 that the fault
  // needs come at a later step.
  EXPECT_EQ(out.rfind("size: up to 2 pieces, 1 group, lengths up to 3\n"
                      "run 1: vesk-gen one-group --n 2 --max-length 3 --line-end crlf --seed 1: "
                      "Correct: ",
                      0),
            0u)
      << out;
  EXPECT_NE(out.find("\nsize: up to 10 pieces, 3 groups, lengths up to 100\n"), std::string::npos)
      << out;
}

// The options of the stress rows below: instances of 3 pieces in one
// group, lengths up to 5.
const std::vector<std::string> kSmall{"--family", "one-group", "--n", "3", "--max-length", "5"};

std::vector<std::string> with_small(std::vector<std::string> args) {
  args.insert(args.begin(), kSmall.begin(), kSmall.end());
  return args;
}

// A failure that does not come back on the same instance is told as flaky,
// with both outcomes, and not shrunk.
TEST(Stress, TellsAFlakyFailure) {
  WorkFolder w;
  const std::string count = (w.root() / "count").string();
  const RunResult r =
      run_tool(w, "vesk-stress",
               with_small({"--save-input", "small.inp", g_behave.string(), "flip", count}));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  const std::string out = normalized(r.out);
  const std::size_t at = out.find("failed: run 2,");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.substr(out.find('\n', at) + 1, out.find("--- the answer") - out.find('\n', at) - 1),
            "flaky: the same instance again: Correct: every one of the 3 pieces is used once, in "
            "1 group; the failure does not come back every time, so it is not shrunk\n"
            "--- the instance (vesk.inp)\n" +
                slurp(w.work() / "small.inp"));
  EXPECT_EQ(slurp(count), "3\n");
}

// The time of the shrinking runs out: the smallest failing instance so far
// is reported, saved, and said to be cut short; the shrinking says how it
// goes on standard error, though that is no terminal.
TEST(Stress, CutShortByTime) {
  WorkFolder w;
  const RunResult r =
      run_tool(w, "vesk-stress",
               with_small({"--seconds", "0.1", "--shrink-seconds", "1.5", "--save-input",
                           "small.inp", g_behave.string(), "sleep-wrong"}));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(" (cut short: the time ran out; the smallest failing instance found so "
                       "far)\n--- the instance (vesk.inp)\n" +
                       slurp(w.work() / "small.inp") + "--- the answer (vesk.out)\n1 999\n"),
            std::string::npos)
      << r.out;
  ASSERT_FALSE(r.err.empty());
  for (std::size_t at = 0; at < r.err.size(); at = r.err.find('\n', at) + 1)
    EXPECT_EQ(r.err.compare(at, 24, "vesk-stress: shrinking: "), 0) << r.err;
  EXPECT_EQ(entries(w.root() / "tmp"), std::vector<std::string>{});
}

// Ctrl-C while it shrinks: the failure found is reported and saved, not
// thrown away, and the status says a failure was found.
TEST(Stress, InterruptedWhileShrinking) {
  WorkFolder w;
  const std::string count = (w.root() / "count").string();
  std::vector<std::string> args{(g_bin / "vesk-stress").string()};
  for (const std::string& a : with_small({"--time-limit", "60", "--save-input", "small.inp",
                                          g_behave.string(), "wrong-then-sleep", count}))
    args.push_back(a);
  const auto [tool, pid] = start_until_pid(w, args);
  ASSERT_GT(tool, 0);
  ASSERT_FALSE(pid.empty());
  kill(tool, SIGINT);
  const int status = wait_bounded(tool, 10);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_TRUE(ends_soon(pid));
  const std::string out = slurp(w.root() / "tool.out");
  EXPECT_NE(out.find(" (cut short: interrupted; the smallest failing instance found so far)\n"
                     "--- the instance (vesk.inp)\n" +
                     slurp(w.work() / "small.inp")),
            std::string::npos)
      << out;
  EXPECT_EQ(entries(w.root() / "tmp"), std::vector<std::string>{});
}

// A solution that cannot run again (it deleted itself) ends the shrinking,
// not the report of the failure found.
TEST(Stress, KeepsTheFailureWhenTheSolutionCannotRunAgain) {
  WorkFolder w;
  fs::copy_file(g_behave, w.work() / "sol");
  const RunResult r = run_tool(
      w, "vesk-stress", with_small({"--save-input", "small.inp", "./sol", "wrong-then-delete"}));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(" (cut short: cannot run \"" + (w.work() / "sol").string() +
                       "\": No such file or directory; the smallest failing instance found so "
                       "far)\n--- the instance (vesk.inp)\n" +
                       slurp(w.work() / "small.inp")),
            std::string::npos)
      << r.out;
}

// The saved answer is the whole answer, however long.
TEST(Stress, SavesTheWholeAnswer) {
  WorkFolder w;
  const RunResult r = run_tool(
      w, "vesk-stress",
      with_small({"--runs", "1", "--save-answer", "big.out", g_behave.string(), "big-wrong"}));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(fs::file_size(w.work() / "big.out"), 6u + 2u * ((1u << 20) + 10u));
}

// --keep leaves the temporary folder, with the last failing run's files.
TEST(Stress, KeepsItsFolder) {
  WorkFolder w;
  const RunResult r =
      run_tool(w, "vesk-stress", with_small({"--keep", g_behave.string(), "wrong"}));
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> kept = entries(w.root() / "tmp");
  ASSERT_EQ(kept.size(), 1u);
  const fs::path root = w.root() / "tmp" / kept[0];
  EXPECT_EQ(r.err, "vesk-stress: kept " + root.string() + "\n");
  EXPECT_EQ(slurp(root / "failed/vesk.out"), "1 999\n");
  EXPECT_NE(r.out.find("--- the instance (vesk.inp)\n" + slurp(root / "failed.inp")),
            std::string::npos)
      << r.out;
}

const char kShrunkLong[] =
    "--- the instance (vesk.inp)\n"
    "1 1\n"
    "100\n"
    "100\n";

INSTANTIATE_TEST_SUITE_P(
    Judge, Stress,
    ::testing::Values(
        StressRow{{"--family", "one-group", "--n", "4", "--runs", "2", "BEHAVE", "right"},
                  "size: up to 1 group, lengths up to 3\n"
                  "run 1: vesk-gen one-group --n 4 --max-length 3 --seed 1: Correct: every one of "
                  "the 4 pieces is used once, in 1 group\n"
                  "run 2: vesk-gen one-group --n 4 --max-length 3 --seed 2: Correct: every one of "
                  "the 4 pieces is used once, in 1 group\n"
                  "nothing failed in 2 runs\n",
                  "",
                  0},
        StressRow{{"--family", "one-group", "--n", "3", "--max-length", "150", "--runs", "3",
                   "--stdio", "BEHAVE", "long-exits", "stdio"},
                  "size: up to 1 group\n"
                  "run 1: vesk-gen one-group --n 3 --max-length 150 --seed 1: Correct: every one "
                  "of the 3 pieces is used once, in 1 group\n"
                  "run 2: vesk-gen one-group --n 3 --max-length 150 --seed 2: RuntimeError: exit "
                  "status 3\n"
                  "failed: run 2, after # s: vesk-gen one-group --n 3 --max-length 150 --seed 2 (3 "
                  "pieces, 1 group): RuntimeError: exit status 3\n"
                  "shrunk in # s and 22 tries to 1 piece, 1 group\n" +
                      std::string(kShrunkLong) +
                      "--- the answer (vesk.out)\n"
                      "--- the verdict\n"
                      "RuntimeError: exit status 3\n",
                  "",
                  1},
        // Shrinking keeps the verdict: a smaller instance that fails
        // otherwise (a wrong answer, here) is not taken.
        StressRow{{"--family", "one-group", "--n", "3", "--max-length", "150", "--seed", "2",
                   "--runs", "1", "BEHAVE", "long-exits-else-wrong"},
                  "size: up to 1 group\n"
                  "run 1: vesk-gen one-group --n 3 --max-length 150 --seed 2: RuntimeError: exit "
                  "status 3\n"
                  "failed: run 1, after # s: vesk-gen one-group --n 3 --max-length 150 --seed 2 (3 "
                  "pieces, 1 group): RuntimeError: exit status 3\n"
                  "shrunk in # s and 22 tries to 1 piece, 1 group\n" +
                      std::string(kShrunkLong) +
                      "--- the answer (vesk.out)\n"
                      "--- the verdict\n"
                      "RuntimeError: exit status 3\n",
                  "",
                  1},
        StressRow{{"--family", "unsolvable", "BEHAVE"},
                  "",
                  "vesk-stress: the family unsolvable has no split, so no answer can be right; "
                  "choose another\n",
                  2},
        StressRow{{"--family", "nope", "BEHAVE"},
                  "",
                  "vesk-stress: --family: \"nope\" is not a family; see vesk-stress --help\n",
                  2},
        StressRow{{"--family", "singletons", "--n", "5", "--m", "3", "BEHAVE"},
                  "",
                  "vesk-stress: singletons: --n and --m must be equal\n",
                  2},
        // The options that shape an instance are read as vesk-gen reads them,
        // and a wrong value is worded as vesk-gen words it.
        StressRow{{"--n", "-5", "BEHAVE"},
                  "",
                  "vesk-stress: --n takes a decimal number, not \"-5\"; see vesk-stress --help\n",
                  2},
        StressRow{{"--line-end", "cr", "BEHAVE"},
                  "",
                  "vesk-stress: --line-end is lf or crlf, not \"cr\"; see vesk-stress --help\n",
                  2},
        StressRow{{"--runs", "0", "BEHAVE"},
                  "",
                  "vesk-stress: --runs: \"0\" is not a count from 1; see vesk-stress --help\n",
                  2},
        StressRow{{"--family", "random"}, "", "vesk-stress: no PROGRAM given\n", 2}));

// Source files as PROGRAM: C++ compiled once, the command shown; a
// compile error ends the run with the compiler's words and status 2; a
// Python file runs under python3. The same for vesk-stress.
TEST(Sources, CompiledOnceOrRunByPython) {
  if (g_windows) GTEST_SKIP() << "the Windows build finds no g++ or python3 under the emulator";
  WorkFolder w;
  put_tests(w, {{"t/1.in", "3 1\n1 2 3\n6\n"}, {"t/2.in", kTask}});
  const std::string right_cpp =
      "#include <iostream>\n#include <vector>\nint main() {\n"
      "  unsigned n, m; std::cin >> n >> m; std::vector<unsigned> v(n);\n"
      "  for (auto& x : v) std::cin >> x;\n"
      "  std::cout << n; for (auto x : v) std::cout << ' ' << x; std::cout << '\\n';\n}\n";
  w.put("right.cpp", file(right_cpp));
  w.put("broken.cpp", file("int main( {\n"));
  w.put("right.py", file("import sys\nd = sys.stdin.read().split()\nn = int(d[0])\n"
                         "print(n, *d[2:2 + n])\n"));
  w.put("wrong.py", file("print(0)\n"));
  const struct {
    const char* tool;
    std::vector<std::string> args;
    int status;
    std::string out_has, err_has;
  } rows[] = {
      {"vesk-judge",
       {"--tests", "t", "--stdio", "right.cpp"},
       0,
       "accepted 2 of 2 tests",
       "vesk-judge: "},
      {"vesk-judge", {"--tests", "t", "--stdio", "right.py"}, 0, "accepted 2 of 2 tests", ""},
      {"vesk-judge",
       {"--tests", "t", "--stdio", "broken.cpp"},
       2,
       "",
       "vesk-judge: cannot compile \"" + (w.work() / "broken.cpp").string() +
           "\" (exit status 1):\n"},
      {"vesk-judge",
       {"--tests", "t", "--stdio", "absent.cpp"},
       2,
       "",
       "vesk-judge: cannot read the source file \"absent.cpp\""},
      {"vesk-stress", {"--stdio", "--runs", "3", "right.cpp"}, 0, "", "vesk-stress: "},
      {"vesk-stress", {"--stdio", "--seconds", "10", "wrong.py"}, 1, "failed: ", ""},
      {"vesk-stress", {"--stdio", "broken.cpp"}, 2, "", "vesk-stress: cannot compile \""},
  };
  for (const auto& row : rows) {
    const RunResult r = run_tool(w, row.tool, row.args);
    const std::string call = std::string(row.tool) + " " + row.args.back();
    EXPECT_EQ(r.status, row.status) << call << "\n" << r.out << r.err;
    EXPECT_NE(r.out.find(row.out_has), std::string::npos) << call << "\n" << r.out;
    EXPECT_NE(r.err.find(row.err_has), std::string::npos) << call << "\n" << r.err;
    const bool compiled = row.args.back() == "right.cpp" || row.args.back() == "broken.cpp";
    // The compile command, once, before anything else.
    const std::string command = "g++ -O2 -std=c++17 -o ";
    EXPECT_EQ(r.err.find(command) != std::string::npos, compiled) << call << "\n" << r.err;
    if (compiled) {
      EXPECT_EQ(r.err.find(command), r.err.rfind(command)) << r.err;
    }
  }
  // The compiler's message is shown: it names the line at fault.
  const RunResult broken = run_tool(w, "vesk-judge", {"--tests", "t", "--stdio", "broken.cpp"});
  EXPECT_NE(broken.err.find("broken.cpp:1"), std::string::npos) << broken.err;
}

// Several solutions in one run: a column per solution, each solution's
// summary with the first test it fails, and CSV with a row per test and
// solution; --color always colours the verdicts even off a terminal.
TEST(Several, SideBySide) {
  WorkFolder w;
  put_tests(w, {{"t/1.in", "3 1\n1 2 3\n6\n"}, {"t/2.in", "2 1\n100 5\n105\n"}});
  // Each column is named by its words, as the command split them.
  const std::string right = g_behave.string() + " right";
  const std::string wrong = g_behave.string() + " long-fails";
  const RunResult r = run_tool(
      w, "vesk-judge",
      {"--tests", "t", "--csv", "out.csv", "--solution", "'" + g_behave.string() + "' right",
       "--solution", "\"" + g_behave.string() + "\" long-\\fails"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  // The expected text is normalized too: the program's path may hold a
  // decimal ("ci2.0/build"), which the output's normalizing masks.
  EXPECT_EQ(
      normalized(r.out),
      normalized(
          "test  #1            #2\n"
          "1     Correct #  Correct #\n"
          "2     Correct #  WrongSum #\n"
          "#1 " +
          right +
          ": accepted 2 of 2 tests; largest CPU time # s, peak memory # MiB\n"
          "#2 " +
          wrong +
          ": accepted 1 of 2 tests; WrongSum 1; largest CPU time # s, peak memory # MiB\n"
          "   first failing test: 2: WrongSum, line 1, column 3: group 1 adds up to 100, but its "
          "required sum is 105\n"));
  EXPECT_EQ(
      normalized(slurp(w.work() / "out.csv")),
      normalized(
          "solution,test,verdict,cpu_seconds,peak_mib,detail\r\n" + right +
          ",1,Correct, #, #,\"every one of the 3 pieces is used once, in 1 group\"\r\n" + right +
          ",2,Correct, #, #,\"every one of the 2 pieces is used once, in 1 group\"\r\n" + wrong +
          ",1,Correct, #, #,\"every one of the 3 pieces is used once, in 1 group\"\r\n" + wrong +
          ",2,WrongSum, #, #,\"line 1, column 3: group 1 adds up to 100, but its required "
          "sum is 105\"\r\n"));
  const struct {
    std::vector<std::string> args;
    bool coloured;
  } colours[] = {
      {{"--color", "always"}, true},
      {{"--color", "never"}, false},
      {{"--color", "auto"}, false},  // off a terminal
  };
  for (const auto& c : colours) {
    std::vector<std::string> args = {"--tests", "t"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {g_behave.string(), "long-fails"});
    const RunResult one = run_tool(w, "vesk-judge", args);
    EXPECT_EQ(one.out.find("\x1b[32mCorrect") != std::string::npos, c.coloured) << one.out;
    EXPECT_EQ(one.out.find("\x1b[31mWrongSum") != std::string::npos, c.coloured) << one.out;
  }
  const RunResult bad = run_tool(w, "vesk-judge", {"--color", "red", g_behave.string(), "right"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err,
            "vesk-judge: --color: \"red\" is not auto, always or never; see vesk-judge --help\n");
  const RunResult open_quote =
      run_tool(w, "vesk-judge", {"--tests", "t", "--solution", "'" + g_behave.string()});
  EXPECT_EQ(open_quote.status, 2);
  EXPECT_EQ(open_quote.err.rfind("vesk-judge: --solution: an open quote (')", 0), 0u)
      << open_quote.err;
}

// The picture is of the test's bytes that the answer was judged against,
// even where the program rewrote the copy of the test beside its folder.
TEST(Several, HtmlPictureOfJudgedTest) {
  if (g_windows) GTEST_SKIP() << "the program finds its folder's path on POSIX only";
  WorkFolder w;
  put_tests(w, {{"t/1.in", "3 1\n1 2 3\n6\n"}});
  const RunResult r = run_tool(
      w, "vesk-judge", {"--tests", "t", "--html", "report.html", g_behave.string(), "tamper-copy"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  const std::string page = slurp(w.work() / "report.html");
  EXPECT_NE(page.find("data-verdict=\"LengthNotFound\" role=\"img\""), std::string::npos) << page;
  EXPECT_NE(page.find("In none of the groups the check read: 3 pieces, 6 in all."),
            std::string::npos)
      << page;
  EXPECT_EQ(page.find("Correct!"), std::string::npos) << page;
}

// --html writes one page with no script: a row per test, and for each
// failing test the detail and the picture of its answer.
TEST(Several, HtmlReport) {
  WorkFolder w;
  put_tests(w, {{"t/1.in", "3 1\n1 2 3\n6\n"}, {"t/2.in", "2 1\n100 5\n105\n"}});
  const RunResult r = run_tool(
      w, "vesk-judge", {"--tests", "t", "--html", "report.html", g_behave.string(), "long-fails"});
  EXPECT_EQ(r.status, 1);
  const std::string page = slurp(w.work() / "report.html");
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_NE(page.find("default-src 'none'"), std::string::npos);
  std::size_t rows = 0;
  for (std::size_t at = page.find("<tr class=\"test\">"); at != std::string::npos;
       at = page.find("<tr class=\"test\">", at + 1))
    ++rows;
  EXPECT_EQ(rows, 2u);
  EXPECT_NE(page.find("data-verdict=\"WrongSum\""), std::string::npos);
  EXPECT_NE(page.find("class=\"group fault\""), std::string::npos);
  EXPECT_NE(page.find("100, not 105: 5 short"), std::string::npos);
  EXPECT_NE(page.find("group 1 adds up to 100, but its required sum is 105"), std::string::npos);
  // vesk-stress's page: the shrunk instance, the answer and its picture.
  const RunResult stress =
      run_tool(w, "vesk-stress",
               {"--seconds", "10", "--html", "stress.html", g_behave.string(), "long-fails"});
  EXPECT_EQ(stress.status, 1) << stress.err;
  const std::string shrunk = slurp(w.work() / "stress.html");
  EXPECT_EQ(shrunk.find("<script"), std::string::npos);
  // The page holds what standard output shows.
  const auto between = [&](const char* from, const char* to) {
    const std::size_t a = stress.out.find(from), b = stress.out.find(to);
    return a == std::string::npos || b == std::string::npos
               ? std::string("?")
               : stress.out.substr(a + std::strlen(from), b - a - std::strlen(from));
  };
  const std::string parts[] = {
      "<h2>The instance (vesk.inp)</h2><pre>" +
          between("--- the instance (vesk.inp)\n", "--- the answer") + "</pre>",
      "<h2>The answer (vesk.out)</h2><pre>" +
          between("--- the answer (vesk.out)\n", "--- the verdict") + "</pre>",
      "data-verdict=\"WrongSum\"", "class=\"group fault\"", ", not "};
  for (const std::string& part : parts)
    EXPECT_NE(shrunk.find(part), std::string::npos) << part << "\n" << shrunk;
  // A page written over a test does not empty it before it is judged.
  const RunResult over_test =
      run_tool(w, "vesk-judge", {"--tests", "t", "--html", "t/1.in", g_behave.string(), "right"});
  EXPECT_EQ(over_test.status, 0) << over_test.out << over_test.err;
  EXPECT_EQ(slurp(w.work() / "t/1.in").rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_FALSE(fs::exists(w.work() / "t/1.in.part"));
  // A page that cannot be written is found before any test runs.
  const RunResult cannot =
      run_tool(w, "vesk-judge",
               {"--tests", "t", "--html", "no/such/folder/r.html", g_behave.string(), "right"});
  EXPECT_EQ(cannot.status, 2);
  EXPECT_EQ(cannot.out, "");
  EXPECT_EQ(cannot.err.rfind("vesk-judge: cannot write \"no/such/folder/r.html\": ", 0), 0u)
      << cannot.err;
}

// On a terminal each row shows as its test finishes, coloured unless
// NO_COLOR is set: the row of a quick test is there while a later test
// still runs.
TEST(Several, RowsAsTestsFinish) {
  if (g_windows) GTEST_SKIP() << "no terminal for the emulator's programs";
  for (const bool no_color : {false, true}) {
    WorkFolder w;
    put_tests(w, {{"t/1.in", "3 1\n1 2 3\n6\n"}, {"t/2.in", "2 1\n100 5\n105\n"}});
    const fs::path tmp = w.root() / "tmp";
    fs::create_directories(tmp);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (chdir(w.work().c_str()) != 0) _exit(126);
      setenv("TMPDIR", tmp.c_str(), 1);
      if (no_color)
        setenv("NO_COLOR", "1", 1);
      else
        unsetenv("NO_COLOR");
      const std::string tool = (g_bin / "vesk-judge").string();
      execl(tool.c_str(), tool.c_str(), "--tests", "t", "--time-limit", "60", g_behave.c_str(),
            "long-sleeps", static_cast<char*>(nullptr));
      _exit(127);
    }
    // Test 2 sleeps until it is stopped: the first row must come first.
    std::string got = read_until(master, "Correct", 60000);
    got += read_until(master, "\n", 10000);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "vesk-judge ended before test 2 did";
    kill(pid, SIGINT);
    waitpid(pid, &status, 0);
    close(master);
    EXPECT_NE(got.find("test  verdict"), std::string::npos) << got;
    EXPECT_NE(got.find(no_color ? "1     Correct" : "1     \x1b[32mCorrect"), std::string::npos)
        << got;
    EXPECT_EQ(got.find("accepted"), std::string::npos) << got;
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  int i = 1;
  if (i < argc && std::strcmp(argv[i], "--windows") == 0) {
    g_windows = true;
    ++i;
  }
  if (argc - i < 2 || (argc - i > 2 && std::strcmp(argv[i + 2], "--") != 0)) {
    std::fprintf(stderr, "usage: %s [gtest flags] [--windows] BIN_DIR BEHAVE [-- WRAPPER...]\n",
                 argv[0]);
    return 2;
  }
  g_bin = fs::absolute(argv[i]);
  g_behave = fs::absolute(argv[i + 1]);
  if (argc - i > 2) g_wrapper.assign(argv + i + 3, argv + argc);
  if (g_windows) {
    const char* prefix = std::getenv("WINEPREFIX");
    std::error_code ec;
    if (prefix != nullptr)
      for (const auto& user : fs::directory_iterator(fs::path(prefix) / "drive_c/users", ec))
        if (fs::is_directory(user.path() / "Temp")) g_windows_temp = user.path() / "Temp";
    if (g_windows_temp.empty()) {
      std::fprintf(stderr, "%s: --windows: no Temp folder under $WINEPREFIX/drive_c/users\n",
                   argv[0]);
      return 2;
    }
  }
  // A child that the shell would reap is ours to reap here: nothing to do.
  return RUN_ALL_TESTS();
}
