// SPDX-License-Identifier: MIT
#include "validate/validate.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "check/check.hpp"
#include "check/task_input.hpp"
#include "support.hpp"
#include "validate/options.hpp"
#include "validate_cases.hpp"

namespace vesk {
namespace {

using test::ValidateCase;
using validate::Result;

// A parse error is reported without stopping the test, because EXPECT_EQ is not fatal; the bounds
// are returned even then, and the checks that follow run with them.
validate::Bounds bounds_of(const std::vector<std::string>& args) {
  const validate::Invocation inv = validate::parse_arguments(args);
  EXPECT_EQ(inv.error, "");
  return inv.bounds;
}

class ValidateTable : public ::testing::TestWithParam<ValidateCase> {};

// The input is validated once for each buffer size, so a number or line that straddles two reads
// must give the same message as one that arrives whole. Each pass builds a new source, since the
// previous one has been read. An empty expected message stands for a valid input.
TEST_P(ValidateTable, SameMessageAtEveryBufferSize) {
  const ValidateCase& c = GetParam();
  const validate::Bounds bounds = bounds_of(c.args);
  for (std::size_t size : test::kBufferSizes) {
    StringSource src(c.input);
    const Result r = validate::validate_input(src, bounds, size);
    EXPECT_EQ(r.status, c.message.empty() ? Result::Valid : Result::Invalid) << "buffer " << size;
    EXPECT_EQ(r.message(), c.message) << "buffer " << size;
  }
}

// The name of each case becomes part of the test name, so GoogleTest needs it to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Inputs, ValidateTable, ::testing::ValuesIn(test::validate_cases()),
                         [](const auto& info) { return info.param.name; });

// A source whose reads fail after some bytes.
class FailingSource final : public ByteSource {
 public:
  // The first call hands over at most four bytes, cut to `cap` so that a small buffer is not
  // overrun; every later call fails with -1.
  std::ptrdiff_t read(unsigned char* dst, std::size_t cap) override {
    if (served_) return -1;
    served_ = true;
    const std::size_t n = std::min<std::size_t>(cap, 4);
    std::copy_n("3 2\n", n, dst);
    return static_cast<std::ptrdiff_t>(n);
  }

