// SPDX-License-Identifier: MIT
// Black-box tests of vesk-validate: the table of inputs through each
// convention, hostile inputs within time and memory bounds, and the calls
// a judge system or an organiser can get wrong.
//
//   vesk-validate-blackbox [gtest flags] [--limits] [--program NAME] [--without-solvable]
//                          BIN_DIR [-- WRAPPER...]
//
// NAME (default vesk-validate) is looked up in BIN_DIR; WRAPPER starts it.
// --without-solvable: the program is built without --solvable (the single
// file), and must refuse it.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "process.hpp"
#include "validate_cases.hpp"

using namespace vesk::test;

namespace {

fs::path g_bin;
std::string g_program = "vesk-validate";
std::vector<std::string> g_wrapper;
bool g_limits = false;
bool g_without_solvable = false;

std::vector<std::string> command(std::vector<std::string> args) {
  std::vector<std::string> c = g_wrapper;
  c.push_back((g_bin / g_program).string());
  c.insert(c.end(), args.begin(), args.end());
  return c;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class Runner {
 public:
  // Runs with `args` in the work folder, standard input from `stdin_name`
  // there when one is given.
  RunResult start(const std::vector<std::string>& args, const char* stdin_name = nullptr,
                  std::vector<Limit> limits = {}) {
    Launch r;
    r.limits = std::move(limits);
    r.args = command(args);
    r.dir = w_.work();
    r.streams = w_.root();
    if (stdin_name != nullptr) r.stdin_file = w_.work() / stdin_name;
    return run(r);
  }
  WorkFolder w_;
};

class Conventions : public ::testing::TestWithParam<ValidateCase>, public Runner {
 protected:
  void SetUp() override { w_.put("t.in", file(GetParam().input)); }
  bool valid() const { return GetParam().message.empty(); }
};

TEST_P(Conventions, Testlib) {
  const ValidateCase& c = GetParam();
  for (const auto& prefix : std::vector<std::vector<std::string>>{
           {}, {"--testset", "tests", "--group", "1", "--testOverviewLogFileName", "log"}}) {
    const RunResult o = start(joined(prefix, c.args), "t.in");
    EXPECT_EQ(o.status, valid() ? 0 : 3);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, valid() ? "" : "FAIL " + c.message + "\n");
  }
}

TEST_P(Conventions, Icpc) {
  const ValidateCase& c = GetParam();
  const RunResult o = start(joined({"--icpc"}, c.args), "t.in");
  EXPECT_EQ(o.status, valid() ? 42 : 43);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, valid() ? "" : c.message + "\n");
}

TEST_P(Conventions, Batch) {
  const ValidateCase& c = GetParam();
  const RunResult o = start(joined(c.args, {"t.in"}));
  EXPECT_EQ(o.status, valid() ? 0 : 1);
  EXPECT_EQ(o.out, "t.in: " + (valid() ? "ok" : c.message) + "\n");
  EXPECT_EQ(o.err, "");
}

INSTANTIATE_TEST_SUITE_P(Inputs, Conventions, ::testing::ValuesIn(validate_cases()),
                         [](const auto& info) { return info.param.name; });

