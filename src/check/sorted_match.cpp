// SPDX-License-Identifier: MIT
#include "check/sorted_match.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vesk {
SortedMatch::SortedMatch(LengthList lengths) : taken_(std::move(lengths)) {
  std::uint32_t* const counts = start_ + 1;
  for (const std::uint32_t x : taken_) {
    if (x != 0) ++counts[hash_length(x) >> kShift];
  }
  for (std::size_t b = 0; b < kBuckets; ++b) start_[b + 1] += start_[b];
  pieces_.reset(start_[kBuckets]);
  std::memcpy(fill_, start_, sizeof fill_);
  std::uint32_t* const out = pieces_.data();
  for (const std::uint32_t x : taken_) {
    if (x == 0) continue;
    const std::uint32_t h = hash_length(x);
    out[fill_[h >> kShift]++] = h;
  }
  std::memcpy(fill_, start_, sizeof fill_);
}

bool SortedMatch::fits() {
  // Room to sort the largest bucket that holds some of the answer's lengths.
  std::size_t most = 0;
  for (std::size_t b = 0; b < kBuckets; ++b) {
    if (fill_[b] != start_[b]) most = std::max<std::size_t>(most, start_[b + 1] - start_[b]);
  }
  std::vector<std::uint32_t> scratch(most);
  for (std::size_t b = 0; b < kBuckets; ++b) {
    const std::size_t part = fill_[b] - start_[b];
    if (part == 0) continue;
    std::uint32_t* const whole_at = pieces_.data() + start_[b];
    std::uint32_t* const part_at = taken_.data() + start_[b];
    const std::size_t whole = start_[b + 1] - start_[b];
    sort_bucket(whole_at, whole, scratch.data());
    sort_bucket(part_at, part, scratch.data());
    const bool fit = part == whole ? std::memcmp(part_at, whole_at, part * sizeof *part_at) == 0
                                   : fits_within(part_at, part, whole_at, whole);
    if (!fit) return false;
  }
  return true;
}

void sort_bucket(std::uint32_t* values, std::size_t count, std::uint32_t* scratch) {
  // Small buckets are not worth the counts.
  if (count < 64) {
    std::sort(values, values + count);
    return;
  }
  // Two passes of 12 bits over the low 24; their counts come from one read.
  constexpr unsigned kBits = 12;
  constexpr std::uint32_t kMask = (1u << kBits) - 1;
  std::uint32_t start[2u << kBits] = {};
  std::uint32_t* const low = start;
  std::uint32_t* const high = low + (1u << kBits);
  for (std::size_t k = 0; k < count; ++k) {
    ++low[values[k] & kMask];
    ++high[(values[k] >> kBits) & kMask];
  }
  std::uint32_t low_total = 0, high_total = 0;
  for (std::uint32_t d = 0; d <= kMask; ++d) {
    low_total += std::exchange(low[d], low_total);
    high_total += std::exchange(high[d], high_total);
  }
  for (std::size_t k = 0; k < count; ++k) scratch[low[values[k] & kMask]++] = values[k];
  for (std::size_t k = 0; k < count; ++k)
    values[high[(scratch[k] >> kBits) & kMask]++] = scratch[k];
}

bool fits_within(const std::uint32_t* part, std::size_t part_count, const std::uint32_t* whole,
                 std::size_t whole_count) {
  std::size_t j = 0;
  for (std::size_t i = 0; i < part_count; ++i) {
    while (j < whole_count && whole[j] < part[i]) ++j;
    if (j == whole_count || whole[j] != part[i]) return false;
    ++j;
  }
  return true;
}

}  // namespace vesk
