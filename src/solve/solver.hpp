// SPDX-License-Identifier: MIT
// The exact solver: splits the pieces into groups with the required sums,
// or proves that no split exists.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vesk::solve {

struct Instance {
  std::vector<std::uint32_t> lengths;
  std::vector<std::uint32_t> sums;  // group i must add up to sums[i]
};

enum class Status { Found, NoSplit, Unknown };

struct Limits {
  // Seconds from `start` (0: no limit). Any value above 0 holds, however
  // large; past about 31 years it is none.
  double seconds = 0;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  // What the solver, its result and the result's text (answer_text) may
  // take beyond the instance itself. Tables that would pass it are cut
  // down or left out; the search stays complete without them.
  std::size_t memory_bytes = std::size_t{256} << 20;
  // For tests: units of work (about a search move each) after which the
  // status is Unknown, at the same place on every machine (0: no limit).
  // Every choice the solver makes between its stages counts these units,
  // not the clock, so that without a time limit a run is the same anywhere.
  std::uint64_t work = 0;
};

struct Result {
  Status status = Status::Unknown;
  // When Found: the lengths of group i, for every i; empty for a sum of 0.
  std::vector<std::vector<std::uint32_t>> groups;
  // One line: why no split exists (NoSplit), or what ran out (Unknown).
  std::string reason;
};

// Exact and complete: with no time limit, the status is Found or NoSplit.
// Unknown means the time limit or the work limit ran out, or that the
// memory limit is below least_memory(). Throws std::bad_alloc when memory runs out.
Result solve(const Instance& instance, const Limits& limits);

// The least Limits::memory_bytes that the solver works with, for n pieces
// and m groups: its own arrays, without the memo and the subset-sum tables.
std::size_t least_memory(std::size_t n, std::size_t m);

// A split in the layout of vesk.out: for each group a line with its count,
// then its lengths, each line ending in LF.
std::string answer_text(const std::vector<std::vector<std::uint32_t>>& groups);

}  // namespace vesk::solve