// Inputs nobody would write on purpose: each gets its one-line message,
// in bounded time and memory, whatever it claims.
struct HostileCase {
  const char* name;
  Entry input;
  std::vector<std::string> args;
  std::string line;  // the batch line after "t.in: "
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

std::vector<HostileCase> hostile_cases() {
  const Entry garbage = file_made_by([] {
    std::mt19937 rng(7);
    std::string s(16u << 20, '\0');
    for (char& ch : s) ch = static_cast<char>(rng() & 0xFF);
    s[0] = '\xA5';
    s[1] = '\x3C';
    return s;
  });
  return {
      {"binary_garbage", garbage, {}, "line 1, column 1: N is due, but \"\\xA5<\" stands there"},
      {"digits_64_mib",
       file_made_by([] { return std::string(64u << 20, '7'); }),
       {},
       "line 1, column 1: N is a number of 67108864 digits, more than --max-n 99; vesk-check reads "
       "it as 1908874353, modulo 2^32, so a wrong answer could pass"},
      {"nul_bytes",
       file(std::string(1u << 20, '\0')),
       {},
       "line 1, column 1: N is due, but \"\\x00\" (a NUL byte) stands there"},
      {"directory", kDirectory, {}, "cannot read the input: Is a directory"},
      {"n_2_32_minus_1",
       file("4294967295 1\n5 3 2\n10\n"),
       {},
       "line 1, column 1: N is 4294967295, more than --max-n 99"},
      {"n_2_32_minus_1_allowed",
       file("4294967295 1\n5 3 2\n10\n"),
       {"--max-n", "4294967295"},
       "line 2, column 6: the line ends, but length 4 is due"},
  };
}

class Hostile : public ::testing::TestWithParam<HostileCase>, public Runner {};

TEST_P(Hostile, OneLineInBoundedTimeAndMemory) {
  const HostileCase& c = GetParam();
  w_.put("t.in", c.input);
  const RunResult o = start(joined(c.args, {"t.in"}));
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "t.in: " + c.line + "\n");
  EXPECT_EQ(o.err, "");
  std::printf("    %s: %.3f s CPU, %.1f MiB peak\n", c.name, o.cpu_seconds, o.peak_mib);
  if (g_limits) {
    EXPECT_LT(o.cpu_seconds, 0.5) << "CPU time";
    EXPECT_LT(o.peak_mib, 16.0) << "peak resident memory";
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, Hostile, ::testing::ValuesIn(hostile_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

class Calls : public ::testing::Test, public Runner {};

// A FIFO that nobody writes reads as empty at once: the validator must not
// wait for a writer.
TEST_F(Calls, FifoWithoutWriter) {
  w_.put("t.in", kFifo);
  const RunResult o = start({"t.in"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "t.in: line 1, column 1: N is due, but the file ends\n");
  EXPECT_EQ(o.err, "");
}

// --solvable asks the exact solver too: a valid instance without a split is
// rejected with the solver's proof, in every convention.
TEST_F(Calls, SolvableDemandsASplit) {
  w_.put("split.in", file("3 2\n5 3 2\n8 2\n"));
  w_.put("none.in", file("3 2\n2 2 2\n3 3\n"));
  const std::string why =
      "no split of the lengths into the sums exists: the groups need at least 4 pieces to "
      "reach their sums, but there are 3";
  // A long line too, read many numbers at a time without --solvable: the
  // solver gets every length.
  w_.put("long.in", file(long_input().bytes));
  const RunResult batch = start({"--solvable", "split.in", "none.in", "long.in"});
  EXPECT_EQ(batch.status, 1);
  EXPECT_EQ(batch.out, "split.in: ok\nnone.in: " + why + "\nlong.in: ok\n");
  const RunResult testlib = start({"--solvable"}, "none.in");
  EXPECT_EQ(testlib.status, 3);
  EXPECT_EQ(testlib.err, "FAIL " + why + "\n");
  EXPECT_EQ(start({"--icpc", "--solvable", "--solve-seconds", "5"}, "split.in").status, 42);
  EXPECT_EQ(start({"--icpc", "--solvable"}, "none.in").status, 43);
  // Without --solvable the same file is valid: its layout and totals are right.
  EXPECT_EQ(start({"none.in"}).out, "none.in: ok\n");
}

// A build without --solvable refuses it in every convention, in the words
// of any other mistake on the command line, and never passes an input
// that --solvable would reject.
TEST_F(Calls, LeftOutSolvableIsRefused) {
  if (!g_without_solvable) GTEST_SKIP() << "the program has --solvable";
  w_.put("none.in", file("3 2\n2 2 2\n3 3\n"));
  const std::string why =
      "this build leaves out --solvable, which the full vesk-validate has; see vesk-validate "
      "--help";
  struct Row {
    std::vector<std::string> args;
    const char* stdin_name;
    int status;
    std::string err;
  };
  const Row rows[] = {
      {{"--solvable"}, "none.in", 3, "FAIL " + why + "\n"},
      {{"--icpc", "--solvable"}, "none.in", 1, "vesk-validate: " + why + "\n"},
      {{"--solvable", "none.in"}, nullptr, 2, "vesk-validate: " + why + "\n"},
  };
  for (const Row& r : rows) {
    const RunResult o = start(r.args, r.stdin_name);
    EXPECT_EQ(o.status, r.status) << r.args.size();
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, r.err);
  }
}

// The solver's tables for 10^6 pieces do not fit in 12 MiB of address
// space, the validator's own arrays do: running out of memory leaves the
// instance undecided, rejected in one line as when the time runs out.
TEST_F(Calls, SolvableOutOfMemoryIsOneLine) {
  if (!g_limits) GTEST_SKIP() << "memory limits hold only for the program as shipped";
  std::string ones;
  for (int i = 0; i < 1000000; ++i) ones += i == 0 ? "1" : " 1";
  w_.put("t.in", file("1000000 1\n" + ones + "\n1000000\n"));
  const std::vector<Limit> small{{RLIMIT_AS, rlim_t{12} << 20}};
  const std::vector<std::string> bounds{"--max-n", "1000000", "--max-m", "1"};
  EXPECT_EQ(start(bounds, "t.in", small).status, 0);
  const RunResult testlib = start(joined({"--solvable"}, bounds), "t.in", small);
  EXPECT_EQ(testlib.status, 3);
  EXPECT_EQ(testlib.err,
            "FAIL no split of the lengths into the sums was found before memory ran out\n");
  EXPECT_EQ(start(joined({"--icpc", "--solvable"}, bounds), "t.in", small).status, 43);
}

TEST_F(Calls, BatchReportsEveryFileInOrder) {
  w_.put("good.in", file("3 2\n5 3 2\n8 2\n"));
  w_.put("bad.in", file("3 2\n5 3 2\n8 2"));
  w_.put("tab\tname.in", file("1 1\n1\n1\n"));
  w_.put("folder", kDirectory);
  const RunResult o = start({"good.in", "missing.in", "bad.in", "tab\tname.in", "folder"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out,
            "good.in: ok\n"
            "missing.in: cannot open the file: No such file or directory\n"
            "bad.in: line 3, column 4: the last line has no line end\n"
            "tab\\x09name.in: ok\n"
            "folder: cannot read the input: Is a directory\n");
  EXPECT_EQ(o.err, "");
  const RunResult all_good = start({"good.in", "tab\tname.in"});
  EXPECT_EQ(all_good.status, 0);
}

TEST_F(Calls, UnreadableStandardInput) {
  w_.put("folder", kDirectory);
  const RunResult testlib = start({}, "folder");
  EXPECT_EQ(testlib.status, 3);
  EXPECT_EQ(testlib.err, "FAIL cannot read the input: Is a directory\n");
  const RunResult icpc = start({"--icpc"}, "folder");
  EXPECT_EQ(icpc.status, 43);
  EXPECT_EQ(icpc.err, "cannot read the input: Is a directory\n");
}

TEST_F(Calls, WrongArgumentsInEachConvention) {
  w_.put("t.in", file("1 1\n1\n1\n"));
  const RunResult testlib = start({"--testset"}, "t.in");
  EXPECT_EQ(testlib.status, 3);
  EXPECT_EQ(testlib.err, "FAIL --testset needs a value; see vesk-validate --help\n");
  const RunResult icpc = start({"--icpc", "--max-n", "x"}, "t.in");
  EXPECT_EQ(icpc.status, 1);
  EXPECT_EQ(icpc.err,
            "vesk-validate: --max-n needs a number from 1 to 4294967295; see vesk-validate "
            "--help\n");
  const RunResult batch = start({"--line-end", "cr", "t.in"});
  EXPECT_EQ(batch.status, 2);
  EXPECT_EQ(batch.out, "");
  EXPECT_EQ(batch.err, "vesk-validate: --line-end needs lf or crlf; see vesk-validate --help\n");
}

// testlib's overview of a test, line for line as testlib's writer puts it:
// the bounds it reaches, the shapes it has, each value's bounds, the
// values; one row a shape. An invalid input leaves the file as it was.
struct OverviewRow {
  const char* name;
  std::string input;
  std::vector<std::string> flags;
  std::string log;  // the file's bytes; the bounds first, then the features
};

void PrintTo(const OverviewRow& r, std::ostream* os) { *os << r.name; }

class TestlibOverview : public ::testing::TestWithParam<OverviewRow>, public Runner {};

TEST_P(TestlibOverview, File) {
  const OverviewRow& row = GetParam();
  w_.put("t.in", file(row.input));
  w_.put("overview", file("from an earlier run\n"));
  std::vector<std::string> args{"--testset", "tests", "--testOverviewLogFileName", "overview"};
  args.insert(args.end(), row.flags.begin(), row.flags.end());
  const RunResult o = start(args, "t.in");
  EXPECT_EQ(o.status, row.log.empty() ? 3 : 0) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(slurp(w_.work() / "overview"), row.log.empty() ? "from an earlier run\n" : row.log);
}

// The limits a row's flags set, and the least total (N or M, the larger).
struct Limits {
  const char* max_length = "4294967295";
  const char* max_m = "9";
  const char* max_n = "99";
  const char* least_total = "1";
};

std::string overview(const char* length, const char* m, const char* n, const char* sum,
                     const char* total, bool crlf, bool one_piece, bool repeated,
                     const Limits& l = {}) {
  return std::string("\"length\":") + length + "\n\"m\":" + m + "\n\"n\":" + n +
         "\n\"sum\":" + sum + "\n\"total\":" + total +
         "\nfeature \"CR LF\":" + (crlf ? " hit" : "") +
         "\nfeature \"a group of one piece\":" + (one_piece ? " hit" : "") +
         "\nfeature \"repeated lengths\":" + (repeated ? " hit" : "") +
         "\nconstant-bounds \"length\": 1 " + l.max_length + "\nconstant-bounds \"m\": 1 " +
         l.max_m + "\nconstant-bounds \"n\": 1 " + l.max_n +
         "\nconstant-bounds \"sum\": 1 4294967295\nconstant-bounds \"total\": " + l.least_total +
         " 4294967295\nvariable \"length\"\nvariable \"m\"\nvariable \"n\"\nvariable "
         "\"sum\"\nvariable \"total\"\n";
}

const char* const kBoth = " min-value-hit max-value-hit";
const char* const kMin = " min-value-hit";
const char* const kMax = " max-value-hit";

INSTANTIATE_TEST_SUITE_P(
    Shapes, TestlibOverview,
    ::testing::Values(
        // N = M = 1: every bound of the counts at once, and the one group
        // is one piece.
        OverviewRow{"smallest",
                    "1 1\n1\n1\n",
                    {},
                    overview(kMin, kMin, kMin, kMin, kMin, false, true, false)},
        OverviewRow{
            "no_shape",
            "4 2\n1 2 3 4\n5 5\n",
            {},
            overview(kMin, "", "", "", "", false, false, false, {"4294967295", "9", "99", "4"})},
        // A sum below twice the shortest length holds one piece in every split.
        OverviewRow{
            "one_piece_by_sum",
            "3 2\n4 3 3\n6 4\n",
            {},
            overview("", "", "", "", "", false, true, true, {"4294967295", "9", "99", "3"})},
        OverviewRow{
            "crlf",
            "4 2\r\n1 2 3 4\r\n5 5\r\n",
            {},
            overview(kMin, "", "", "", "", true, false, false, {"4294967295", "9", "99", "4"})},
        OverviewRow{
            "limits_from_flags",
            "2 2\n4 1\n1 4\n",
            {"--max-n", "2", "--max-m", "2", "--max-length", "4"},
            overview(kBoth, kMax, kMax, kMin, "", false, true, false, {"4", "2", "2", "2"})},
        OverviewRow{"total_at_its_limit",
                    "2 1\n4294967294 1\n4294967295\n",
                    {},
                    overview(kMin, kMin, "", kMax, kMax, false, false, false,
                             {"4294967295", "9", "99", "2"})},
        // The total is at least N and at least M: here M, as every sum is 1.
        OverviewRow{
            "total_at_its_least",
            "1 2\n2\n1 1\n",
            {},
            overview("", "", kMin, kMin, kMin, false, true, false, {"4294967295", "9", "99", "2"})},
        // N = 9 is no bound of N (99), only M's: each value against its own.
        OverviewRow{
            "n_at_the_bound_of_m",
            "9 2\n1 1 1 1 1 1 1 1 1\n4 5\n",
            {},
            overview(kMin, "", "", "", kMin, false, false, true, {"4294967295", "9", "99", "9"})},
        OverviewRow{"limits_apart",
                    "3 2\n1 2 3\n3 3\n",
                    {"--max-n", "3", "--max-m", "5", "--max-length", "7"},
                    overview(kMin, "", kMax, "", "", false, false, false, {"7", "5", "3", "3"})},
        OverviewRow{"invalid", "1 1\n0\n0\n", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// As testlib's writer, the names "stdout" and "stderr" are those streams,
// and the overview is of the one input on standard input: with FILE
// operands it is refused, never left unwritten without a word.
TEST_F(Calls, OverviewStreamsAndBatch) {
  w_.put("t.in", file("1 1\n1\n1\n"));
  const std::string log = overview(kMin, kMin, kMin, kMin, kMin, false, true, false);
  const RunResult out = start({"--testOverviewLogFileName", "stdout"}, "t.in");
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out, log);
  const RunResult err = start({"--testOverviewLogFileName", "stderr"}, "t.in");
  EXPECT_EQ(err.status, 0);
  EXPECT_EQ(err.err, log);
  EXPECT_FALSE(fs::exists(w_.work() / "stdout"));
  EXPECT_FALSE(fs::exists(w_.work() / "stderr"));
  const RunResult batch = start({"--testOverviewLogFileName", "log", "t.in"});
  EXPECT_EQ(batch.status, 2);
  EXPECT_EQ(batch.out, "");
  EXPECT_EQ(batch.err,
            "vesk-validate: --testOverviewLogFileName writes the overview of the one input on "
            "standard input, as testlib does, not of FILE operands; see vesk-validate --help\n");
  EXPECT_FALSE(fs::exists(w_.work() / "log"));
}

TEST_F(Calls, HelpAndVersion) {
  const RunResult help = start({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: vesk-validate ", 0), 0u) << help.out;
  const RunResult version = start({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "vesk-validate " VESK_VERSION "\n");
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-' && std::strcmp(argv[i], "--") != 0;
       ++i) {
    if (std::strcmp(argv[i], "--limits") == 0) {
      g_limits = true;
    } else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) {
      g_program = argv[++i];
    } else if (std::strcmp(argv[i], "--without-solvable") == 0) {
      g_without_solvable = true;
    }
  }
  if (i < argc) g_bin = fs::absolute(argv[i++]);
  if (i < argc && std::strcmp(argv[i], "--") == 0) g_wrapper.assign(argv + i + 1, argv + argc);
  if (g_bin.empty()) {
    std::fprintf(stderr,
                 "usage: %s [gtest flags] [--limits] [--program NAME] [--without-solvable] BIN_DIR "
                 "[-- WRAPPER...]\n",
                 argv[0]);
    return 2;
  }
  return RUN_ALL_TESTS();
}
