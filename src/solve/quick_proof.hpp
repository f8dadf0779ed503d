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
// Word steps (table words times distinct lengths) that the table among the
// quick proofs may take: about 10 ms.
constexpr std::size_t kQuickTableWork = std::size_t{1} << 24;
// Whether that table could prove anything: false where, from the shortest
// lengths on, runs of sets are known to cover every value it would look
// up (as with many short pieces). Takes at most about `work` word steps;
// true where it cannot tell.
bool subset_sum_may_prove(const std::vector<std::uint32_t>& pieces,
                          const std::vector<std::uint32_t>& sums, std::size_t work, Meter& meter);
// What that table takes: word steps (its words times its passes, about one
// a distinct length) and bytes.
struct TableCost {
  std::size_t work, bytes;
};
TableCost subset_sum_cost(const std::vector<std::uint32_t>& pieces,
                          const std::vector<std::uint32_t>& sums);

}  // namespace vesk::solve
