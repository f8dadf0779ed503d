// SPDX-License-Identifier: MIT
#include "check/task_input.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "check/pool.hpp"
#include "support.hpp"

namespace vesk {
namespace {

// Runs read_task_input over a table of task files given as bytes and compares the counts, lengths
// and sums it returns with each row. Each row is read once per buffer size, so a token split
// between two refills must not change the result. The lengths read then go into a Pool, whose
// counts per length and zero entries must agree with the row. A last test loads a path that does
// not exist.
struct TaskCase {
  const char* name;
  std::string bytes;
  std::uint32_t n, m;
  // Only values really read stand here, so lengths may hold fewer than n. A stray sign among the
  // lengths leaves no entry, but among the sums it leaves a 0.
  std::vector<std::uint32_t> lengths, sums;
};

std::vector<TaskCase> task_cases() {
  const std::vector<std::uint32_t> l532 = {5, 3, 2}, s82 = {8, 2};
  return {
      {"lines_lf", "3 2\n5 3 2\n8 2\n", 3, 2, l532, s82},
      {"lines_crlf", "3 2\r\n5 3 2\r\n8 2\r\n", 3, 2, l532, s82},
      {"one_line", "3 2 5 3 2 8 2", 3, 2, l532, s82},
      {"one_per_line", "3\n2\n5\n3\n2\n8\n2\n", 3, 2, l532, s82},
      {"n_and_m_parted_by_sign", "3+2 5 3 2 8 2", 3, 2, l532, s82},
      {"trailing_numbers_ignored", "3 2 5 3 2 8 2 99 x", 3, 2, l532, s82},
      // A bare CR joins the number before it to the one after it.
      {"bare_cr_lines", "3 2\r5 3 2\r8 2", 3, 25, {3, 28, 2}, {}},
      {"n_zero", "0 2 8 2", 0, 2, {}, s82},
      {"m_zero", "2 0 5 3 9", 2, 0, {5, 3}, {}},
      {"ends_among_lengths", "3 2 5", 3, 2, {5}, {}},
      {"byte_order_mark",
       "\xEF\xBB\xBF"
       "3 2 5 3 2 8 2",
       0,
       0,
       {},
       {}},
      {"n_unreadable_so_no_m", "x 2 5", 0, 0, {}, {}},
      {"m_unreadable", "3 x 5 3 2", 3, 0, {}, {}},
      {"ctrl_z_ends_file", "3 2 5 3\x1a 2 8 2", 3, 2, {5, 3}, {}},
      {"wraps_above_2_32", "1 1 4294967301 5", 1, 1, {5}, {5}},
      {"negative_wraps", "1 1 -4294967291 5", 1, 1, {5}, {5}},
      {"minus_one_length", "1 0 -1", 1, 0, {4294967295u}, {}},
      // A stray sign costs exactly one value; a stop byte costs the rest.
      {"stray_sign_in_lengths", "3 2 5 - 3 2 8 2", 3, 2, {5, 3}, {2, 8}},
      {"stray_sign_in_sums", "3 2 5 3 2 - 2", 3, 2, l532, {0, 2}},
      {"stop_byte_in_lengths", "3 2 5 x 3 2 8 2", 3, 2, {5}, {}},
      // Claimed counts far beyond the data allocate nothing for it.
      {"n_claims_2_32_minus_1", "-1 1 5 3 2", 4294967295u, 1, l532, {}},
      {"m_claims_2_32_minus_2", "3-2 5 3 2 8 2", 3, 4294967294u, l532, s82},
      {"zero_lengths_are_zero_entries", "4 1 0 7 0 7 14", 4, 1, {0, 7, 0, 7}, {14}},
  };
}

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the row.
void PrintTo(const TaskCase& c, std::ostream* os) { *os << c.name; }

class TaskInputTable : public ::testing::TestWithParam<TaskCase> {};

TEST_P(TaskInputTable, ReadsTaskData) {
  const TaskCase& c = GetParam();
  for (std::size_t size : test::kBufferSizes) {
    // Reading uses up the source, so each buffer size gets a fresh one.
    StringSource src(c.bytes);
    Reader in(src, size);
    const TaskData t = read_task_input(in);
    EXPECT_EQ(t.n, c.n) << "buffer size " << size;
    EXPECT_EQ(t.m, c.m) << "buffer size " << size;
    EXPECT_EQ(std::vector<std::uint32_t>(t.lengths.begin(), t.lengths.end()), c.lengths)
        << "buffer size " << size;
    // The pool keeps counts per length: the lengths as a multiset, and the
    // entries that hold 0 (pieces of length 0 and lengths never read).
    std::map<std::uint32_t, std::uint32_t> counts;
    // Entries claimed but never read count as zeros: n = 3 with one length read gives 2. A row
    // must not list more lengths than its n, or this subtraction wraps.
    std::uint64_t zeros = c.n - c.lengths.size();
    // For n = 4 and lengths 0 7 0 7 this ends with 2 zeros and the single pair (7, 2).
    for (const std::uint32_t x : c.lengths) x == 0 ? ++zeros : ++counts[x];
    Pool pool;
    pool.add_many(t.lengths.data(), t.lengths.size());
    pool.set_entries(t.n);
    // The map iterates in ascending order, so unused() must list its pairs by rising length.
    EXPECT_EQ(pool.unused(),
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>(counts.begin(), counts.end())))
        << "buffer size " << size;
    EXPECT_EQ(pool.zero_entries(), zeros) << "buffer size " << size;
    EXPECT_EQ(t.sums, c.sums) << "buffer size " << size;
  }
}

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Files, TaskInputTable, ::testing::ValuesIn(task_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Any nonzero error passes, as the code itself is not compared.
TEST(TaskInput, MissingFileReportsItsReason) {
  const TaskLoad load = load_task_input("no-such-folder/vesk.inp");
  EXPECT_NE(load.error, 0);
}

}  // namespace
}  // namespace vesk
