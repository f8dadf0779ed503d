// SPDX-License-Identifier: MIT
// Black-box tests of vesk-gen: every family at several seeds and both line
// ends makes an instance in the canonical layout within the family's
// limits, which vesk-validate accepts, with the family's property, and a
// planted answer that vesk-check accepts; the same arguments give the same bytes, from the program,
// from its single source file, and from the Windows build.
//
//   vesk-gen-blackbox [gtest flags] [--windows WIN_DIR] BIN_DIR [-- WRAPPER...]
//
// BIN_DIR holds vesk-gen, vesk-gen-single, vesk-validate and vesk-check. With --windows, WRAPPER
// (an emulator) starts WIN_DIR/vesk-gen.exe, whose bytes are compared with those of BIN_DIR's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "process.hpp"

using namespace vesk::test;

namespace {

// Both are made absolute in main, because every program is started from a fresh work folder, where
// a relative path would lead nowhere. An empty g_windows means that no Windows build was given,
// and the GenWindows test is then skipped.
fs::path g_bin, g_windows;
// The words put before vesk-gen.exe on its command line. Without any, the executable is started
// directly.
std::vector<std::string> g_wrapper;

constexpr std::uint64_t kMaxTotal = 4294967295u;

using Args = std::vector<std::string>;

// The work folder lives only as long as generate(), so the file's bytes are held here. The flag
// tells a missing answer file from an empty one.
struct Generated {
  RunResult run;
  std::string answer;  // the --answer file's bytes, when one was asked for
  bool answer_written = false;
};

// Runs `program` with `args` in a fresh folder; with `answer`, also asks for
// the planted answer and returns its bytes.
Generated generate(const std::vector<std::string>& program, Args args, bool answer) {
  WorkFolder w;
  // The name is relative, so the file lands in the folder the program runs in, where it is looked
  // for below. A test that passes its own --answer must leave `answer` false, or the option would
  // be given twice, which the generator refuses.
  if (answer) args.insert(args.end(), {"--answer", "planted.out"});
  Launch l;
  l.args = program;
  // `program` may be several words, such as an emulator and an executable or a shell with its
  // script; the arguments follow the last of them.
  l.args.insert(l.args.end(), args.begin(), args.end());
  l.dir = w.work();
  l.streams = w.root();
  l.stdin_file = "/dev/null";
  // Initializers in braces are evaluated from left to right, so the program has ended before the
  // answer file is looked for. With parentheses or separate arguments that order would not be
  // certain.
  Generated g{run(l), "", fs::exists(w.work() / "planted.out")};
  if (g.answer_written) g.answer = slurp(w.work() / "planted.out");
  return g;
}

// Returned as a list of one word, so that it can stand wherever a longer command, such as a
// wrapped one, can.
std::vector<std::string> linux_program(const char* name = "vesk-gen") {
  return {(g_bin / name).string()};
}

// A task input read back under the canonical layout's rules.
struct Parsed {
  std::vector<std::uint64_t> lengths, sums;
};

// Checks the canonical layout strictly: "N M", the lengths and the sums on
// three lines, single spaces, decimal numbers without sign or leading
// zero, `le` after each line and nothing after the last; every length from
// 1 to `max_length`, every sum at least 1, and equal totals of at most
// 2^32 - 1. Returns what is wrong, or "".
std::string check_layout(const std::string& bytes, const std::string& le, std::uint64_t max_length,
                         Parsed& p) {
  std::size_t at = 0;
  std::vector<std::vector<std::uint64_t>> lines;
  for (int line = 1; line <= 3; ++line) {
    // Demanding one line end also rejects the other: under "\n" the '\r' of a CRLF file stays
    // inside the line and fails as a byte other than a space, and under "\r\n" a bare '\n' is not
    // found as an end.
    const std::size_t end = bytes.find(le, at);
    if (end == std::string::npos) return "line " + std::to_string(line) + " has no line end";
    std::vector<std::uint64_t> numbers;
    std::size_t i = at;
    for (;;) {
      const std::size_t start = i;
      while (i < end && bytes[i] >= '0' && bytes[i] <= '9') ++i;
      const std::string digits = bytes.substr(start, i - start);
      // An empty run of digits means an empty line, or a space that is leading, trailing or
      // doubled. Ten digits are enough for 4294967295 and keep stoull from overflowing. Refusing a
      // first '0' also refuses the number 0 itself, and that is what holds every sum to at least
      // 1, since the sums get no range check further down.
      if (digits.empty() || digits.size() > 10 || (digits[0] == '0'))
        return "line " + std::to_string(line) + ": bad number \"" + digits + "\"";
      numbers.push_back(std::stoull(digits));
      if (i == end) break;
      if (bytes[i] != ' ') return "line " + std::to_string(line) + ": a byte other than a space";
      ++i;
    }
    lines.push_back(numbers);
    at = end + le.size();
  }
  // `at` is now just past the third line end, so even one blank line more is caught.
  if (at != bytes.size()) return "bytes after the third line";
  if (lines[0].size() != 2) return "line 1 holds other than N and M";
  if (lines[1].size() != lines[0][0]) return "not N lengths";
  if (lines[2].size() != lines[0][1]) return "not M sums";
  p.lengths = lines[1];
  p.sums = lines[2];
  // The totals are 64 bits wide, so a total above 2^32 - 1 is seen as such and does not wrap round
  // to a small one.
  std::uint64_t lengths = 0, sums = 0;
  for (const std::uint64_t l : p.lengths) {
    if (l < 1 || l > max_length) return "length " + std::to_string(l) + " out of range";
    lengths += l;
  }
  for (const std::uint64_t s : p.sums) sums += s;
  if (lengths != sums) return "the totals differ";
  // The totals are equal by now, so testing one of them covers both.
  if (lengths > kMaxTotal) return "the total is beyond 2^32 - 1";
  return "";
}

// Largest-first greedy, written independently of the generator's: each
// group in turn takes the largest unused pieces that fit.
bool greedy_splits(std::vector<std::uint64_t> lengths, const std::vector<std::uint64_t>& sums) {
  // Sorting through reverse iterators puts the largest first. The vector is the function's own
  // copy, so the caller's lengths keep their order.
  std::sort(lengths.rbegin(), lengths.rend());
  std::vector<bool> used(lengths.size());
  for (const std::uint64_t sum : sums) {
    std::uint64_t left = sum;
    // One pass is enough: `left` only shrinks, so a piece that was too long once stays too long
    // for this group. For lengths 3 2 2 and sums 4 3, the first group takes 3, has 1 left and
    // finds nothing to fit, so the greedy fails although 2+2 and 3 is a split.
    for (std::size_t i = 0; i < lengths.size() && left > 0; ++i)
      if (!used[i] && lengths[i] <= left) {
        used[i] = true;
        left -= lengths[i];
      }
    // Pieces already taken are never given back, so false means that this greedy failed, not that
    // there is no split.
    if (left > 0) return false;
  }
  return true;
}

// A residue proof that no split exists: for some d >= 2, at most one
// length is not a multiple of d, and at least two sums are not. Each
// group's sum is, mod d, 0 or the residue of that one length.
bool residue_proof(const Parsed& p) {
  // For lengths 2 2 2 and sums 3 3, d = 2 leaves no length and two sums off, which is a proof.
  // Beyond the largest length no length is a multiple of d, so all of them would be off and there
  // is no use in going on. False means only that this argument does not apply; a split may still
  // be lacking.
  std::uint64_t largest = 0;
  for (const std::uint64_t l : p.lengths) largest = std::max(largest, l);
  for (std::uint64_t d = 2; d <= largest; ++d) {
    const auto off = [d](const std::vector<std::uint64_t>& v) {
      return std::count_if(v.begin(), v.end(), [d](std::uint64_t x) { return x % d != 0; });
    };
    if (off(p.lengths) <= 1 && off(p.sums) >= 2) return true;
  }
  return false;
}

// One command line with what its output must satisfy. `args` leaves out --seed and --line-end,
// which the test adds itself.
struct Family {
  // Becomes part of a test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  Args args;
  // n and m are exact counts, and also the limits handed to vesk-validate; max_length is an upper
  // bound that no length need reach.
  std::uint64_t n, m, max_length;                      // what the instance must have
  std::function<std::string(const Parsed&)> property;  // "" when it holds
  // False for instances built to have no split: the generator refuses --answer for them, so no
  // answer is asked for or checked.
  bool solvable = true;
};

// For rows where the layout, the counts and the limits are all there is to check.
std::string none(const Parsed&) { return ""; }

// The helper lambdas return checks that capture their numbers by value, as the checks are called
// long after this function has returned.
std::vector<Family> families() {
  const auto lengths_between = [](std::uint64_t lo, std::uint64_t hi) {
    return [lo, hi](const Parsed& p) -> std::string {
      for (const std::uint64_t l : p.lengths)
        if (l < lo || l > hi) return "length " + std::to_string(l) + " outside its bits";
      return "";
    };
  };
  // The count must match exactly. With 20 distinct lengths and a limit of 20, every length from 1
  // to 20 has to occur.
  const auto distinct = [](std::size_t d) {
    return [d](const Parsed& p) -> std::string {
      const std::set<std::uint64_t> values(p.lengths.begin(), p.lengths.end());
      return values.size() == d ? "" : std::to_string(values.size()) + " distinct lengths";
    };
  };
  // The total must be exactly 2^32 - 1. A `top` of 0 leaves the largest length unchecked, for the
  // row that gives no --max-length.
  const auto at_limit = [](std::uint64_t top) {
    return [top](const Parsed& p) -> std::string {
      std::uint64_t total = 0, largest = 0;
      for (const std::uint64_t l : p.lengths) {
        total += l;
        largest = std::max(largest, l);
      }
      if (total != kMaxTotal) return "total " + std::to_string(total);
      if (top != 0 && largest != top) return "largest length " + std::to_string(largest);
      return "";
    };
  };
  // Where the arguments give no size, the numbers are the family's defaults, so changing a default
  // means changing its row. The bounds for "hard" follow from N/M bits: 60/3 is 20 bits, from 2^19
  // to 2^20 - 1, and 99/9 is 11 bits, from 1024 to 2047.
  return {
      {"random", {"random"}, 50, 5, 1000, none},
      {"random_large",
       {"random", "--n", "2000", "--m", "40", "--max-length", "2000000"},
       2000,
       40,
       2000000,
       none},
      {"random_lengths_of_one",
       {"random", "--n", "9", "--m", "3", "--max-length", "1"},
       9,
       3,
       1,
       none},
      {"equal",
       {"equal"},
       50,
       5,
       1000,
       [](const Parsed& p) {
         return std::all_of(p.sums.begin(), p.sums.end(),
                            [&](std::uint64_t s) { return s == p.sums[0]; })
                    ? ""
                    : "sums differ";
       }},
      {"equal_uneven_groups",
       {"equal", "--n", "23", "--m", "4", "--max-length", "50"},
       23,
       4,
       50,
       none},
      {"duplicates", {"duplicates"}, 60, 6, 1000, distinct(3)},
      {"duplicates_one_length",
       {"duplicates", "--distinct", "1", "--n", "99", "--m", "9"},
       99,
       9,
       1000,
       distinct(1)},
      {"duplicates_all_lengths",
       {"duplicates", "--distinct", "20", "--n", "90", "--max-length", "20"},
       90,
       6,
       20,
       distinct(20)},
      {"singletons", {"singletons"}, 9, 9, 1000, none},
      {"singletons_from_m", {"singletons", "--m", "4"}, 4, 4, 1000, none},
      {"one_group", {"one-group"}, 50, 1, 1000, none},
      {"max", {"max"}, 99, 9, kMaxTotal, at_limit(0)},
      {"max_given_length",
       {"max", "--max-length", "50000000"},
       99,
       9,
       50000000,
       at_limit(50000000)},
      {"max_single_piece", {"max", "--n", "1", "--m", "1"}, 1, 1, kMaxTotal, at_limit(kMaxTotal)},
      {"greedy_killer",
       {"greedy-killer"},
       30,
       4,
       100,
       [](const Parsed& p) { return greedy_splits(p.lengths, p.sums) ? "greedy splits it" : ""; }},
      {"greedy_killer_tight",
       {"greedy-killer", "--n", "3", "--m", "2", "--max-length", "3"},
       3,
       2,
       3,
       [](const Parsed& p) { return greedy_splits(p.lengths, p.sums) ? "greedy splits it" : ""; }},
      {"hard", {"hard"}, 60, 3, (1u << 20) - 1, lengths_between(1u << 19, (1u << 20) - 1)},
      {"hard_many_groups",
       {"hard", "--n", "99", "--m", "9"},
       99,
       9,
       2047,
       lengths_between(1024, 2047)},
      {"unsolvable",
       {"unsolvable"},
       50,
       5,
       1000,
       [](const Parsed& p) { return residue_proof(p) ? "" : "no residue proof"; },
       false},
      {"unsolvable_small_lengths",
       {"unsolvable", "--n", "5", "--m", "2", "--max-length", "3"},
       5,
       2,
       3,
       [](const Parsed& p) { return residue_proof(p) ? "" : "no residue proof"; },
       false},
  };
}

// No seed at all, an ordinary one, and the largest 64-bit number; one more than that is among the
// refused arguments below.
const std::vector<Args> kSeeds = {{}, {"--seed", "7"}, {"--seed", "18446744073709551615"}};

// `seed` is an index into kSeeds, not the seed's value, so "seed2" in a test's name stands for the
// third entry.
struct Row {
  Family family;
  std::size_t seed;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Row's namespace. Without
// it a failing row would be printed as raw bytes.
void PrintTo(const Row& r, std::ostream* os) { *os << r.family.name << "/seed" << r.seed; }

// GoogleTest calls this from InitGoogleTest, before main has read the folders, so the rows must
// not depend on g_bin or g_windows.
std::vector<Row> rows() {
  std::vector<Row> v;
  for (const Family& f : families())
    for (std::size_t s = 0; s < kSeeds.size(); ++s) v.push_back({f, s});
  return v;
}

// Drops a '\r' only when a '\n' follows directly. A stray one is kept, so that the comparisons
// made with the result still show it.
std::string lf_of(const std::string& crlf) {
  std::string s;
  for (std::size_t i = 0; i < crlf.size(); ++i)
    if (!(crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n')) s += crlf[i];
  return s;
}

// "Correct!" from the real checker, in a fresh folder.
std::string verdict_of(const std::string& task, const std::string& answer) {
  // The checker gets no arguments: the task and the answer reach it only through these two files.
  // What it prints is returned whole, line end included.
  WorkFolder w;
  w.put("vesk.inp", file(task));
  w.put("vesk.out", file(answer));
  Launch l;
  l.args = linux_program("vesk-check");
  l.dir = w.work();
  l.streams = w.root();
  l.stdin_file = "/dev/null";
  return run(l).out;
}

// What vesk-validate says of an instance, with the family's limits and the
// line end demanded: "ok" lines and status 0 for a valid one.
RunResult validated(const std::string& task, const Family& f, const char* line_end) {
  WorkFolder w;
  w.put("t.in", file(task));
  Launch l;
  l.args = linux_program("vesk-validate");
  // The limits are the family's exact N and M, so one piece or group too many is refused here. Too
  // few would pass, which is why the test compares the counts itself.
  l.args.insert(l.args.end(),
                {"--max-n", std::to_string(f.n), "--max-m", std::to_string(f.m), "--max-length",
                 std::to_string(f.max_length), "--line-end", line_end, "t.in"});
  l.dir = w.work();
  l.streams = w.root();
  l.stdin_file = "/dev/null";
  return run(l);
}

class Families : public ::testing::TestWithParam<Row> {};

TEST_P(Families, LayoutLimitsPropertyAndPlantedAnswer) {
  const Row& row = GetParam();
  const Family& f = row.family;
  Args args = f.args;
  args.insert(args.end(), kSeeds[row.seed].begin(), kSeeds[row.seed].end());
  std::map<std::string, std::string> instance_of;
  for (const char* le : {"lf", "crlf"}) {
    SCOPED_TRACE(le);
    Args a = args;
    a.insert(a.end(), {"--line-end", le});
    // Generated with the answer where there is one. The run without it comes later and must give
    // the same instance.
    const Generated g = generate(linux_program(), a, f.solvable);
    // A fatal check, as everything below reads the output. It leaves the whole test, so the other
    // line end is not tried either.
    ASSERT_EQ(g.run.status, 0) << g.run.err;
    EXPECT_EQ(g.run.err, "");
    const std::string end = std::strcmp(le, "lf") == 0 ? "\n" : "\r\n";
    Parsed p;
    // Fatal too: `p` is filled only once all three lines have been read and counted, and a
    // property may read p.sums[0]. A layout that passes has at least one length and one sum.
    ASSERT_EQ(check_layout(g.run.out, end, f.max_length, p), "");
    EXPECT_EQ(p.lengths.size(), f.n);
    EXPECT_EQ(p.sums.size(), f.m);
    EXPECT_EQ(f.property(p), "");
    const RunResult v = validated(g.run.out, f, le);
    EXPECT_EQ(v.out, "t.in: ok\n");
    EXPECT_EQ(v.status, 0);
    if (f.solvable) {
      // The checker ends its verdict with CRLF whatever line end the task and the answer use.
      EXPECT_EQ(verdict_of(g.run.out, g.answer), "Correct!\r\n");
      // One group per line, each line ended by the same line end.
      const auto count = [&](char c) {
        return static_cast<std::uint64_t>(std::count(g.answer.begin(), g.answer.end(), c));
      };
      EXPECT_EQ(count('\n'), f.m);
      // With M of each character, and no '\r' left once those before a '\n' are dropped, every
      // '\r' must belong to a line end of its own. For M = 5 in CRLF that is five pairs and
      // nothing stray.
      EXPECT_EQ(count('\r'), end == "\n" ? 0 : f.m);
      EXPECT_EQ(lf_of(g.answer).find('\r'), std::string::npos);
    }
    // The same arguments give the same bytes, again and from the single
    // source file; without --answer too.
    const Generated again = generate(linux_program(), a, f.solvable);
    EXPECT_EQ(again.run.out, g.run.out);
    EXPECT_EQ(again.answer, g.answer);
    const Generated single = generate(linux_program("vesk-gen-single"), a, f.solvable);
    EXPECT_EQ(single.run.out, g.run.out);
    EXPECT_EQ(single.answer, g.answer);
    // Asking for the answer must not disturb the instance, for instance by drawing further random
    // numbers before it is complete.
    EXPECT_EQ(generate(linux_program(), a, false).run.out, g.run.out);
    instance_of[le] = g.run.out;
  }
  // The line end changes nothing else.
  EXPECT_EQ(lf_of(instance_of["crlf"]), instance_of["lf"]);
}

// Test names may not hold a '/', so this joins with an underscore where PrintTo uses a slash.
INSTANTIATE_TEST_SUITE_P(Gen, Families, ::testing::ValuesIn(rows()), [](const auto& info) {
  return std::string(info.param.family.name) + "_seed" + std::to_string(info.param.seed);
});

// The options as given count, not just the sizes they lead to: naming a default or swapping two
// options must change the instance. The line end and --answer are exceptions, as the Families test
// shows, since they leave the numbers alone.
TEST(GenSeeds, DistinctCommandLinesGiveDistinctTests) {
  const std::vector<std::pair<Args, Args>> pairs = {
      {{"random"}, {"random", "--seed", "1"}},
      {{"random", "--seed", "1"}, {"random", "--seed", "2"}},
      {{"random"}, {"random", "--n", "50"}},  // the default, given
      {{"random", "--n", "50", "--m", "5"}, {"random", "--m", "5", "--n", "50"}},
      {{"equal", "--seed", "0"}, {"equal", "--seed", "1"}},
      {{"greedy-killer"}, {"greedy-killer", "--seed", "3"}},
      {{"unsolvable"}, {"unsolvable", "--seed", "3"}},
  };
  for (const auto& [a, b] : pairs) {
    const std::string x = generate(linux_program(), a, false).run.out;
    // An empty output would differ from any instance and so pass the next check without showing
    // anything.
    EXPECT_FALSE(x.empty());
    EXPECT_NE(x, generate(linux_program(), b, false).run.out) << a.size() << " " << b.size();
  }
}

// Pinned bytes: a change to the PRNG or to the order of draws would change
// every test set made before it.
TEST(GenSeeds, PinnedBytes) {
  const Generated g =
      generate(linux_program(),
               {"random", "--seed", "1", "--n", "6", "--m", "2", "--max-length", "100"}, true);
  // The sums follow from the answer: 1+63 is 64 and 72+58+23+84 is 237, together 301, the total of
  // the six lengths. Each answer line gives the number of pieces and then their lengths, in the
  // order of the sums.
  EXPECT_EQ(g.run.out, "6 2\n1 72 63 23 84 58\n64 237\n");
  EXPECT_EQ(g.answer, "2 1 63\n4 72 58 23 84\n");
}

// `message` leaves out the "vesk-gen: " in front and the line end, which the comparison adds.
struct ErrorCase {
  Args args;
  std::string message;
};

TEST(GenArguments, WrongArgumentsAreRefusedWithOneLine) {
  // Many messages carry worked-out numbers or defaults. 4294967295 / 1000000, rounded down, gives
  // 4294; 99 lengths of 43383508 reach only 4294967292, so 43383509 is the least that will do;
  // 99/3 is 33 bits, too many for the total. A --n too large even for 64 bits gets the same range
  // message as 0, while --seed has one of its own.
  const ErrorCase cases[] = {
      {{}, "no family given; see vesk-gen --help"},
      {{"bogus"}, "unknown family \"bogus\"; see vesk-gen --help"},
      {{"--n", "5"}, "no family given; see vesk-gen --help"},
      {{"random", "--help"}, "--help stands alone on the command line; see vesk-gen --help"},
      {{"random", "extra"}, "unexpected argument \"extra\""},
      {{"random", "--size", "5"}, "unknown option \"--size\"; see vesk-gen --help"},
      {{"random", "--n"}, "--n needs a value; see vesk-gen --help"},
      {{"random", "--n", "5", "--n=6"}, "--n is given twice; see vesk-gen --help"},
      {{"random", "--n", "-5"}, "--n takes a decimal number, not \"-5\""},
      {{"random", "--n", ""}, "--n takes a decimal number, not \"\""},
      {{"random", "--seed", "18446744073709551616"},
       "--seed takes a decimal number up to 18446744073709551615, not \"18446744073709551616\""},
      {{"random", "--line-end", "cr"}, "--line-end is lf or crlf, not \"cr\""},
      {{"random", "--n", "0"}, "random: --n must be from 1 to 100000000"},
      {{"random", "--n", "99999999999999999999999"}, "random: --n must be from 1 to 100000000"},
      {{"random", "--max-length", "4294967296"},
       "random: --max-length must be from 1 to 4294967295"},
      {{"random", "--m", "6", "--n", "5"},
       "random: --m 6 is more than --n 5: every group needs a piece"},
      {{"random", "--n", "1000000", "--max-length", "1000000000"},
       "random: 1000000 lengths of up to 1000000000 can add up to more than 4294967295; use "
       "--max-length 4294 or less"},
      {{"random", "--distinct", "3"}, "random: --distinct applies to duplicates only"},
      {{"equal", "--n", "7", "--m", "2", "--max-length", "1"},
       "equal: 7 pieces of at most 1 cannot make 2 equal sums"},
      {{"duplicates", "--distinct", "61"}, "duplicates: --distinct 61 is more than --n 60"},
      {{"duplicates", "--distinct", "11", "--max-length", "10"},
       "duplicates: --distinct 11 is more than the 10 lengths up to --max-length"},
      {{"singletons", "--n", "3", "--m", "4"}, "singletons: --n and --m must be equal"},
      {{"one-group", "--m", "2"}, "one-group: M is 1; leave out --m"},
      {{"max", "--max-length", "1000"},
       "max: 99 lengths of at most 1000 cannot add up to 4294967295; use --max-length 43383509 "
       "or more"},
      {{"greedy-killer", "--m", "1"},
       "greedy-killer: needs --m 2 or more: the trap lies in another group"},
      {{"greedy-killer", "--n", "2", "--m", "2"},
       "greedy-killer: needs --n of at least --m + 1: group 1 needs two pieces"},
      {{"greedy-killer", "--max-length", "2"}, "greedy-killer: needs --max-length 3 or more"},
      {{"hard", "--max-length", "5"},
       "hard: the lengths have about N/M bits; leave out --max-length"},
      {{"hard", "--n", "99", "--m", "3"},
       "hard: 99 lengths of 33 bits (N/M) can add up to more than 4294967295; lower --n or raise "
       "--m"},
      {{"unsolvable", "--m", "1"},
       "unsolvable: needs --m 2 or more: a single group always has a split"},
      {{"unsolvable", "--max-length", "1"}, "unsolvable: needs --max-length 2 or more"},
      {{"unsolvable", "--answer", "planted.out"},
       "unsolvable: the instance has no split, so there is no answer; leave out --answer"},
  };
  for (const ErrorCase& c : cases) {
    // `answer` is false because the last case brings its own --answer. It uses the name generate()
    // looks for, so a file written despite the refusal would be noticed.
    const Generated g = generate(linux_program(), c.args, false);
    // Status 2 stands for wrong arguments; a failed write gives 1, as GenWrites checks.
    EXPECT_EQ(g.run.status, 2) << c.message;
    EXPECT_EQ(g.run.out, "");
    EXPECT_EQ(g.run.err, "vesk-gen: " + c.message + "\n");
    EXPECT_FALSE(g.answer_written) << c.message;
  }
}

// "--n=6" is "--n 6": the same option, so the same seed and the same bytes.
TEST(GenArguments, AValueAfterAnEqualsSignIsTheSameCommand) {
  const Generated spaced =
      generate(linux_program(), {"random", "--n", "6", "--m", "2", "--max-length", "100"}, false);
  const Generated joined =
      generate(linux_program(), {"random", "--n=6", "--m=2", "--max-length=100"}, false);
  EXPECT_EQ(spaced.run.status, 0);
  EXPECT_EQ(joined.run.status, 0);
  // Other ways of rewording a command do change the bytes, so equal output shows that both
  // spellings are reduced to one form before they affect the draws.
  EXPECT_EQ(joined.run.out, spaced.run.out);
  EXPECT_EQ(joined.run.err, "");
}

TEST(GenArguments, HelpAndVersion) {
  const Generated help = generate(linux_program(), {"--help"}, false);
  EXPECT_EQ(help.run.status, 0);
  // rfind with position 0 can match only at the very start, so this tests for a prefix.
  EXPECT_EQ(help.run.out.rfind("Usage: vesk-gen FAMILY [options]\n", 0), 0u);
  // The line start, the two spaces and the space after the name make it match a list entry, so
  // that "max" is not satisfied by "--max-length".
  for (const char* family : {"random", "equal", "duplicates", "singletons", "one-group", "max",
                             "greedy-killer", "hard", "unsolvable"})
    EXPECT_NE(help.run.out.find(std::string("\n  ") + family + " "), std::string::npos) << family;
  const Generated version = generate(linux_program(), {"--version"}, false);
  EXPECT_EQ(version.run.status, 0);
  // The macro must be a string literal, as it is joined to its neighbours at compile time.
  EXPECT_EQ(version.run.out, "vesk-gen " VESK_PROJECT_VERSION "\n");
}

TEST(GenWrites, FailuresAreReported) {
  // The folder no/such does not exist in the fresh work folder. Standard output must stay empty,
  // so the answer file has to be dealt with before any of the instance is printed.
  const Generated answer = generate(linux_program(), {"random", "--answer", "no/such/x"}, false);
  EXPECT_EQ(answer.run.status, 1);
  EXPECT_EQ(answer.run.out, "");  // nothing half done
  EXPECT_EQ(answer.run.err,
            "vesk-gen: cannot write the answer \"no/such/x\": No such file or directory\n");
  // Every write to /dev/full fails for lack of space. The shell makes the redirection, the path
  // after the script becomes its $0, and exec puts vesk-gen in the shell's place, so the status is
  // the generator's own.
  const Generated full = generate(
      {"/bin/sh", "-c", "exec \"$0\" random >/dev/full", (g_bin / "vesk-gen").string()}, {}, false);
  EXPECT_EQ(full.run.status, 1);
  EXPECT_EQ(full.run.err, "vesk-gen: cannot write the instance: No space left on device\n");
}

// The Windows build under an emulator writes the same bytes.
TEST(GenWindows, SameBytesAsTheLinuxBuild) {
  if (g_windows.empty()) GTEST_SKIP() << "no --windows build given";
  std::vector<std::string> windows = g_wrapper;
  windows.push_back((g_windows / "vesk-gen.exe").string());
  for (const Args& args : std::vector<Args>{{"random"},
                                            {"duplicates", "--seed", "5"},
                                            {"max", "--m", "7"},
                                            {"greedy-killer"},
                                            {"hard"},
                                            {"unsolvable", "--seed", "9"}}) {
    // The first argument is the family, and --answer would be refused for this one.
    const bool solvable = args[0] != "unsolvable";
    for (const char* le : {"lf", "crlf"}) {
      Args a = args;
      a.insert(a.end(), {"--line-end", le});
      const Generated linux_made = generate(linux_program(), a, solvable);
      const Generated windows_made = generate(windows, a, solvable);
      // The Windows run's standard error is not compared, so messages from the wrapper do not
      // matter.
      EXPECT_EQ(windows_made.run.status, 0) << args[0];
      // Otherwise two runs that both printed nothing would count as equal.
      EXPECT_FALSE(linux_made.run.out.empty());
      EXPECT_EQ(windows_made.run.out, linux_made.run.out) << args[0] << " " << le;
      EXPECT_EQ(windows_made.answer, linux_made.answer) << args[0] << " " << le;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has removed the flags it knows from argv, so what is left starts at 1 and is
  // read in a fixed order: --windows, BIN_DIR, then the wrapper.
  int i = 1;
  if (i + 1 < argc && std::strcmp(argv[i], "--windows") == 0) {
    g_windows = fs::absolute(argv[i + 1]);
    i += 2;
  }
  if (i < argc) g_bin = fs::absolute(argv[i++]);
  // Everything after "--" is taken as it stands, so the wrapper may have options of its own.
  if (i < argc && std::strcmp(argv[i], "--") == 0) g_wrapper.assign(argv + i + 1, argv + argc);
  // Without BIN_DIR there is nothing to run, so this ends with the usage and a status that is not
  // 0 before any test starts.
  if (g_bin.empty()) {
    std::fprintf(stderr, "usage: %s [gtest flags] [--windows WIN_DIR] BIN_DIR [-- WRAPPER...]\n",
                 argv[0]);
    return 2;
  }
  return RUN_ALL_TESTS();
}
