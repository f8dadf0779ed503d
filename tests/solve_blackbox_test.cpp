// SPDX-License-Identifier: MIT
// Black-box tests of vesk-solve: statuses, the exact bytes of the answer and
// of every message, run in a fresh temporary folder.
//
//   vesk-solve-blackbox [gtest flags] [--limits] -- COMMAND...
//
// COMMAND starts vesk-solve (its own build, or the single-source one).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "process.hpp"
#include "solve_families.hpp"

using namespace vesk::test;

namespace {

std::vector<std::string> g_command;
bool g_limits = false;  // also hold vesk-solve to its memory bound

const char* const kUsage =
    "usage: vesk-solve [--time-limit SECONDS] [--memory-limit MIB]\n"
    "                  [--work-limit UNITS] [-o FILE] [FILE]\n";

// 99 lengths of 28 bits in 9 groups: each group's subset sum is sparse, so
// that the planted split is about the only one.
std::string hard_instance() {
  vesk::families::Rng rng(3);
  return vesk::families::text_of(vesk::families::split_at_random(
      rng, vesk::families::random_lengths(rng, 99, 1u << 27, (1u << 28) - 1), 9));
}

struct SolveCase {
  const char* name;
  std::vector<std::string> args;
  Entry in;                 // the file in.txt
  std::string stdin_bytes;  // standard input
  int status;
  std::string out, err;
};

void PrintTo(const SolveCase& c, std::ostream* os) { *os << c.name; }

const char* const kTask = "3 2\n5 3 2\n8 2\n";

std::vector<SolveCase> cases() {
  const std::vector<std::string> file{"in.txt"};
  const std::string in = "vesk-solve: in.txt: ";
  const std::string stdin_name = "vesk-solve: standard input: ";
  return {
      // A split: from standard input, from a file, in any white-space layout.
      {"found_stdin", {}, kAbsent, kTask, 0, "2 5 3\n1 2\n", ""},
      {"found_stdin_dash", {"-"}, kAbsent, kTask, 0, "2 5 3\n1 2\n", ""},
      {"found_file_crlf_tabs_no_line_end", file, vesk::test::file("3\r\n2 5\t3  2\r\n\r\n\v\f8 2"),
       "", 0, "2 5 3\n1 2\n", ""},
      {"found_largest_numbers", file, vesk::test::file("1 1\n4294967295\n4294967295\n"), "", 0,
       "1 4294967295\n", ""},
      {"found_leading_zeros", file, vesk::test::file("01 1\n007\n7\n"), "", 0, "1 7\n", ""},
      // No split, with the proof.
      {"no_split_totals", file, vesk::test::file("2 2\n1 2\n1 1\n"), "", 1, "",
       "vesk-solve: no split: the lengths add up to 3, but the sums add up to 2\n"},
      {"no_split_gcd", file, vesk::test::file("3 2\n2 4 6\n5 7\n"), "", 1, "",
       "vesk-solve: no split: every length is a multiple of 2, but the sum 5 is not\n"},
      {"no_split_residue", file, vesk::test::file("4 3\n3 6 9 1\n10 5 4\n"), "", 1, "",
       "vesk-solve: no split: 3 sums are not multiples of 3, but only 1 length is not, and each "
       "such sum needs one\n"},
      {"no_split_by_search", file, vesk::test::file("4 3\n1 8 3 2\n2 10 2\n"), "", 1, "",
       "vesk-solve: no split: the search tried every way to fill the groups\n"},
      // Unknown: the work limit ran out, at the same place on every machine.
      {"unknown_work_limit",
       {"--work-limit", "100000", "in.txt"},
       file_made_by(hard_instance),
       "",
       2,
       "",
       "vesk-solve: unknown: the work limit ran out\n"},
      // The input cannot be used.
      {"empty",
       {},
       kAbsent,
       "",
       3,
       "",
       stdin_name + "line 1, column 1: N is due, but the input ends\n"},
      {"sign", file, vesk::test::file("-3 2\n"), "", 3, "",
       in + "line 1, column 1: N is due, but \"-3\" stands there\n"},
      {"plus_sign", file, vesk::test::file("3 +2\n"), "", 3, "",
       in + "line 1, column 3: M is due, but \"+2\" stands there\n"},
      {"garbage_in_number", file, vesk::test::file("3 2\n5 3x 2\n8 2\n"), "", 3, "",
       in + "line 2, column 3: length 2 of 3 is due, but \"3x\" stands there\n"},
      {"too_large", file, vesk::test::file("1 1\n4294967296\n4294967296\n"), "", 3, "",
       in + "line 2, column 1: length 1 of 1 is \"4294967296\", more than 4294967295\n"},
      {"n_zero", file, vesk::test::file("0 1\n\n5\n"), "", 3, "",
       in + "line 1, column 1: N is 0, but there must be at least one piece\n"},
      {"m_zero", file, vesk::test::file("1 0\n5\n"), "", 3, "",
       in + "line 1, column 3: M is 0, but there must be at least one group\n"},
      {"too_few_numbers", file, vesk::test::file("3 2\n5 3 2\n8"), "", 3, "",
       in + "line 3, column 2: sum 2 of 2 is due, but the input ends\n"},
      {"trailing_word", file, vesk::test::file("3 2\n5 3 2\n8 2\nx\n"), "", 3, "",
       in + "line 4, column 1: \"x\" follows the last sum\n"},
      {"trailing_ctrl_z", file, vesk::test::file("3 2\n5 3 2\n8 2\n\x1a"), "", 3, "",
       in + "line 4, column 1: \"\\x1A\" follows the last sum\n"},
      {"missing_file", file, kAbsent, "", 3, "", in + "No such file or directory\n"},
      {"directory", file, kDirectory, "", 3, "", in + "Is a directory\n"},
      // Arguments.
      {"version", {"--version"}, kAbsent, "", 0, "vesk-solve 1.0\n", ""},
      {"unknown_option",
       {"--fast"},
       kAbsent,
       "",
       3,
       "",
       std::string("vesk-solve: unknown option \"--fast\"; see vesk-solve --help\n") + kUsage},
      {"bad_time_limit",
       {"--time-limit", "0"},
       kAbsent,
       "",
       3,
       "",
       std::string("vesk-solve: --time-limit: \"0\" is not a number of seconds above 0; see "
                   "vesk-solve --help\n") +
           kUsage},
      {"bad_work_limit",
       {"--work-limit", "0"},
       kAbsent,
       "",
       3,
       "",
       std::string("vesk-solve: --work-limit: \"0\" is not a whole number of units above 0; see "
                   "vesk-solve --help\n") +
           kUsage},
      {"bad_memory_limit",
       {"--memory-limit", "1.5"},
       kAbsent,
       "",
       3,
       "",
       std::string("vesk-solve: --memory-limit: \"1.5\" is not a whole number of MiB above 0; see "
                   "vesk-solve --help\n") +
           kUsage},
      {"missing_value",
       {"-o"},
       kAbsent,
       "",
       3,
       "",
       std::string("vesk-solve: -o needs a value; see vesk-solve --help\n") + kUsage},
      {"two_inputs",
       {"a", "b"},
       kAbsent,
       "",
       3,
       "",
       std::string("vesk-solve: one input file at most; see vesk-solve --help\n") + kUsage},
  };
}

class Solve : public ::testing::TestWithParam<SolveCase> {};

TEST_P(Solve, StatusAndStreams) {
  const SolveCase& c = GetParam();
  WorkFolder w;
  w.put("in.txt", c.in);
  Launch r;
  r.args = g_command;
  r.args.insert(r.args.end(), c.args.begin(), c.args.end());
  r.dir = w.work();
  r.streams = w.root();
  r.stdin_bytes = c.stdin_bytes;
  const RunResult o = run(r);
  EXPECT_EQ(o.status, c.status);
  EXPECT_EQ(o.out, c.out);
  EXPECT_EQ(o.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Table, Solve, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SolveOptions, AnswerToFile) {
  WorkFolder w;
  w.put("in.txt", file(kTask));
  Launch r;
  r.args = g_command;
  r.args.insert(r.args.end(), {"-o", "answer.txt", "in.txt"});
  r.dir = w.work();
  r.streams = w.root();
  const RunResult o = run(r);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(slurp(w.work() / "answer.txt"), "2 5 3\n1 2\n");
}

// Pieces in groups at random, from the test families.
std::string random_text(std::uint32_t n, std::uint32_t m, std::uint32_t max_length) {
  return vesk::families::text_of(vesk::families::random_instance({n, m, max_length}, 1));
}

// The limits hold, measured from outside: the processor time (user and
// system) within the time limit plus 20% and 50 ms, which a busy machine
// hardly stretches (the limit counts wall time from the start, reading
// included, and the work past it is the same however busy the machine is),
// and the wall time within a loose bound; peak memory within the memory
// limit plus 4 MiB (the instances here are far smaller than 1 MiB); and
// every failure one line with its status. A time limit ends in a split or
// "unknown", whichever the machine reaches; a work limit ends at the same
// place on every machine.
TEST(SolveOptions, LimitsHold) {
  const double kAny = 1e9;
  const std::string time_ran_out = "vesk-solve: unknown: the time limit ran out\n";
  const std::string work_ran_out = "vesk-solve: unknown: the work limit ran out\n";
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::function<std::string()> make;
    std::vector<Limit> limits;
    const char* stdout_file;  // or nullptr
    int status;
    std::string err;
    double seconds;  // the time limit asked, or kAny
    double mib;      // the memory limit asked, or kAny
  } cases[] = {
      {"memory 8 MiB, 1000 pieces in 20 groups",
       {"--memory-limit", "8", "--work-limit", "1000000000"},
       [] { return random_text(1000, 20, 10000); },
       {},
       nullptr,
       0,
       "",
       kAny,
       8},
      {"memory 8 MiB, 2000 pieces",
       {"--memory-limit", "8", "--work-limit", "100000000"},
       [] { return random_text(2000, 1000, 2000000); },
       {},
       nullptr,
       2,
       work_ran_out,
       kAny,
       8},
      {"memory 64 MiB, 3000 pieces",
       {"--memory-limit", "64", "--work-limit", "100000000"},
       [] { return random_text(3000, 1000, 1000000); },
       {},
       nullptr,
       2,
       work_ran_out,
       kAny,
       64},
      {"memory 8 MiB, a hard instance",
       {"--memory-limit", "8", "--work-limit", "100000000"},
       hard_instance,
       {},
       nullptr,
       2,
       work_ran_out,
       kAny,
       8},
      {"time 0.05 s, 2000 pieces",
       {"--time-limit", "0.05"},
       [] { return random_text(2000, 1000, 2000000); },
       {},
       nullptr,
       2,
       time_ran_out,
       0.05,
       kAny},
      {"time 0.1 s, 10^6 pieces, reading included",
       {"--time-limit", "0.1"},
       [] { return random_text(1000000, 1000, 4000); },
       {},
       nullptr,
       2,
       time_ran_out,
       0.1,
       kAny},
      {"time 0.1 s, 10^6 pieces in 10^4 groups",
       {"--time-limit", "0.1"},
       [] { return random_text(1000000, 10000, 4000); },
       {},
       nullptr,
       2,
       time_ran_out,
       0.1,
       kAny},
      {"time 0.2 s, 5 10^5 pieces in 10^5 groups",
       {"--time-limit", "0.2"},
       [] { return random_text(500000, 100000, 4000); },
       {},
       nullptr,
       2,
       time_ran_out,
       0.2,
       kAny},
      {"time 0.05 s, 10^6 pieces in 10^5 groups, reading included",
       {"--time-limit", "0.05"},
       [] { return random_text(1000000, 100000, 4294); },
       {},
       nullptr,
       2,
       time_ran_out,
       0.05,
       kAny},
      {"time 1e10 s",
       {"--time-limit", "1e10"},
       [] { return std::string(kTask); },
       {},
       nullptr,
       0,
       "",
       kAny,
       kAny},
      {"time 1e300 s",
       {"--time-limit", "1e300"},
       [] { return std::string(kTask); },
       {},
       nullptr,
       0,
       "",
       kAny,
       kAny},
      {"address space 32 MiB, 10^6 pieces",
       {"--time-limit", "5"},
       [] { return random_text(1000000, 1000, 4000); },
       {{RLIMIT_AS, rlim_t{32} << 20}},
       nullptr,
       3,
       "vesk-solve: out of memory\n",
       kAny,
       kAny},
      {"standard output to /dev/full",
       {},
       [] { return std::string(kTask); },
       {},
       "/dev/full",
       3,
       "vesk-solve: standard output: No space left on device\n",
       kAny,
       kAny},
      // Standard error is a file here too, so the message cannot be written.
      {"standard output past the file size limit",
       {},
       [] { return std::string(kTask); },
       {{RLIMIT_FSIZE, 0}},
       "out.txt",
       3,
       "",
       kAny,
       kAny},
      {"-o FILE past the file size limit",
       {"-o", "answer.txt"},
       [] { return std::string(kTask); },
       {{RLIMIT_FSIZE, 0}},
       nullptr,
       3,
       "",
       kAny,
       kAny},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool measured = c.seconds < kAny || c.mib < kAny || !c.limits.empty();
    if (measured && !g_limits) continue;  // only the program as shipped is measured
    WorkFolder w;
    w.put("in.txt", file_made_by(c.make));
    Launch r;
    r.args = g_command;
    r.args.insert(r.args.end(), c.args.begin(), c.args.end());
    r.args.push_back("in.txt");
    r.dir = w.work();
    r.streams = w.root();
    r.limits = c.limits;
    if (c.stdout_file != nullptr) r.stdout_file = w.work() / c.stdout_file;
    const auto start = std::chrono::steady_clock::now();
    const RunResult o = run(r);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (c.seconds < kAny && o.status == 0) {  // the machine was fast enough
      EXPECT_EQ(o.err, "");
    } else {
      EXPECT_EQ(o.status, c.status);
      EXPECT_EQ(o.err, c.err);
    }
    if (c.seconds < kAny) {
      EXPECT_LE(o.cpu_seconds, c.seconds * 1.2 + 0.05);
      EXPECT_LE(wall, c.seconds * 3 + 1);
    }
    if (c.mib < kAny) {
      EXPECT_LE(o.peak_mib, c.mib + 4);
    }
  }
}

// A small instance costs little more than the start of the program: its
// tables are made to its size, not to the memory limit or to the most a
// sort or a search may need. Measured in pages touched (minor page
// faults, which load does not change) beyond those of --version, the
// start of the same program: 4 to 19 for the rows of short lengths and 282
// for lengths up to 2000, whose search builds its tables of reachable sums;
// a sort's counts for 2^16 digits alone were 128 more, and the search's
// tables, moved as they grew, 360 more.
TEST(SolveOptions, SmallInstancesTouchFewPages) {
  if (!g_limits) GTEST_SKIP() << "only the program as shipped is measured";
  const auto faults = [](const std::vector<std::string>& args, const std::string& input) {
    WorkFolder w;
    w.put("in.txt", file(input));
    Launch r;
    r.args = g_command;
    r.args.insert(r.args.end(), args.begin(), args.end());
    r.dir = w.work();
    r.streams = w.root();
    const RunResult o = run(r);
    EXPECT_EQ(o.status, 0) << o.err;
    return o.minor_faults;
  };
  const long start = faults({"--version"}, "");
  std::string repeated = "99 9\r\n";
  for (int i = 0; i < 99; ++i) repeated += i < 90 ? "7 " : "9 ";
  repeated += "\r\n79 79 79 79 79 79 79 79 79\r\n";
  const struct {
    const char* name;
    std::string input;
    long pages;  // at most, beyond --version's
  } cases[] = {
      {"two pieces, CR LF", "2 1\r\n1 2\r\n3\r\n", 96},
      {"99 pieces of two lengths, CR LF", repeated, 96},
      {"99 pieces up to 100 in 9 groups", random_text(99, 9, 100), 96},
      {"27 pieces up to 500 in 9 groups", random_text(27, 9, 500), 96},
      {"99 pieces up to 2000 in 9 groups", random_text(99, 9, 2000), 448},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LE(faults({"in.txt"}, c.input) - start, c.pages);
  }
}

TEST(SolveOptions, Help) {
  WorkFolder w;
  Launch r;
  r.args = g_command;
  r.args.push_back("--help");
  r.dir = w.work();
  r.streams = w.root();
  const RunResult o = run(r);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out.rfind(std::string("U") + (kUsage + 1), 0), 0u);
  EXPECT_NE(o.out.find("--time-limit SECONDS"), std::string::npos);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--limits") == 0) g_limits = true;
    if (std::strcmp(argv[i], "--") == 0) {
      g_command.assign(argv + i + 1, argv + argc);
      break;
    }
  }
  if (g_command.empty()) {
    std::fprintf(stderr, "usage: %s [gtest flags] -- COMMAND...\n", argv[0]);
    return 2;
  }
  return RUN_ALL_TESTS();
}
