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
// applies. The subset-sum table is built only within `budget` bytes and
// before `deadline`.
std::string quick_proof(const std::vector<std::uint32_t>& pieces,
                        const std::vector<std::uint32_t>& sums, std::size_t budget,
                        Clock::time_point deadline);

}  // namespace vesk::solve
