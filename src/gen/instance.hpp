// SPDX-License-Identifier: MIT
// A generated instance with its planted split, and how both are written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vesk::gen {

inline constexpr std::uint64_t kMaxTotal = 4294967295u;

enum class LineEnd { Lf, CrLf };

struct Instance {
  std::vector<std::uint32_t> lengths;  // in the order written
  std::vector<std::uint32_t> sums;     // sums[j] is the required sum of group j+1
  // The planted split: group j holds the next group_sizes[j] entries of
  // grouped_lengths. Empty when the instance has no split.
  std::vector<std::uint32_t> grouped_lengths;
  std::vector<std::uint32_t> group_sizes;
};

// The canonical layout: "N M", the N lengths, the M sums, one line each,
// numbers separated by single spaces, each line ended by `end`.
std::string format_instance(const Instance& inst, LineEnd end);

// The planted split in the layout of an answer: one line per group, its
// count and then its lengths.
std::string format_answer(const Instance& inst, LineEnd end);

// Fills the groups in order, each by taking the largest unused piece that
// still fits its remaining sum, until the sum is reached or no piece fits.
// True when every group is reached.
bool largest_first_greedy_splits(const std::vector<std::uint32_t>& lengths,
                                 const std::vector<std::uint32_t>& sums);

}  // namespace vesk::gen
