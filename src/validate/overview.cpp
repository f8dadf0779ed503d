// SPDX-License-Identifier: MIT
#include "validate/overview.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vesk::validate {

namespace {

std::string bound(const char* name, bool low, bool high) {
  return std::string("\"") + name + "\":" + (low ? " min-value-hit" : "") +
         (high ? " max-value-hit" : "") + "\n";
}

std::string feature(const char* name, bool hit) {
  return std::string("feature \"") + name + "\":" + (hit ? " hit" : "") + "\n";
}

}  // namespace

std::string overview_log(const Numbers& numbers, const Bounds& bounds) {
  // Sorted, the bounds stand at the ends, and repeated lengths side by side.
  std::vector<std::uint32_t> l = numbers.lengths, s = numbers.sums;
  std::sort(l.begin(), l.end());
  std::sort(s.begin(), s.end());
  const std::uint64_t n = l.size(), m = s.size();
  std::uint64_t total = 0;
  for (const std::uint32_t v : l) total += v;
  // A valid input has N, M >= 1.
  return bound("length", l[0] == 1, l.back() == bounds.max_length) +
         bound("m", m == 1, m == bounds.max_m) + bound("n", n == 1, n == bounds.max_n) +
         bound("sum", s[0] == 1, s.back() == kMaxTotal) +
         bound("total", total == std::max(n, m), total == kMaxTotal) +
         feature("CR LF", numbers.line_end == LineEnd::CrLf) +
         feature("a group of one piece", n == m || s[0] < 2 * std::uint64_t{l[0]}) +
         feature("repeated lengths", std::adjacent_find(l.begin(), l.end()) != l.end());
}

}  // namespace vesk::validate
