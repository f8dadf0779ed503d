// Black-box tests of vesk-solve: statuses, the exact bytes of the answer and
// of every message, run in a fresh temporary folder.
//
//   vesk-solve-blackbox [gtest flags] [--limits] -- COMMAND...
//
// COMMAND starts vesk-solve (its own build, or the single-source one).
#include <gtest/gtest.h>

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
    "usage: vesk-solve [--time-limit SECONDS] [--memory-limit MIB] [-o FILE] [FILE]\n";

// 99 lengths of 28 bits in 9 groups: each group's subset sum is sparse, and
// a search takes far longer than the time limit given.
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
      // Unknown: the time ran out.
      {"unknown_time_limit",
       {"--time-limit", "0.2", "in.txt"},
       file_made_by(hard_instance),
       "",
       2,
       "",
       "vesk-solve: unknown: the time limit ran out\n"},
      // The input cannot be used.
      {"empty", {}, kAbsent, "", 3, "", stdin_name + "N is due, but the input ends\n"},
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
      {"too_few_numbers", file, vesk::test::file("3 2\n5 3 2\n8\n"), "", 3, "",
       in + "sum 2 of 2 is due, but the input ends\n"},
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

TEST(SolveOptions, MemoryLimitHolds) {
  if (!g_limits) GTEST_SKIP() << "peak memory is measured only for the program as shipped";
  const struct {
    const char* name;
    std::function<std::string()> make;
    int status;
  } cases[] = {
      {"1000 pieces in 20 groups",
       [] {
         return vesk::families::text_of(vesk::families::random_instance({1000, 20, 10000}, 1));
       },
       0},
      {"a hard instance until the time limit", hard_instance, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkFolder w;
    w.put("in.txt", file_made_by(c.make));
    Launch r;
    r.args = g_command;
    r.args.insert(r.args.end(), {"--memory-limit", "8", "--time-limit", "1", "in.txt"});
    r.dir = w.work();
    r.streams = w.root();
    const RunResult o = run(r);
    EXPECT_EQ(o.status, c.status);
    EXPECT_LE(o.peak_mib, 8.0);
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