 private:
  bool served_ = false;
};

// The source breaks off after a complete first line, so a validator that took the failure for the
// end of input would report a truncated file. The result has to be ReadFailed with no message,
// neither Valid nor Invalid.
TEST(Validate, AReadFailureIsNoVerdict) {
  FailingSource src;
  const Result r = validate::validate_input(src, {});
  EXPECT_EQ(r.status, Result::ReadFailed);
  EXPECT_EQ(r.message(), "");
}

// Options: the bounds they set, and what is wrong with them.
struct OptionCase {
  std::vector<std::string> args;
  // Empty when the arguments must parse without an error.
  std::string error;
  // Compared on failing rows too: a command line with an error still has to report its convention.
  validate::Convention convention = validate::Convention::Testlib;
};

TEST(ValidateOptions, Table) {
  using validate::Convention;
  // The numeric rows sit on both sides of a limit: 1073741822 is accepted and 1073741823 refused,
  // 4294967295 is accepted and 4294967296 refused. "07" is in range but refused for its leading
  // zero. The "--" row shows that "--b.in" after it gives no unknown option error.
  const std::vector<OptionCase> cases = {
      {{"--testset", "tests", "--group", "1", "--testOverviewLogFileName", "log",
        "--testMarkupFileName", "m", "--testCase", "1073741822", "--testCaseFileName", "c"},
       ""},
      {{"--icpc", "--max-n", "4294967295"}, "", Convention::Icpc},
      {{"a.in", "--", "--b.in"}, "", Convention::Batch},
      {{"--testset", ""}, "--testset needs a value"},
      {{"--group"}, "--group needs a value"},
      {{"--testCase", "0"}, "--testCase needs a number from 1 to 1073741822"},
      {{"--testCase", "1073741823"}, "--testCase needs a number from 1 to 1073741822"},
      {{"--max-n", "0"}, "--max-n needs a number from 1 to 4294967295"},
      {{"--max-m", "4294967296"}, "--max-m needs a number from 1 to 4294967295"},
      {{"--max-length", "07"}, "--max-length needs a number from 1 to 4294967295"},
      {{"--max-length"}, "--max-length needs a value"},
      {{"--max-n=0"}, "--max-n needs a number from 1 to 4294967295"},
      {{"--icpc=1"}, "--icpc takes no value"},
      {{"--help", "a.in"}, "--help stands alone on the command line", Convention::Batch},
      {{"a.in", "--version"}, "--version stands alone on the command line", Convention::Batch},
      {{"--line-end", "cr"}, "--line-end needs lf or crlf"},
      {{"--max_n", "5"}, "unknown option \"--max_n\"", Convention::Batch},
      {{"--icpc", "a.in"},
       "--icpc reads the input on standard input, and takes no file names",
       Convention::Icpc},
  };
  // Failures are labelled with the first argument, so every row needs at least one.
  for (const OptionCase& c : cases) {
    const validate::Invocation inv = validate::parse_arguments(c.args);
    EXPECT_EQ(inv.error, c.error) << c.args[0];
    EXPECT_EQ(inv.convention, c.convention) << c.args[0];
  }
  // Mixes the two ways to give a value, "--max-n 7" and "--max-m=8". The lone "-" must end up
  // among the files, in order, and not be taken for an option.
  const validate::Invocation inv = validate::parse_arguments(
      {"--max-n", "7", "--max-m=8", "--max-length", "9", "--line-end=crlf", "x", "-"});
  EXPECT_EQ(inv.bounds.max_n, 7u);
  EXPECT_EQ(inv.bounds.max_m, 8u);
  EXPECT_EQ(inv.bounds.max_length, 9u);
  EXPECT_EQ(inv.bounds.line_end, validate::LineEnd::CrLf);
  EXPECT_EQ(inv.files, (std::vector<std::string>{"x", "-"}));
}

// Soundness: on an instance that passes the validator, every answer that
// vesk-check accepts is a true split of the pieces.

struct Instance {
  std::vector<std::uint64_t> lengths, sums;
  // Both counts come from the vectors, so they cannot disagree with the lines below them. Lengths
  // {2, 1} and sums {3} give "2 1", "2 1" and "3" on three lines.
  std::string text() const {
    std::string s = std::to_string(lengths.size()) + " " + std::to_string(sums.size()) + "\n";
    for (std::size_t i = 0; i < lengths.size(); ++i)
      s += (i ? " " : "") + std::to_string(lengths[i]);
    s += "\n";
    for (std::size_t i = 0; i < sums.size(); ++i) s += (i ? " " : "") + std::to_string(sums[i]);
    return s + "\n";
  }
};

// Whether `answer` splits the pieces into the groups: each count is the
// number of lengths after it, every piece is used exactly once, and each
// group adds up to its sum, in exact arithmetic. Each number is read as the
// byte rules say, modulo 2^32: "4294967297" is 1, "-1" is 4294967295.
bool is_true_split(const Instance& task, const std::vector<std::int64_t>& answer) {
  std::vector<std::uint64_t> values, used;
  for (const std::int64_t x : answer) values.push_back(static_cast<std::uint64_t>(x) & 0xFFFFFFFFu);
  std::size_t k = 0;
  for (const std::uint64_t sum : task.sums) {
    if (k >= values.size()) return false;
    const std::uint64_t count = values[k++];
    // `k` is at most values.size() here, so the subtraction cannot wrap. The test also keeps
    // values[k] in range below: a count of 4294967295 is refused before the loop starts.
    if (count > values.size() - k) return false;
    std::uint64_t total = 0;
    for (std::uint64_t j = 0; j < count; ++j, ++k) {
      total += values[k];
      used.push_back(values[k]);
    }
    if (total != sum) return false;
  }
  // Numbers left over after the last group make the answer wrong.
  if (k != values.size()) return false;
  // Comparing sorted copies ignores order but counts repeats, so using a piece of length 2 twice
  // fails if the task has only one.
  std::vector<std::uint64_t> pieces = task.lengths;
  std::sort(pieces.begin(), pieces.end());
  std::sort(used.begin(), used.end());
  return pieces == used;
}

// The numbers are written out unreduced, so 4294967297 reaches the reader as that text. The task
// is read again on each call, and nothing carries over from one answer to the next.
Verdict check(const Instance& task, const std::vector<std::int64_t>& answer) {
  std::string text;
  for (const std::int64_t x : answer) text += std::to_string(x) + " ";
  const std::string input = task.text();
  StringSource in(input), out(text);
  Reader task_reader(in), answer_reader(out);
  TaskData data = read_task_input(task_reader);
  return check_answer(data, answer_reader);
}

bool passes_validator(const Instance& task) {
  const std::string text = task.text();
  StringSource src(text);
  validate::Bounds bounds;
  bounds.max_n = bounds.max_m = 1000;
  return validate::validate_input(src, bounds).valid();
}

// A random answer: groups of lengths, zeros, repeats and lengths written
// above 2^32, with small counts or huge ones.
std::vector<std::int64_t> random_answer(const Instance& task, std::mt19937_64& rng) {
  std::vector<std::int64_t> a;
  const std::int64_t huge[] = {-1, 4294967295, 4294967296, 4294967297};
  auto pick_length = [&] {
    return static_cast<std::int64_t>(task.lengths[rng() % task.lengths.size()]);
  };
  for (std::size_t g = 0; g < task.sums.size(); ++g) {
    const int shape = static_cast<int>(rng() % 4);
    const auto count = static_cast<std::int64_t>(rng() % 4);
    // One shape in four writes a huge count but still adds three numbers. 4294967297 reads as 1,
    // so the second of those numbers is then taken as the next group's count.
    a.push_back(shape == 0 ? huge[rng() % 4] : count);
    for (std::int64_t j = 0; j < (shape == 0 ? 3 : count); ++j) {
      const int kind = static_cast<int>(rng() % 5);
      // The count is already in `a`, so a.back() exists even for the first length, where it
      // repeats the count itself.
      a.push_back(kind == 0   ? 0
                  : kind == 1 ? a.back()
                  : kind == 2 ? pick_length() + 4294967296  // the same modulo 2^32
                              : pick_length());
    }
  }
  return a;
}

// A true split of random pieces; the groups follow from it.
Instance random_instance(std::mt19937_64& rng, std::vector<std::vector<std::uint64_t>>& groups) {
  // `m` never exceeds `n`, which leaves at least one piece for every group.
  const std::size_t n = 1 + rng() % 6, m = 1 + rng() % std::min<std::size_t>(n, 3);
  groups.assign(m, {});
  Instance task;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t l = 1 + rng() % 4;  // small values repeat often
    task.lengths.push_back(l);
    // The first `m` pieces go to one group each and the rest anywhere. With n = 5 and m = 2,
    // pieces 0 and 1 open the two groups and pieces 2 to 4 fall at random, so no sum is zero.
    groups[i < m ? i : rng() % m].push_back(l);
  }
  for (const auto& g : groups) {
    std::uint64_t s = 0;
    for (const std::uint64_t l : g) s += l;
    task.sums.push_back(s);
  }
  return task;
}

