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

#include "support/radix_sort.hpp"
#include "support/splitmix.hpp"

namespace vesk::solve {

using Clock = std::chrono::steady_clock;

// Table words a unit of work stands for: a unit is about 10 ns, a search
// move or a pass over 32 words of a subset-sum table.
constexpr std::size_t kWordsPerUnit = 32;

// What the solver may still spend: a deadline on the clock and, for tests,
// a count of units of work (about one search move, or a few table words,
// each) that runs out at the same place on every machine. Every stage
// counts its work here, and the clock is looked at once every kCheckEvery
// units, so that no loop runs long past the deadline.
class Meter {
 public:
  static constexpr std::uint64_t kCheckEvery = 4096;
  // `units` 0: no count.
  Meter(Clock::time_point deadline, std::uint64_t units, Clock::time_point start = Clock::now())
      : deadline_(deadline), start_(start), limit_(units == 0 ? ~std::uint64_t{0} : units) {}
  Clock::time_point deadline() const { return deadline_; }
  // Whether the time left is more than the time taken since the start.
  bool time_left_exceeds_used() const {
    const Clock::time_point now = Clock::now();
    return deadline_ == Clock::time_point::max() || now + (now - start_) < deadline_;
  }
  // Counts `units` of work; true once the time or the units ran out.
  bool spend(std::uint64_t units) {
    used_ += units;
    return used_ >= next_ && check();
  }
  // Looks at the clock now.
  bool spent() {
    next_ = used_;
    return check();
  }
  std::uint64_t used() const { return used_; }
  // Units left before the count runs out.
  std::uint64_t left() const { return limit_ - std::min(limit_, used_); }
  // Which ran out: the units (the same on every machine) or the time.
  bool units_ran_out() const { return used_ >= limit_; }

 private:
  // Once out, it stays out: every later call looks again.
  bool check() {
    if (used_ >= limit_ || Clock::now() >= deadline_) {
      next_ = 0;
      return true;
    }
    next_ = std::min(limit_, used_ + kCheckEvery);
    return false;
  }
  Clock::time_point deadline_, start_;
  std::uint64_t limit_, used_ = 0, next_ = 0;
};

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
// Adds `count` pieces of length `v` to the sums in `bits`, in place,
// counting the work on `meter` (if any): false, the table unfinished, once
// it runs out.
bool add_pieces(std::uint64_t* bits, std::size_t words, std::uint64_t v, std::uint64_t count,
                Meter* meter = nullptr);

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

}  // namespace vesk::solve
