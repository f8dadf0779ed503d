// SPDX-License-Identifier: MIT
// Proofs that no split exists which take little work: counts, bounds,
// residues and a subset-sum table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "solve/tables.hpp"

namespace vesk::solve {

inline std::string decimal(std::uint64_t v) { return std::to_string(v); }

// `pieces` (all above 0, longest first) and `sums` (all above 0) have the
// same total. Returns why no split exists, or "" when no quick proof
// applies. It includes subset_sum_proof where that costs little.
std::string quick_proof(const std::vector<std::uint32_t>& pieces,
                        const std::vector<std::uint32_t>& sums, std::size_t budget, Meter& meter);

// Proofs from a subset-sum table of every piece but one longest: a sum
// that no set of pieces makes, or the longest piece completing no sum (no
// set of the others adds up to any sum less it). The table is built only
// when it takes at most `work` word steps and `budget` bytes, and while the
// meter lasts (a unit for kWordsPerUnit word steps); "" then, or when
// neither proof holds.
std::string subset_sum_proof(const std::vector<std::uint32_t>& pieces,
                             const std::vector<std::uint32_t>& sums, std::size_t budget,
                             std::size_t work, Meter& meter);
// What that table takes: word steps (its words times its passes, about one
// a distinct length) and bytes; and whether it is likely to hold a gap at
// all, with at most 4 pieces a bit of the largest sum it looks up.
struct TableCost {
  std::size_t work, bytes;
  bool sparse;
};
TableCost subset_sum_cost(const std::vector<std::uint32_t>& pieces,
                          const std::vector<std::uint32_t>& sums);

}  // namespace vesk::solve
