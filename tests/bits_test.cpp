// SPDX-License-Identifier: MIT
// The bit scans, in whichever form the build takes (see VESK_PORTABLE), and
// the radix sort.
#include "support/bits.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "support/radix_sort.hpp"

namespace {

TEST(Bits, LowestAndHighestSetBit) {
  const struct {
    std::uint64_t x;
    unsigned lowest, highest;
  } rows[] = {
      {1, 0, 0},
      {0x8000000000000000ull, 63, 63},
      {0xFFFFFFFFFFFFFFFFull, 0, 63},
      {0x0000000100000000ull, 32, 32},  // across the 32-bit halves
      {0x00000000FFFF0000ull, 16, 31},
      {0x8000000000000001ull, 0, 63},
      {0x58, 3, 6},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(vesk::bits::lowest_bit(row.x), row.lowest) << std::hex << row.x;
    EXPECT_EQ(vesk::bits::highest_bit(row.x), row.highest) << std::hex << row.x;
  }
}

}  // namespace

// The radix sort against std::stable_sort: by a key of 32 bits (both
// passes matter), with many equal keys (stability shows), on sizes from
// none up.
TEST(RadixSort, StableByKey) {
  std::mt19937 rng(5);
  const std::uint32_t masks[] = {0xFFFFFFFFu, 0xFFFF0000u, 0x0000FFFFu, 0x00010001u};
  for (const std::size_t count : {0u, 1u, 2u, 1000u, 70000u}) {
    for (const std::uint32_t mask : masks) {
      std::vector<std::pair<std::uint32_t, std::size_t>> v(count);
      for (std::size_t i = 0; i < count; ++i) v[i] = {static_cast<std::uint32_t>(rng()) & mask, i};
      auto want = v;
      std::stable_sort(want.begin(), want.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      vesk::radix_sort(v, [](const auto& x) { return x.first; });
      ASSERT_EQ(v, want) << count << " values, mask " << mask;
    }
  }
}
