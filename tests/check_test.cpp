// SPDX-License-Identifier: MIT
#include "check/check.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "check/pool.hpp"
#include "check/sorted_match.hpp"
#include "support.hpp"

namespace vesk {
namespace {

using test::repeat;

const char* const kTask532 = "3 2\n5 3 2\n8 2\n";  // pieces 5 3 2, sums 8 2

struct CheckCase {
  const char* name;
  std::string task;
  std::string answer;
  Verdict verdict;
};

std::string with_nul(const char* head, const char* tail) { return std::string(head) + '\0' + tail; }

std::vector<CheckCase> check_cases() {
  using V = Verdict;
  const std::string t = kTask532;
  return {
      // The answer's layout does not matter; its numbers do.
      {"correct", t, "2 5 3\n1 2\n", V::Correct},
      {"correct_one_line_no_line_end", t, "2 3 5 1 2", V::Correct},
      {"correct_one_number_per_line", t, "2\n5\n3\n1\n2\n", V::Correct},
      {"correct_crlf", t, "2 5 3\r\n1 2\r\n", V::Correct},
      {"correct_trailing_white_space", t, "2 5 3\n1 2\n\t \r\n\v\f\r", V::Correct},
      {"extra_number", t, "2 5 3\n1 2\n7\n", V::ExtraWord},
      {"extra_word", t, "2 5 3\n1 2\nend\n", V::ExtraWord},
      {"ends_where_count_due", t, "2 5 3\n", V::MissingNumber},
      {"ends_where_length_due", t, "2 5 3\n1\n", V::MissingNumber},
      {"non_number_length", t, "2 5 x\n1 2\n", V::MissingNumber},
      {"wrong_sum", t, "2 5 2\n1 3\n", V::WrongSum},
      {"length_used_up", t, "2 5 5\n1 2\n", V::LengthNotFound},
      {"length_absent", t, "2 5 4\n1 2\n", V::LengthNotFound},
      {"lookup_before_sum", t, "3 5 2 1\n1 3\n", V::LengthNotFound},
      {"zero_finds_used_entry", t, "3 5 3 0\n1 2\n", V::WrongLengthCount},
      // Bytes after the last group.
      {"ctrl_z_after_last_group", t, "2 5 3\n1 2\n\x1a", V::Correct},
      {"text_after_ctrl_z_unread", t, "2 5 3\n1 2\n\x1a junk", V::Correct},
      {"group_after_ctrl_z_missing", t,
       "2 5 3\n\x1a"
       "1 2\n",
       V::MissingNumber},
      {"nul_after_last_group", t, with_nul("2 5 3 1 2 ", ""), V::ExtraWord},
      {"esc_after_last_group", t, "2 5 3 1 2 \x1b", V::ExtraWord},
      {"del_after_last_group", t, "2 5 3 1 2\n\x7f", V::ExtraWord},
      {"byte_80_after_last_group", t, "2 5 3 1 2\n\x80", V::ExtraWord},
      {"byte_ff_after_last_group", t, "2 5 3 1 2\n\xff", V::ExtraWord},
      {"letters_glued_to_last_length", t, "2 5 3\n1 2abc", V::ExtraWord},
      {"letters_glued_where_count_due", t, "2 5 3abc\n1 2", V::MissingNumber},
      {"nul_where_length_due", t, with_nul("2 5 ", "3 1 2"), V::MissingNumber},
      {"stray_sign_where_count_due", t, "2 5 3\n- 1 2", V::MissingNumber},
      {"plus_sign_accepted", t, "+2 5 +3 1 2", V::Correct},
      {"byte_order_mark", t,
       "\xEF\xBB\xBF"
       "2 5 3 1 2",
       V::MissingNumber},
      {"length_modulo_2_32", t, "2 4294967301 3 1 2", V::Correct},
      {"negative_length_modulo_2_32", t, "2 -4294967291 3 1 2", V::Correct},
      {"count_modulo_2_32", t, "4294967298 5 3 1 2", V::Correct},
      {"bare_cr_joins_lines", t, "2 5 3\r1 2\r", V::LengthNotFound},
      {"crlf_after_cr_rule", t, "2 5 3\r\r\n1 2", V::Correct},
      {"cr_before_every_white_space", t, "2\r\t5\r 3\r\n1\r\v2\r\f", V::Correct},
      {"cr_pair_parts_numbers", t, "2 5 3\r\r1 2", V::Correct},
      {"cr_triple_parts_numbers", t, "2 5 3\r\r\r1 2", V::Correct},
      {"cr_pair_then_ctrl_z_ends", t, "2 5 3 1 2 \r\r\x1a", V::Correct},
      {"cr_triple_then_ctrl_z_is_a_word", t, "2 5 3 1 2 \r\r\r\x1a", V::ExtraWord},
      // Groups and counts.
      {"more_groups_than_m", t, "2 5 3 1 2 0", V::ExtraWord},
      {"count_takes_next_group", t, "3 5 3\n1 2\n", V::LengthNotFound},
      {"count_runs_past_end", t, "3 5 3\n", V::MissingNumber},
      {"pieces_left_out", "3 1 5 3 2 8", "2 5 3", V::WrongLengthCount},
      {"pieces_left_out_and_extra_word", "3 1 5 3 2 8", "2 5 3 x", V::ExtraWord},
      {"count_zero_sum_zero", "1 2 5 0 5", "0 1 5", V::Correct},
      {"count_zero_sum_not_zero", "1 2 5 5 0", "0 1 5", V::WrongSum},
      {"duplicates_each_once", "3 1 4 4 4 12", "3 4 4 4", V::Correct},
      {"duplicates_overused", "3 1 4 4 4 16", "4 4 4 4 4", V::LengthNotFound},
      {"zero_without_zero_entry", "1 1 5 5", "2 0 5", V::LengthNotFound},
      {"zero_after_entry_used", "1 1 5 5", "2 5 0", V::WrongLengthCount},
      {"zero_piece", "2 1 0 5 5", "2 0 5", V::Correct},
      {"unread_entries_are_zero", "3 1 5", "3 0 0 0", V::Correct},
      {"unread_sum_is_zero", "3 1 5", "2 5 0", V::WrongSum},
      {"negative_length_matches_pattern", "1 1 4294967291 4294967291", "1 -5", V::Correct},
      {"sum_wraps", "2 1 4294967295 2 1", "2 -1 2", V::Correct},
      {"count_minus_one_runs_out", "1 1 0 0", "-1 0 0 0 0", V::MissingNumber},
      // Long runs of zeros are counted in bulk; the count still ends the group.
      {"zeros_run_out", "1 1 0 0", "-1" + repeat(" 0", 300), V::MissingNumber},
      {"zeros_then_unknown_length", "2 1 0 5 5", "41 5" + repeat("\r\n0", 39) + " 7",
       V::LengthNotFound},
      {"zeros_stop_at_group_end", "3 3 5 3 2 8 0 2", "40 5 3" + repeat(" 00", 38) + " 0 1 2",
       V::WrongLengthCount},
      {"signed_zeros_in_bulk", "1 1 0 0", "82 0" + repeat(" -0 +00", 40) + " 7", V::LengthNotFound},
      {"zeros_parted_by_signs", "1 1 0 0", "101 " + repeat("-0", 100) + " 7", V::LengthNotFound},
      {"double_sign_in_zeros", "1 1 0 0", "-1" + repeat(" -0", 30) + " --0", V::MissingNumber},
      {"sign_then_nonzero_after_zeros", "1 1 0 0", "-1" + repeat(" 0", 30) + " -05",
       V::LengthNotFound},
      {"zeros_then_glued_letter", "1 1 0 0", "-1" + repeat("\t0", 50) + "0x", V::MissingNumber},
      {"zeros_then_nonzero_digit", "2 1 0 5 5", "49" + repeat(" 0", 48) + " 05",
       V::WrongLengthCount},
      // No groups at all.
      {"m_zero_empty", "0 0", "", V::Correct},
      {"m_zero_white_space", "0 0", " \r\n\t", V::Correct},
      {"m_zero_word", "0 0", "x", V::ExtraWord},
      {"m_zero_pieces_unused", "2 0 5 3", "", V::WrongLengthCount},
      {"m_zero_pieces_unused_word", "2 0 5 3", "0", V::ExtraWord},
      // Claimed sizes beyond the data.
      {"n_and_m_claim_2_32_minus_1", "-1 -1 5", "", V::MissingNumber},
      {"empty_task_empty_answer", "", "", V::Correct},
  };
}

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class CheckTable : public ::testing::TestWithParam<CheckCase> {};

// Both ways of matching lengths, with places tracked and without.
TEST_P(CheckTable, Verdict) {
  const CheckCase& c = GetParam();
  for (const Matching matching : {Matching::Lookup, Matching::Sorted}) {
    for (std::size_t size : test::kBufferSizes) {
      TaskData task = test::task_from(c.task);
      StringSource src(c.answer);
      Reader in(src, size);
      EXPECT_EQ(check_answer(task, in, nullptr, matching), c.verdict)
          << "buffer size " << size << (matching == Matching::Sorted ? ", sorted" : ", lookup");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, CheckTable, ::testing::ValuesIn(check_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A read that fails where the check needs more of the answer yields
// MissingOutput; one that fails after the first length not found is never
// seen, however far the matching by sorting reads ahead.
TEST(CheckAnswer, ReadFailureCountsOnlyWhereTheCheckReadsOn) {
  struct Row {
    const char* before_failure;
    Verdict verdict;
  };
  const Row rows[] = {
      {"2 5 4 ", Verdict::LengthNotFound},  // the 4 ends before the failure
      {"2 5 4", Verdict::MissingOutput},    // the 4 might go on
      {"3 5 4 ", Verdict::LengthNotFound},  // the group goes on, but the check stops at the 4
      {"2 5 5 1 2", Verdict::LengthNotFound},
      {"2 5 3 1 2", Verdict::MissingOutput},  // a word may follow
      {"2 5 3 1 ", Verdict::MissingOutput},
      {"2 5 2", Verdict::MissingOutput},  // the 2 might go on, and the sum with it
      {"2 5 2 ", Verdict::WrongSum},
      // The word and the non-number are known by their first byte; the rest
      // of their bytes, which a detail shows, is not the check's to read.
      {"2 5 3 1 2 x", Verdict::ExtraWord},
      {"2 5 3 1 2\nend", Verdict::ExtraWord},
      {"2 5 x", Verdict::MissingNumber},
      {"2 5 3 -", Verdict::MissingOutput},  // a digit may follow the sign
  };
  for (const Row& row : rows) {
    for (const Matching matching : {Matching::Lookup, Matching::Sorted}) {
      for (std::size_t size : test::kBufferSizes) {
        // Without a detail, and with one, whose lines are counted as the
        // text is read or afterwards (as a file can be read again).
        for (int way = 0; way < 3; ++way) {
          TaskData task = test::task_from(kTask532);
          test::FailingSource src(row.before_failure);
          Reader in(src, size, way > 0, scan::best_kernels(), way == 2);
          CheckDetail detail;
          EXPECT_EQ(check_answer(task, in, way > 0 ? &detail : nullptr, matching), row.verdict)
              << row.before_failure << ", buffer size " << size
              << (matching == Matching::Sorted ? ", sorted" : ", lookup")
              << (way == 0   ? ""
                  : way == 1 ? ", detail"
                             : ", detail, lines afterwards");
        }
      }
    }
  }
}

// Serves `head`, then `unit` without end, as a FIFO that a program keeps
// writing may.
class EndlessSource final : public ByteSource {
 public:
  EndlessSource(std::string head, std::string unit)
      : head_(std::move(head)), unit_(std::move(unit)) {}
  std::ptrdiff_t read(unsigned char* dst, std::size_t cap) override {
    std::size_t n = 0;
    for (; n < cap; ++n, ++pos_) {
      dst[n] = static_cast<unsigned char>(
          pos_ < head_.size() ? head_[pos_] : unit_[(pos_ - head_.size()) % unit_.size()]);
    }
    return static_cast<std::ptrdiff_t>(n);
  }
  std::uint64_t served() const { return pos_; }

 private:
  std::string head_, unit_;
  std::uint64_t pos_ = 0;
};

// A length without a piece, then numbers that take no piece (zeros, or
// empty groups of a task that claims 2^32 - 1 groups) without end: the
// lookup stops at that length, and so must the matching by sorting, soon
// after, rather than read on for ever.
TEST(CheckAnswer, LengthWithoutAPieceEndsTheCheckBeforeAnEndlessTail) {
  std::string pieces;
  for (std::uint32_t i = 1; i <= 70000; ++i) pieces += std::to_string(7 * i) + ' ';
  struct Row {
    const char* name;
    std::string task, head, unit;
  };
  const Row rows[] = {
      {"zeros", "70000 1 " + pieces, "-1 7 4000000000 ", "0 "},
      {"signed_zeros_crlf", "70000 1 " + pieces, "-1 4000000000 7 ", "-0\r\n"},
      {"empty_groups", "70000 -1 " + pieces + "4000000007", "2 7 4000000000 ", "0 "},
      {"groups_of_zeros", "70000 -1 " + pieces + "4000000007", "2 7 4000000000 ", "3 0 0 0\n"},
  };
  for (const Row& row : rows) {
    for (const Matching matching : {Matching::Automatic, Matching::Lookup, Matching::Sorted}) {
      TaskData task = test::task_from(row.task);
      EndlessSource src(row.head, row.unit);
      Reader in(src);
      EXPECT_EQ(check_answer(task, in, nullptr, matching), Verdict::LengthNotFound) << row.name;
      EXPECT_LT(src.served(), std::uint64_t{256} << 20) << row.name;
    }
  }
}

// With a detail, from an answer that can be read again, each matching
// finds the place of a length without a piece, in a task that has no
// pieces at all too.
TEST(CheckAnswer, DetailOfALengthWithoutAPiece) {
  struct Row {
    const char* task;
    const char* answer;
    std::uint64_t column;
  };
  const Row rows[] = {
      {"0 1 5", "1 7", 3},
      {"3 1 0 0 0 0", "2 0 7", 5},
      {kTask532, "2 5 3 1 4", 9},
  };
  for (const Row& row : rows) {
    for (const Matching matching : {Matching::Lookup, Matching::Sorted}) {
      TaskData task = test::task_from(row.task);
      StringSource src(row.answer);
      Reader in(src, kDefaultBufferSize, true, scan::best_kernels(), true);
      CheckDetail detail;
      EXPECT_EQ(check_answer(task, in, &detail, matching), Verdict::LengthNotFound) << row.answer;
      EXPECT_EQ(detail.place.line, 1u) << row.answer;
      EXPECT_EQ(detail.place.column, row.column) << row.answer;
    }
  }
}

TEST(CheckAnswerFile, UnopenableOrUnreadableFileIsMissingOutput) {
  TaskData task;
  EXPECT_EQ(check_answer_file(task, "no-such-folder/vesk.out"), Verdict::MissingOutput);
#ifndef _WIN32
  EXPECT_EQ(check_answer_file(task, "."), Verdict::MissingOutput);  // a directory
#endif
}

// A pool of the given pieces in a table of n entries.
Pool pool_of(std::uint32_t n, const std::vector<std::uint32_t>& lengths) {
  Pool pool;
  pool.add_all(lengths.data(), lengths.size());
  pool.set_entries(n);
  return pool;
}

// The pool must behave like the first-equal-entry scan over a table that
// overwrites consumed entries with 0, whatever the pieces repeat.
TEST(Pool, MatchesTheTableScan) {
  const std::uint32_t top = 4294967295u;
  struct Row {
    const char* name;
    std::uint32_t n;
    std::vector<std::uint32_t> lengths, probes;
  };
  const std::vector<Row> rows = {
      {"mixed",
       12,
       {7, 0, 7, 9, top, 1u << 31, 7, 16, 32, top},
       {7, 7, 0, 7, 7, 9, 9, top, 16, top, 32, 48, 1u << 31, top, 0}},
      {"mixed_zero_first",
       12,
       {7, 0, 7, 9, top, 1u << 31, 7, 16, 32, top},
       {0, 7, 7, 0, 7, 7, 9, 9, top, 16, top, 32, 48, 1u << 31, top, 0}},
      {"many_copies", 6, {4, 4, 4, 4, 4, 4}, {4, 0, 4, 4, 4, 4, 4, 4, 0, 5}},
      {"copies_of_zero", 5, {0, 0, 0, 3, 3}, {0, 0, 3, 0, 3, 3, 0, 1}},
      {"copies_of_top", 4, {top, top, top, 1}, {0, top, 0, top, top, top, 1, 0}},
      {"more_copies_than_a_byte_counts", 300, std::vector<std::uint32_t>(300, 9),
       std::vector<std::uint32_t>(301, 9)},
  };
  for (const Row& row : rows) {
    Pool pool = pool_of(row.n, row.lengths);
    std::vector<std::uint32_t> scan = row.lengths;
    scan.resize(row.n, 0);  // entries never read hold 0
    for (std::uint32_t x : row.probes) {
      bool found = false;
      for (std::uint32_t& e : scan) {
        if (e == x) {
          e = 0;
          found = true;
          break;
        }
      }
      EXPECT_EQ(pool.take(x), found) << row.name << ", length " << x;
    }
  }
}

// Many equal lengths, tables that grow while they fill, and probes for
// lengths used up: every take agrees with a plain count of the pieces left.
TEST(Pool, RandomTakesMatchCounts) {
  std::mt19937 rng(99);
  std::vector<std::size_t> sizes = {3000, 70000};
  for (int i = 0; i < 300; ++i) sizes.push_back(1 + rng() % 24);
  for (const std::size_t pieces : sizes) {
    for (const std::uint32_t spread : {3u, 50u, 1000000u}) {
      std::vector<std::uint32_t> lengths(pieces);
      for (auto& x : lengths) x = static_cast<std::uint32_t>(rng() % spread);
      const std::uint32_t n = static_cast<std::uint32_t>(pieces + rng() % 3);
      std::map<std::uint32_t, std::size_t> left;
      std::uint64_t zeros = n - pieces;
      for (auto x : lengths) x == 0 ? ++zeros : ++left[x];
      // Added one at a time and in batches of odd sizes.
      Pool pool;
      for (std::size_t k = 0; k < pieces;) {
        const std::size_t batch = std::min<std::size_t>(pieces - k, 1 + rng() % 300);
        pool.add_all(lengths.data() + k, batch);
        k += batch;
      }
      pool.set_entries(n);
      for (std::size_t k = 0; k < 2 * pieces + 10; ++k) {
        const auto x = static_cast<std::uint32_t>(rng() % (spread + 2));
        bool expect;
        if (x == 0) {
          expect = zeros > 0;
        } else {
          expect = left[x] > 0;
          if (expect) {
            --left[x];
            ++zeros;
          }
        }
        ASSERT_EQ(pool.take(x), expect) << "pieces " << pieces << ", length " << x;
      }
      // What is left, lengths of many pieces used up included.
      std::vector<std::pair<std::uint32_t, std::uint32_t>> still;
      for (const auto& [length, count] : left) {
        if (count > 0) still.emplace_back(length, static_cast<std::uint32_t>(count));
      }
      EXPECT_EQ(pool.unused(), still) << "pieces " << pieces;
      EXPECT_EQ(pool.zero_entries(), zeros) << "pieces " << pieces;
    }
  }
}

// The batch build takes a different road by size: one at a time, into a
// table sized from a sample, in runs of equal lengths where the sample holds
// two at most, and grouped by hash when the table outgrows the cache (from
// about 10^5 distinct lengths). Each must keep every piece, in any order.
TEST(Pool, BatchBuildKeepsEveryPiece) {
  std::mt19937 rng(5);
  for (const std::size_t pieces : {1000u, 40000u, 300000u}) {
    for (const std::uint32_t spread : {2u, 3u, 5000u, 4000000000u}) {
      std::vector<std::uint32_t> lengths(pieces);
      for (auto& x : lengths) x = static_cast<std::uint32_t>(rng() % spread);
      // Runs of 0 and of 7, each longer than a slot counts.
      if (spread == 2) {
        for (std::size_t k = 0; k < pieces; ++k) lengths[k] = k / 700 % 2 == 0 ? 0 : 7;
      }
      std::map<std::uint32_t, std::uint32_t> counts;
      std::uint64_t zeros = 0;
      for (auto x : lengths) x == 0 ? ++zeros : ++counts[x];
      Pool pool;
      pool.add_many(lengths.data(), lengths.size());
      pool.set_entries(static_cast<std::uint32_t>(pieces));
      const std::vector<std::pair<std::uint32_t, std::uint32_t>> all(counts.begin(), counts.end());
      EXPECT_EQ(pool.unused(), all) << pieces << " pieces below " << spread;
      EXPECT_EQ(pool.zero_entries(), zeros) << pieces << " pieces below " << spread;
      EXPECT_EQ(pool.had(0), zeros > 0) << pieces << " pieces below " << spread;
    }
  }
}

// The sort of one bucket against std::sort, on sizes around the one from
// which it counts, on values that agree in their top 8 bits and share some
// of their other bytes; and the sub-multiset test on sorted lists.
TEST(SortedMatch, BucketSortAndFit) {
  std::mt19937 rng(3);
  const std::uint32_t masks[] = {0x00FFFFFFu, 0x00FFF000u, 0x00000FFFu, 0x000000FFu, 0u};
  for (const std::size_t count : {0u, 1u, 2u, 63u, 64u, 65u, 4097u, 100000u}) {
    for (const std::uint32_t mask : masks) {
      const std::uint32_t top = static_cast<std::uint32_t>(rng()) & 0xFF000000u;
      std::vector<std::uint32_t> a(count), scratch(count);
      for (auto& x : a) x = top | (static_cast<std::uint32_t>(rng()) & mask);
      std::vector<std::uint32_t> want = a;
      std::sort(want.begin(), want.end());
      sort_bucket(a.data(), a.size(), scratch.data());
      ASSERT_EQ(a, want) << count << " values, mask " << mask;
    }
  }
  struct Row {
    std::vector<std::uint32_t> part, whole;
    bool fits;
  };
  const Row rows[] = {
      {{}, {}, true},          {{}, {0, 3}, true},        {{3}, {0, 3}, true},
      {{3, 3}, {0, 3}, false}, {{3, 3}, {3, 3}, true},    {{2}, {1, 3}, false},
      {{4}, {1, 3}, false},    {{1, 3}, {1, 2, 3}, true}, {{1, 2, 3, 3}, {1, 2, 3}, false},
      {{0}, {1}, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(fits_within(row.part.data(), row.part.size(), row.whole.data(), row.whole.size()),
              row.fits)
        << ::testing::PrintToString(row.part) << " in " << ::testing::PrintToString(row.whole);
  }
}

// The match against plain counts of the pieces left: the answer's lengths,
// a shuffle of the pieces with a length changed, another copy or one left
// out, or a length changed for one in the same bucket (the top 8 bits of
// the hash pick it), taken one by one. fits() must say, at any point,
// whether every length so far has a piece, and add() may refuse a length
// only once some length so far has none.
TEST(SortedMatch, AgreesWithCounts) {
  std::mt19937 rng(17);
  const std::uint32_t top = 4294967295u;
  for (const std::size_t pieces : {0u, 1u, 5u, 300u, 20000u, 90000u}) {
    for (const std::uint32_t spread : {3u, 1000u, top}) {
      for (int variant = 0; variant < 5; ++variant) {
        std::vector<std::uint32_t> lengths(pieces);
        for (auto& x : lengths) x = static_cast<std::uint32_t>(rng() % spread);
        if (pieces > 2) lengths[1] = top;
        std::vector<std::uint32_t> answer;
        for (const std::uint32_t x : lengths) {
          if (x != 0) answer.push_back(x);
        }
        std::shuffle(answer.begin(), answer.end(), rng);
        if (!answer.empty()) {
          const std::size_t at = rng() % answer.size();
          const std::uint32_t was = answer[at];
          if (variant == 1) answer[at] = static_cast<std::uint32_t>(1 + rng() % top);
          if (variant == 2) answer.insert(answer.begin() + static_cast<std::ptrdiff_t>(at), was);
          if (variant == 3) answer.erase(answer.begin() + static_cast<std::ptrdiff_t>(at));
          // Another length of the same bucket, which keeps every bucket's count.
          while (variant == 4 && (answer[at] == was || answer[at] == 0 ||
                                  (hash_length(answer[at]) >> 24) != (hash_length(was) >> 24)))
            answer[at] = static_cast<std::uint32_t>(rng());
        }
        std::map<std::uint32_t, std::size_t> left;
        for (const std::uint32_t x : lengths) {
          if (x != 0) ++left[x];
        }
        SortedMatch match(LengthList(lengths.begin(), lengths.end()));
        std::size_t non_zero = 0;
        for (const auto& [length, count] : left) non_zero += count;
        ASSERT_EQ(match.pieces(), non_zero);
        bool all_found = true;
        const std::size_t checks = 1 + rng() % 4;
        for (std::size_t k = 0; k < answer.size(); ++k) {
          std::size_t& count = left[answer[k]];
          all_found = all_found && count > 0;
          if (count > 0) --count;
          if (!match.add(answer[k])) {
            ASSERT_FALSE(all_found) << pieces << " pieces below " << spread << ", length " << k;
            break;
          }
          if (k % (answer.size() / checks + 1) == 0 || k + 1 == answer.size()) {
            ASSERT_EQ(match.fits(), all_found) << pieces << " pieces below " << spread
                                               << ", variant " << variant << ", length " << k;
          }
        }
      }
    }
  }
}

TEST(Pool, ManyDistinctAndCollidingLengths) {
  std::vector<std::uint32_t> lengths;
  for (std::uint32_t i = 1; i <= 5000; ++i) lengths.push_back(i << 12);  // equal low bits
  Pool pool = pool_of(5000, lengths);
  for (std::uint32_t i = 5000; i >= 1; --i) EXPECT_TRUE(pool.take(i << 12));
  for (std::uint32_t i = 1; i <= 5000; ++i) EXPECT_FALSE(pool.take(i << 12));
}

}  // namespace
}  // namespace vesk