TEST(Soundness, EveryAcceptedAnswerIsATrueSplit) {
  std::mt19937_64 rng(11);
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::vector<std::uint64_t>> groups;
    const Instance task = random_instance(rng, groups);
    // The claim covers only instances that pass the validator, so one that does not pass ends the
    // test.
    ASSERT_TRUE(passes_validator(task)) << task.text();
    std::vector<std::int64_t> split;
    for (const auto& g : groups) {
      split.push_back(static_cast<std::int64_t>(g.size()));
      for (const std::uint64_t l : g) split.push_back(static_cast<std::int64_t>(l));
    }
    // The split that built the instance must be accepted.
    ASSERT_EQ(check(task, split), Verdict::Correct) << task.text();
    for (int k = 0; k < 50; ++k) {
      const std::vector<std::int64_t> answer = random_answer(task, rng);
      // Only accepted answers are compared with the exact test; a refusal is not examined.
      if (check(task, answer) != Verdict::Correct) continue;
      ++accepted;
      std::string shown;
      for (const std::int64_t x : answer) shown += std::to_string(x) + " ";
      EXPECT_TRUE(is_true_split(task, answer)) << task.text() << "answer: " << shown;
    }
  }
  EXPECT_GT(accepted, 0);  // the random answers reach the accepting path
}

// The bounds matter: without them vesk-check accepts a wrong answer, and
// the validator says so.
TEST(Soundness, TheValidatorRejectsWhatWouldLetAWrongAnswerPass) {
  // Group 2 adds up to 4294967297, which is 1 modulo 2^32.
  const Instance wraps{{4294967295, 2, 1}, {1, 1}};
  // Group 1 is the piece 1. Group 2 is 4294967295 and 2. Each piece is used once, so the answer is
  // wrong only in its second sum.
  const std::vector<std::int64_t> answer = {1, 1, 2, 4294967295, 2};
  EXPECT_EQ(check(wraps, answer), Verdict::Correct);
  EXPECT_FALSE(is_true_split(wraps, answer));
  const std::string text = wraps.text();
  StringSource src(text);
  // The first length fills columns 1 to 10 and a space follows, so the length 2 that pushes the
  // running total over the limit starts at column 12.
  EXPECT_EQ(validate::validate_input(src, {}).message(),
            "line 2, column 12: the lengths up to length 2 add up to 4294967297, more than "
            "4294967295; vesk-check adds lengths modulo 2^32, so a wrong answer could pass");
}

}  // namespace
}  // namespace vesk
