// SPDX-License-Identifier: MIT
// Instance constructions for the solver's tests: each one planted
// (a split is known) or built so that no split exists. The same seed gives
// the same instance on every platform: the generator and every draw are our
// own.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/splitmix.hpp"

namespace vesk::families {

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() { return splitmix64(state_); }
  // Uniform in [lo, hi], by rejection.
  std::uint64_t in(std::uint64_t lo, std::uint64_t hi) {
    const std::uint64_t span = hi - lo + 1;
    if (span == 0) return next();
    const std::uint64_t limit = (~std::uint64_t{0} / span) * span;
    std::uint64_t x = next();
    while (x >= limit) x = next();
    return lo + x % span;
  }
  template <class T>
  void shuffle(std::vector<T>& v) {
    for (std::size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[in(0, i - 1)]);
  }

 private:
  std::uint64_t state_;
};

struct Made {
  std::vector<std::uint32_t> lengths, sums;
  std::vector<std::vector<std::uint32_t>> planted;  // a split, when one was planted
  std::string construction;                         // for unsolvable ones: how
};

struct Params {
  std::uint32_t n = 30, m = 4;
  std::uint64_t max_length = 100;
};

inline std::string text_of(const Made& x) {
  std::string s = std::to_string(x.lengths.size()) + " " + std::to_string(x.sums.size()) + "\n";
  for (std::size_t i = 0; i < x.lengths.size(); ++i)
    s += (i ? " " : "") + std::to_string(x.lengths[i]);
  s += "\n";
  for (std::size_t i = 0; i < x.sums.size(); ++i) s += (i ? " " : "") + std::to_string(x.sums[i]);
  return s + "\n";
}

// Puts `lengths` into m groups at random, each holding at least one, and
// makes the sums from them; the order of the lengths is shuffled.
inline Made split_at_random(Rng& rng, std::vector<std::uint32_t> lengths, std::uint32_t m) {
  Made x;
  rng.shuffle(lengths);
  x.planted.assign(m, {});
  for (std::size_t i = 0; i < lengths.size(); ++i)
    x.planted[i < m ? i : rng.in(0, m - 1)].push_back(lengths[i]);
  for (const auto& g : x.planted) {
    std::uint64_t s = 0;
    for (std::uint32_t v : g) s += v;
    x.sums.push_back(static_cast<std::uint32_t>(s));
  }
  x.lengths = std::move(lengths);
  rng.shuffle(x.lengths);
  return x;
}

inline std::vector<std::uint32_t> random_lengths(Rng& rng, std::uint32_t n, std::uint64_t lo,
                                                 std::uint64_t hi) {
  std::vector<std::uint32_t> v(n);
  for (auto& x : v) x = static_cast<std::uint32_t>(rng.in(lo, hi));
  return v;
}

// Unsolvable constructions, each with a proof of its own.
inline const char* const kUnsolvable[] = {"gcd", "long-piece", "small-sum", "gap", "count"};

inline Made unsolvable(Rng& rng, const Params& p, std::uint32_t kind) {
  const std::uint32_t m = std::max<std::uint32_t>(p.m, 2);
  const std::uint64_t top = std::max<std::uint64_t>(p.max_length, 8);
  Made x;
  switch (kind % 5) {
    case 0: {  // every length a multiple of 3, one sum not
      auto v = random_lengths(rng, p.n, 1, top / 3);
      for (auto& l : v) l *= 3;
      x = split_at_random(rng, v, m);
      x.sums[0] += 1;
      x.sums[1] -= 1;
      break;
    }
    case 1: {  // one piece longer than every sum; others shortened to keep the totals
      auto v = random_lengths(rng, p.n, 1, top);
      x = split_at_random(rng, v, m);
      const std::uint32_t largest = *std::max_element(x.sums.begin(), x.sums.end());
      std::uint64_t extra = largest + 1 - x.lengths[0];
      x.lengths[0] = largest + 1;
      for (std::size_t i = 1; i < x.lengths.size() && extra > 0; ++i) {
        const std::uint64_t cut_by = std::min<std::uint64_t>(extra, x.lengths[i] - 1);
        x.lengths[i] -= static_cast<std::uint32_t>(cut_by);
        extra -= cut_by;
      }
      break;
    }
    case 2: {  // a sum shorter than every piece
      auto v = random_lengths(rng, p.n, top / 2 + 1, top);
      x = split_at_random(rng, v, m);
      const std::uint32_t take = x.sums[0] - static_cast<std::uint32_t>(top / 2);
      x.sums[0] -= take;
      x.sums[1] += take;
      break;
    }
    case 3: {  // pieces in (0.7L, L]: no set of them adds up to a sum in (L, 1.4L)
      auto v = random_lengths(rng, p.n, top * 7 / 10 + 1, top);
      x = split_at_random(rng, v, m);
      std::size_t big = 0;
      for (std::size_t i = 1; i < m; ++i)
        if (x.sums[i] > x.sums[big]) big = i;
      const std::size_t other = big == 0 ? 1 : 0;
      const std::uint32_t target = static_cast<std::uint32_t>(top + top / 5);
      const std::uint32_t delta = x.sums[other] > target ? x.sums[other] - target : 0;
      if (x.sums[other] > target) {
        x.sums[other] -= delta;
        x.sums[big] += delta;
      } else {
        x.sums[big] -= target - x.sums[other];
        x.sums[other] = target;
      }
      break;
    }
    default: {  // m groups of sum S, 3m + 1 pieces in (S/4, S/2): each group holds exactly 3
      const std::uint64_t sum = 120 * std::max<std::uint64_t>(1, top / 40);
      const std::uint32_t count = 3 * m + 1;
      const std::uint64_t base = sum * m / count;
      std::vector<std::uint32_t> v(count, static_cast<std::uint32_t>(base));
      for (std::uint64_t left = sum * m - base * count, i = 0; left > 0; --left, ++i) ++v[i];
      for (std::uint32_t i = 0; i + 1 < count; i += 2) {
        const auto e = static_cast<std::uint32_t>(rng.in(0, sum / 20));
        v[i] += e;
        v[i + 1] -= e;
      }
      rng.shuffle(v);
      x.lengths = v;
      x.sums.assign(m, static_cast<std::uint32_t>(sum));
      break;
    }
  }
  x.planted.clear();
  x.construction = kUnsolvable[kind % 5];
  return x;
}

// Lengths from 1 to p.max_length, put into p.m groups at random.
inline Made random_instance(const Params& p, std::uint64_t seed) {
  Rng rng(seed);
  return split_at_random(rng, random_lengths(rng, p.n, 1, p.max_length), p.m);
}

// Falkenauer's triplets: n / 3 groups of 1000, each filled by exactly
// three pieces of 250 to 499 (the first of 380 to 490).
inline Made triplets(std::uint32_t n, std::uint64_t seed) {
  Rng rng(seed);
  Made x;
  for (std::uint32_t g = 0; g < n / 3; ++g) {
    const auto a = static_cast<std::uint32_t>(rng.in(380, 490));
    const auto b = static_cast<std::uint32_t>(rng.in(250, (1000 - a) / 2));
    x.planted.push_back({a, b, 1000 - a - b});
    x.lengths.insert(x.lengths.end(), x.planted.back().begin(), x.planted.back().end());
    x.sums.push_back(1000);
  }
  rng.shuffle(x.lengths);
  return x;
}

}  // namespace vesk::families
