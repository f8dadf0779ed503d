// SPDX-License-Identifier: MIT
// Pseudo-random numbers that are the same on every platform and compiler:
// xoshiro256** seeded through splitmix64, and integer draws made here
// rather than by the standard library's distributions, whose results
// differ between implementations.
// xoshiro256** (Blackman and Vigna; public domain); splitmix64 is in support/.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "support/splitmix.hpp"

namespace vesk::gen {

class Rng {
 public:
  explicit Rng(std::uint64_t seed);

  std::uint64_t next();

  // Uniform in [0, n); n must be at least 1. Rejection keeps it unbiased.
  std::uint64_t below(std::uint64_t n);

  // Uniform in [lo, hi]; lo <= hi.
  std::uint64_t between(std::uint64_t lo, std::uint64_t hi);

  // Fisher-Yates, drawing through below().
  template <typename T>
  void shuffle(std::vector<T>& v) {
    for (std::size_t i = v.size(); i > 1; --i) {
      const auto j = static_cast<std::size_t>(below(i));
      std::swap(v[i - 1], v[j]);
    }
  }

 private:
  std::uint64_t s_[4];
};

// A seed from a command line, as testlib's generators make one: every
// distinct list of arguments gives a distinct seed. Each argument counts
// with its boundary, so {"ab"} and {"a", "b"} differ.
std::uint64_t seed_from_arguments(const std::vector<std::string_view>& args);

}  // namespace vesk::gen
