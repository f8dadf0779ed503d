// SPDX-License-Identifier: MIT
#include "validate/overview.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vesk::validate {

namespace {

struct Bound {
  const char* name;
  bool low = false, high = false;
};

void reach(Bound& b, std::uint64_t value, std::uint64_t low, std::uint64_t high) {
  b.low = b.low || value == low;
  b.high = b.high || value == high;
}

}  // namespace

std::string overview_log(const Numbers& numbers, const Limits& limits) {
  const std::vector<std::uint32_t>& lengths = numbers.lengths;
  const std::vector<std::uint32_t>& sums = numbers.sums;
  const std::uint64_t n = lengths.size(), m = sums.size();
  Bound b_length{"length"}, b_m{"m"}, b_n{"n"}, b_sum{"sum"}, b_total{"total"};
  reach(b_n, n, 1, limits.max_n);
  reach(b_m, m, 1, limits.max_m);
  std::uint64_t total = 0;
  for (const std::uint32_t l : lengths) {
    reach(b_length, l, 1, limits.max_length);
    total += l;
  }
  for (const std::uint32_t s : sums) reach(b_sum, s, 1, kMaxTotal);
  reach(b_total, total, std::max(n, m), kMaxTotal);

  std::vector<std::uint32_t> sorted = lengths;
  std::sort(sorted.begin(), sorted.end());
  const bool repeated = std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
  const std::uint64_t shortest = sorted.empty() ? 0 : sorted.front();
  const bool one_piece = n == m || std::any_of(sums.begin(), sums.end(),
                                               [&](std::uint32_t s) { return s < 2 * shortest; });

  std::string log;
  for (const Bound* b : {&b_length, &b_m, &b_n, &b_sum, &b_total}) {
    log += "\"" + std::string(b->name) + "\":";
    if (b->low) log += " min-value-hit";
    if (b->high) log += " max-value-hit";
    log += "\n";
  }
  const std::pair<const char*, bool> features[] = {{"CR LF", numbers.line_end == LineEnd::CrLf},
                                                   {"a group of one piece", one_piece},
                                                   {"repeated lengths", repeated}};
  for (const auto& [name, hit] : features)
    log += "feature \"" + std::string(name) + "\":" + (hit ? " hit" : "") + "\n";
  return log;
}

}  // namespace vesk::validate
