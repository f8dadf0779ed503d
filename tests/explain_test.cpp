// SPDX-License-Identifier: MIT
#include "frontends/explain.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support.hpp"

namespace vesk {
namespace {

using test::repeat;

struct ExplainCase {
  const char* name;
  std::string task, answer;
  Verdict verdict;
  std::string detail;
};

void PrintTo(const ExplainCase& c, std::ostream* os) { *os << c.name; }

std::vector<ExplainCase> explain_cases() {
  using V = Verdict;
  const std::string t = "3 2\n5 3 2\n8 2\n";
  return {
      {"correct", t, "2 5 3\n1 2\n", V::Correct,
       "every one of the 3 pieces is used once, in 2 groups"},
      {"count_due_at_end", t, "2 5 3\n", V::MissingNumber,
       "the count of group 2 is due, but the answer ends"},
      {"length_due_at_word", t, "2 5 3\n1 x2", V::MissingNumber,
       "line 2, column 3: length 1 of group 2 is due, but \"x2\" stands there"},
      {"stray_sign", t, "2 5 -\n", V::MissingNumber,
       "line 1, column 5: length 2 of group 1 is due, but \"-\" stands there"},
      {"columns_count_raw_bytes", t, "2 5 3\r\n\r\n  1 x", V::MissingNumber,
       "line 3, column 5: length 1 of group 2 is due, but \"x\" stands there"},
      {"absent_length", t, "2 5 4\n1 2\n", V::LengthNotFound,
       "line 1, column 5: length 2 of group 1 is 4, but no piece has that length"},
      {"used_length", t, "2 5 5\n1 2\n", V::LengthNotFound,
       "line 1, column 5: length 2 of group 1 is 5, but every piece of that length is used "
       "already"},
      {"zero_length", "1 1 5 5", "2 0 5", V::LengthNotFound,
       "line 1, column 3: length 1 of group 1 is 0, but no piece has length 0 and none is used "
       "yet"},
      {"bare_cr_joins", t, "2 5 3\r1 2\r", V::LengthNotFound,
       "line 1, column 5: length 2 of group 1 is 31, but no piece has that length"},
      {"after_zero_run", "1 1 0 0", "-1" + repeat(" 0", 100) + " 7", V::LengthNotFound,
       "line 1, column 204: length 101 of group 1 is 7, but no piece has that length"},
      {"wrong_sum", t, "2 5 2\n1 3\n", V::WrongSum,
       "line 1, column 5: group 1 adds up to 7, but its required sum is 8"},
      {"wrong_sum_empty_group", "1 2 5 5 0", "0 1 5", V::WrongSum,
       "line 1, column 1: group 1 adds up to 0, but its required sum is 5"},
      {"extra_number", t, "2 5 3\n1 2\n7\n", V::ExtraWord,
       "line 3, column 1: \"7\" follows the last group"},
      {"extra_bytes_escaped", t, std::string("2 5 3 1 2 \0\x1b\xff\\\"", 15), V::ExtraWord,
       "line 1, column 11: \"\\x00\\x1B\\xFF\\\\\\\"\" follows the last group"},
      {"extra_word_cut", t, "2 5 3 1 2\n" + std::string(40, 'w'), V::ExtraWord,
       "line 2, column 1: \"" + std::string(32, 'w') + "...\" follows the last group"},
      {"no_groups_word", "0 0", "\n\n   x", V::ExtraWord,
       "line 3, column 4: \"x\" follows the last group"},
      {"crlf_lines", t, "2 5 3\r\n1 x\r\n", V::MissingNumber,
       "line 2, column 3: length 1 of group 2 is due, but \"x\" stands there"},
      {"dropped_cr_counts_in_columns", t, "2 5 3 1 2 \rx", V::ExtraWord,
       "line 1, column 12: \"x\" follows the last group"},
      {"after_signed_zero_run", "1 1 0 0", "-1" + repeat(" -0", 100) + " 7", V::LengthNotFound,
       "line 1, column 304: length 101 of group 1 is 7, but no piece has that length"},
      {"wrong_sum_at_last_zero", "1 1 5 6", "101 5" + repeat(" -0", 100), V::WrongSum,
       "line 1, column 304: group 1 adds up to 5, but its required sum is 6"},
      {"wrapped_length_as_typed", t, "2 5 -4294967292\n1 2\n", V::LengthNotFound,
       "line 1, column 5: length 2 of group 1 is \"-4294967292\" (4), but no piece has that "
       "length"},
      {"long_length_across_buffers", t, "2 5 0000000000000000000000000000000000004\n1 2\n",
       V::LengthNotFound,
       "line 1, column 5: length 2 of group 1 is \"00000000000000000000000000000000...\" (4), but "
       "no piece has that length"},
      // More line ends in one buffer than a byte lane counts before it is folded.
      {"many_line_ends", t, "2 5 3" + repeat("\n", 5001) + "1 x", V::MissingNumber,
       "line 5002, column 3: length 1 of group 2 is due, but \"x\" stands there"},
      {"many_crlf_line_ends", t, "2 5 3" + repeat("\r\n", 5001) + "1 4", V::LengthNotFound,
       "line 5002, column 3: length 1 of group 2 is 4, but no piece has that length"},
      // By sorting, the second 5 is refused at once; the 7 before it comes first.
      {"first_in_reading_order", t, "2 7 5\n1 5\n", V::LengthNotFound,
       "line 1, column 3: length 1 of group 1 is 7, but no piece has that length"},
      {"used_before_absent", t, "3 5 5 4\n0\n", V::LengthNotFound,
       "line 1, column 5: length 2 of group 1 is 5, but every piece of that length is used "
       "already"},
      {"missing_before_wrong_sum", t, "2 5 9\n1 2\n", V::LengthNotFound,
       "line 1, column 5: length 2 of group 1 is 9, but no piece has that length"},
      {"missing_before_extra_word", t, "2 5 3\n1 6\nx", V::LengthNotFound,
       "line 2, column 3: length 1 of group 2 is 6, but no piece has that length"},
      {"missing_before_missing_number", t, "2 5 3\n2 6 x", V::LengthNotFound,
       "line 2, column 3: length 1 of group 2 is 6, but no piece has that length"},
      {"counts", t, "3 5 3 0\n1 2\n", V::WrongLengthCount,
       "the group counts add up to 4, but there are 3 pieces"},
      // One piece, or one group: no plural.
      {"correct_one_piece", "1 1\n7\n7\n", "1 7\n", V::Correct,
       "the one piece is used once, in 1 group"},
      {"correct_one_group", "2 1\n3 4\n7\n", "2 4 3\n", V::Correct,
       "every one of the 2 pieces is used once, in 1 group"},
      {"counts_one_piece", "1 1\n5\n5\n", "2 5 0\n", V::WrongLengthCount,
       "the group counts add up to 2, but there is 1 piece"},
  };
}

// A source that cannot start over, like a pipe.
class OnceSource final : public ByteSource {
 public:
  explicit OnceSource(std::string_view b) : inner_(b) {}
  std::ptrdiff_t read(unsigned char* dst, std::size_t cap) override {
    return inner_.read(dst, cap);
  }

