// SPDX-License-Identifier: MIT
// The solver's tables: subset-sum bitsets, prefix sums over a changing
// array, the memo of remaining multisets proven to fail, and its random
// numbers.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "support/splitmix.hpp"

namespace vesk::solve {

using Clock = std::chrono::steady_clock;

// Sums of a changing array of non-negative values, prefix by prefix.
class Fenwick {
 public:
  void reset(std::size_t n) { tree_.assign(n + 1, 0); }
  // Adds `delta` modulo 2^64: adding 0 - d subtracts d.
  void add(std::size_t i, std::uint64_t delta) {
    for (++i; i < tree_.size(); i += i & (~i + 1)) tree_[i] += delta;
  }
  // The sum of the values before index i.
  std::uint64_t prefix(std::size_t i) const {
    std::uint64_t s = 0;
    for (; i > 0; i -= i & (~i + 1)) s += tree_[i];
    return s;
  }

 private:
  std::vector<std::uint64_t> tree_;
};

// A subset-sum table of `words` 64-bit words holds the sums 0 .. words*64-1.
// Adds `count` pieces of length `v` to the sums in `bits`, in place.
void add_pieces(std::uint64_t* bits, std::size_t words, std::uint64_t v, std::uint64_t count);

inline bool test_bit(const std::uint64_t* bits, std::uint64_t i) {
  return (bits[i / 64] >> (i % 64)) & 1u;
}

// Every subset of values[0..n) (n <= 32) as its sum and the mask of the
// values it takes, sorted by sum and appended to `out`: one half of meeting
// in the middle. With `unique`, each sum once.
using SubsetSum = std::pair<std::uint64_t, std::uint32_t>;
void sorted_subset_sums(const std::uint64_t* values, std::size_t n, bool unique,
                        std::vector<SubsetSum>& out);

// Remaining multisets already proven to have no split, keyed by the piece
// counts and the group counts; the full key is kept, so a hit is exact.
class FailMemo {
 public:
  void init(std::size_t key_words, std::size_t budget_bytes);
  bool enabled() const { return max_entries_ > 0; }
  bool contains(std::uint64_t hash, const std::uint32_t* key) const;
  // Does nothing once the budget is spent: the search goes on without it.
  void insert(std::uint64_t hash, const std::uint32_t* key);

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  struct Slot {
    std::uint64_t hash;
    std::uint32_t entry;
  };
  void place(std::uint64_t hash, std::uint32_t entry);
  void grow();

  std::size_t key_words_ = 0;
  std::size_t max_entries_ = 0;
  std::size_t count_ = 0;
  std::size_t mask_ = 0;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> keys_;
};

// Room for `need` elements in `v`, growing by doubling but never past
// `budget` elements, so that the memory counted is the memory held.
template <class T>
void reserve_within(std::vector<T>& v, std::size_t need, std::size_t budget) {
  if (v.capacity() >= need) return;
  v.reserve(std::max(need, std::min(budget, 2 * v.capacity())));
}

// Sorts `v` by key(x), below 2^32, stably: two passes of 16 bits.
template <class T, class Key>
void radix_sort(std::vector<T>& v, Key key) {
  std::vector<T> out(v.size());
  std::vector<std::size_t> count(std::size_t{1} << 16);
  for (unsigned shift : {0u, 16u}) {
    std::fill(count.begin(), count.end(), 0);
    for (const T& x : v) ++count[(key(x) >> shift) & 0xFFFF];
    std::size_t at = 0;
    for (std::size_t& c : count) at += std::exchange(c, at);
    for (const T& x : v) out[count[(key(x) >> shift) & 0xFFFF]++] = x;
    v.swap(out);
  }
}

}  // namespace vesk::solve
