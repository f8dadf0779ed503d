// SPDX-License-Identifier: MIT
// Matching by sorting: whether the lengths an answer names fit among the
// pieces, decided for all of them at once rather than one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "check/pool.hpp"
#include "support/memory.hpp"

namespace vesk {

// The pieces' non-zero lengths and those the answer takes, as two
// multisets. Both are spread over kBuckets buckets by the top bits of a
// hash of the length: the pieces' at once, the answer's as they come, each
// into a region as large as the pieces' share of that bucket. A length
// whose region is full cannot fit, as its bucket then holds more of the
// answer's lengths than pieces. fits() then sorts each bucket's two parts
// in cache and compares them. The hash is a bijection, so the comparison
// is exact: a length fits only where a piece has it.
class SortedMatch {
 public:
  // The pieces: the lengths among `lengths` that are not 0. The list's
  // room then holds the answer's lengths.
  explicit SortedMatch(LengthList lengths);

  // The pieces of non-zero length.
  std::size_t pieces() const { return start_[kBuckets]; }
  // How many lengths add() has taken.
  std::uint64_t taken() const { return taken_count_; }

  // Takes the non-zero `length`; false where it cannot fit among the pieces
  // whatever the lengths before it, and then it is not taken.
  bool add(std::uint32_t length) {
    const std::uint32_t h = hash_length(length);
    std::uint32_t& at = fill_[h >> kShift];
    if (at == start_[(h >> kShift) + 1]) return false;
    taken_[at++] = h;
    ++taken_count_;
    return true;
  }

  // Whether the lengths taken so far all fit among the pieces, copies
  // counted: whether they form a sub-multiset of them.
  bool fits();

  // The buckets, and the bucket of a length.
  static constexpr unsigned kBucketBits = 8;
  static constexpr std::size_t kBuckets = std::size_t{1} << kBucketBits;
  static constexpr unsigned kShift = 32 - kBucketBits;
  static std::size_t bucket_of(std::uint32_t length) { return hash_length(length) >> kShift; }
  // How many of the answer's lengths each bucket holds: kBuckets counts.
  void taken_per_bucket(std::uint32_t* counts) const;

  // A length that finds no piece left in its turn, as found in its bucket.
  struct Short {
    std::uint32_t bucket = 0;
    std::uint32_t index = 0;  // among the bucket's lengths, in the order they were taken
    bool had = false;         // some piece has that length
  };
  // For each bucket where a length finds no piece left in its turn, the
  // first such length; `refused`, where given, is a length that add()
  // refused, taken after all the others. Empty when all fit, as fits()
  // says. The answer's lengths stay in the order they were taken.
  std::vector<Short> shortfalls(const std::uint32_t* refused = nullptr);

 private:
  LargeArray pieces_;  // the pieces' hashes, bucket by bucket
  LengthList taken_;   // the answer's, in regions of the same bounds
  std::uint32_t start_[kBuckets + 1] = {};
  std::uint32_t fill_[kBuckets] = {};  // where the answer's next hash goes, per bucket
  std::uint64_t taken_count_ = 0;
};

// Sorts `count` values that agree in their top 8 bits into increasing
// order; `scratch` holds room for `count` values.
void sort_bucket(std::uint32_t* values, std::size_t count, std::uint32_t* scratch);

// True when every value of the sorted `part` can be matched to its own
// equal value of the sorted `whole`, copies counted: `part` is a
// sub-multiset.
bool fits_within(const std::uint32_t* part, std::size_t part_count, const std::uint32_t* whole,
                 std::size_t whole_count);

}  // namespace vesk
