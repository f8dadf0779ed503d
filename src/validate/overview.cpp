// SPDX-License-Identifier: MIT
#include "validate/overview.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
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
  const std::uint64_t least_total = std::max(n, m);
  // A valid input has N, M >= 1. In testlib's order: the bounds hit, the
  // features, each value's bounds, the values.
  struct Value {
    const char* name;
    std::uint64_t low, high;
    bool low_hit, high_hit;
  };
  const Value values[] = {
      {"length", 1, bounds.max_length, l[0] == 1, l.back() == bounds.max_length},
      {"m", 1, bounds.max_m, m == 1, m == bounds.max_m},
      {"n", 1, bounds.max_n, n == 1, n == bounds.max_n},
      {"sum", 1, kMaxTotal, s[0] == 1, s.back() == kMaxTotal},
      {"total", least_total, kMaxTotal, total == least_total, total == kMaxTotal},
  };
  std::string log;
  for (const Value& v : values) log += bound(v.name, v.low_hit, v.high_hit);
  log += feature("CR LF", numbers.line_end == LineEnd::CrLf) +
         feature("a group of one piece", n == m || s[0] < 2 * std::uint64_t{l[0]}) +
         feature("repeated lengths", std::adjacent_find(l.begin(), l.end()) != l.end());
  for (const Value& v : values)
    log += std::string("constant-bounds \"") + v.name + "\": " + std::to_string(v.low) + " " +
           std::to_string(v.high) + "\n";
  for (const Value& v : values) log += std::string("variable \"") + v.name + "\"\n";
  return log;
}

}  // namespace vesk::validate
