// SPDX-License-Identifier: MIT
// The bit scans, in whichever form the build takes (see VESK_PORTABLE).
#include "support/bits.hpp"

#include <gtest/gtest.h>

#include <cstdint>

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
