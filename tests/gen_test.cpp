// SPDX-License-Identifier: MIT
// The generator's building blocks: the PRNG against published values, the
// seed from a command line, and the greedy that greedy-killer must defeat.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "gen/instance.hpp"
#include "gen/random.hpp"

namespace vesk::gen {
namespace {

// Checks the generator's primitives by direct calls, not through a built program. The PRNG tests
// start from fixed seeds, so their draws repeat from run to run. Seeds from arguments are compared
// with each other, and the greedy runs over a table of small instances.
TEST(GenRandom, Splitmix64MatchesItsReferenceValues) {
  std::uint64_t state = 1234567;
  const std::uint64_t expected[] = {6457827717110365317u, 3203168211198807973u,
                                    9817491932198370423u, 4593380528125082431u,
                                    16408922859458223821u};
  for (const std::uint64_t e : expected) EXPECT_EQ(splitmix64(state), e);
}

TEST(GenRandom, DrawsStayInTheirRange) {
  Rng rng(42);
  std::vector<int> seen(3);
  for (int i = 0; i < 3000; ++i) {
    const std::uint64_t v = rng.between(7, 9);
    // ASSERT, not EXPECT, because v is unsigned: a 6 would make v - 7 wrap and index far outside
    // seen.
    ASSERT_GE(v, 7u);
    ASSERT_LE(v, 9u);
    ++seen[v - 7];
  }
  for (const int count : seen) EXPECT_GT(count, 850);  // each about 1000
  EXPECT_EQ(rng.between(5, 5), 5u);
  EXPECT_EQ(rng.below(1), 0u);
  // This range holds 2^64 values, so a size computed as high - low + 1 would wrap to 0.
  rng.between(0, UINT64_MAX);  // the full range, without overflow
}

TEST(GenRandom, EachArgumentCountsWithItsBoundary) {
  using Args = std::vector<std::string_view>;
  // Arguments joined without a boundary would give the same bytes for both lists.
  EXPECT_NE(seed_from_arguments(Args{"ab"}), seed_from_arguments(Args{"a", "b"}));
  EXPECT_NE(seed_from_arguments(Args{"a", ""}), seed_from_arguments(Args{"a"}));
  EXPECT_EQ(seed_from_arguments(Args{"random", "--n", "5"}),
            seed_from_arguments(Args{"random", "--n", "5"}));
}

struct GreedyCase {
  const char* name;
  std::vector<std::uint32_t> lengths, sums;
  // True only when every group reaches its sum and no piece remains. For 5 4 3 3 3 2 with sums 10
  // 10, the greedy takes 5 and 4, then nothing fits the missing 1, though 5 3 2 | 4 3 3 splits.
  bool splits;
};

TEST(GenGreedy, LargestFirstGroupByGroup) {
  const GreedyCase cases[] = {
      {"takes_largest_then_fills", {6, 5, 5, 4}, {10, 10}, true},
      {"one_group", {3, 1, 2}, {6}, true},
      {"largest_leaves_a_gap_no_piece_fills", {5, 4, 3, 3, 3, 2}, {10, 10}, false},
      {"trap_of_sum_minus_one", {6, 5, 3, 13, 2, 2}, {14, 17}, false},
      {"later_group_short", {4, 3, 3}, {7, 3}, true},
      // 1; then 4 1 for 6, one short; the split is 1 | 3 3 | 4 1.
      {"later_group_fails", {1, 1, 3, 3, 4}, {1, 6, 5}, false},
      {"a_piece_left_over", {2, 2}, {2}, false},
  };
  for (const GreedyCase& c : cases)
    EXPECT_EQ(largest_first_greedy_splits(c.lengths, c.sums), c.splits) << c.name;
}

}  // namespace
}  // namespace vesk::gen