 private:
  StringSource inner_;
};

class ExplainTable : public ::testing::TestWithParam<ExplainCase> {};

// How an answer is judged with its detail: from a pipe, the lines are
// counted as it is read and the lengths looked up; from a file that can be
// read again, the lines are counted afterwards, where a place needs them,
// and the lengths either looked up or sorted.
struct Way {
  bool file;
  Matching matching;
  const char* name;
};
constexpr Way kWays[] = {{false, Matching::Lookup, "from a pipe"},
                         {true, Matching::Lookup, "from a file, by lookup"},
                         {true, Matching::Sorted, "from a file, by sorting"}};

// The detail line of `answer` judged in `way` through a buffer of `size`.
std::string detail_line(const std::string& task_bytes, const std::string& answer, const Way& way,
                        std::size_t size, Verdict* verdict) {
  TaskData task = test::task_from(task_bytes);
  StringSource whole(answer);
  OnceSource once(answer);
  ByteSource& src = way.file ? static_cast<ByteSource&>(whole) : once;
  Reader in(src, size, true, scan::best_kernels(), way.file);
  CheckDetail d;
  *verdict = check_answer(task, in, &d, way.matching);
  return explain(task, *verdict, d);
}

TEST_P(ExplainTable, DetailLine) {
  const ExplainCase& c = GetParam();
  for (const Way& way : kWays) {
    for (std::size_t size : test::kBufferSizes) {
      Verdict v = Verdict::MissingOutput;
      const std::string line = detail_line(c.task, c.answer, way, size, &v);
      ASSERT_EQ(v, c.verdict) << "buffer size " << size << ", " << way.name;
      EXPECT_EQ(line, c.detail) << "buffer size " << size << ", " << way.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Verdicts, ExplainTable, ::testing::ValuesIn(explain_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Answers of many lengths, so that the one without a piece lies many
// marks into the answer, after zeros, in later groups, at a mark or just
// before one, or typed so that it wraps: each way gives the line that the
// lookup from a pipe gives.
TEST(Explain, EveryWayFindsTheSameFirstLengthWithoutAPiece) {
  constexpr std::uint32_t kN = 20000, kM = 4;
  std::string task = std::to_string(kN) + " " + std::to_string(kM) + "\r\n";
  std::uint64_t sums[kM] = {};
  for (std::uint32_t i = 1; i <= kN; ++i) {
    task += std::to_string(i * 7) + (i % 10 == 0 ? "\r\n" : " ");
    sums[i % kM] += i * 7;
  }
  for (const std::uint64_t sum : sums) task += std::to_string(sum % 4294967296u) + " ";
  // The answer: group g holds the lengths i with i % kM == g, with zeros
  // here and there; `spoil` replaces the length at position `at` (counted
  // over all groups, from 0) with `with`.
  auto answer = [&](std::uint32_t at, const std::string& with) {
    std::string a;
    std::uint32_t position = 0;
    for (std::uint32_t g = 0; g < kM; ++g) {
      std::string group;
      std::uint32_t count = 1;  // the 0 at its end
      for (std::uint32_t i = 1; i <= kN; ++i) {
        if (i % kM != g) continue;
        group += position++ == at ? with : std::to_string(i * 7);
        group += position % 9 == 0 ? "\r\n" : " ";
        ++count;
        if ((i / kM) % 250 == 7) {
          group += "0 -0 ";
          count += 2;
        }
      }
      a += std::to_string(count) + "\r\n" + group + "0\n";
    }
    return a;
  };
  const struct {
    std::uint32_t at;
    std::string with;
  } rows[] = {
      {0, "8"},          {5, "28"},   {4095, "1"},   {4096, "1"},
      {4097, "140001"},  {8191, "3"}, {12345, "70"}, {19999, "-4294967289"},
      {17000, "140000"},
  };
  for (const auto& row : rows) {
    const std::string a = answer(row.at, row.with);
    for (const std::size_t size : {std::size_t{7}, std::size_t{4096}, kDefaultBufferSize}) {
      Verdict want = Verdict::Correct;
      const std::string line = detail_line(task, a, kWays[0], size, &want);
      ASSERT_EQ(want, Verdict::LengthNotFound) << row.at;
      if (size == kDefaultBufferSize && row.at == 12345) {
        EXPECT_EQ(line,
                  "line 1377, column 37: length 2366 of group 3 is 70, but every piece of "
                  "that length is used already");
      }
      for (const Way& way : kWays) {
        Verdict v = Verdict::Correct;
        EXPECT_EQ(detail_line(task, a, way, size, &v), line)
            << "at " << row.at << ", buffer size " << size << ", " << way.name;
        EXPECT_EQ(v, want);
      }
    }
  }
}

TEST(Explain, APipeGetsThePlaceToo) {
  TaskData task = test::task_from("3 2 5 3 2 8 2");
  OnceSource src("2 5 4 1 2");
  Reader in(src, kDefaultBufferSize, true);
  CheckDetail d;
  ASSERT_EQ(check_answer(task, in, &d), Verdict::LengthNotFound);
  EXPECT_EQ(explain(task, Verdict::LengthNotFound, d),
            "line 1, column 5: length 2 of group 1 is 4, but no piece has that length");
}

TEST(Explain, LongestLineStaysWithinTheLimit) {
  const TaskData task = test::task_from("4294967295 4294967295");
  // Group 1 wants 4294967295 zeros; the place is far on and holds escapes.
  CheckDetail d;
  d.group = d.index = 4294967295u;
  d.place.known = true;
  d.place.line = d.place.column = ~std::uint64_t{0};
  d.place.bytes = std::string(kPlaceBytes, '\x01');
  // The line is cut at 200 bytes, within the escapes of the quoted bytes.
  std::string cut =
      "line 18446744073709551615, column 18446744073709551615: length 4294967295 of group "
      "4294967295 is due, but \"";
  for (int i = 0; i < 23; ++i) cut += "\\x01";
  cut += "\\";
  EXPECT_EQ(explain(task, Verdict::MissingNumber, d), cut);
  EXPECT_EQ(cut.size(), 200u);
}

}  // namespace
}  // namespace vesk
