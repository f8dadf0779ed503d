// SPDX-License-Identifier: MIT
#include "check/sorted_match.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "support/radix_sort.hpp"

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

void SortedMatch::taken_per_bucket(std::uint32_t* counts) const {
  for (std::size_t b = 0; b < kBuckets; ++b) counts[b] = fill_[b] - start_[b];
}

std::vector<SortedMatch::Short> SortedMatch::shortfalls(const std::uint32_t* refused) {
  const std::uint32_t refused_hash = refused != nullptr ? hash_length(*refused) : 0;
  const std::size_t refused_bucket = refused != nullptr ? refused_hash >> kShift : kBuckets;
  std::size_t most = 0;
  for (std::size_t b = 0; b < kBuckets; ++b)
    most = std::max<std::size_t>(most, start_[b + 1] - start_[b]);
  // A region holds no more than its bucket's pieces; the refused length is one more.
  std::vector<std::uint32_t> part(most + 1), scratch(most + 1);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> short_of;  // hash, pieces with it
  std::vector<Short> found;
  for (std::size_t b = 0; b < kBuckets; ++b) {
    const std::uint32_t* const in_order = taken_.data() + start_[b];
    const std::size_t kept = fill_[b] - start_[b];
    const std::size_t count = kept + (b == refused_bucket ? 1 : 0);
    if (count == 0) continue;
    std::uint32_t* const whole = pieces_.data() + start_[b];
    const std::size_t whole_count = start_[b + 1] - start_[b];
    sort_bucket(whole, whole_count, scratch.data());
    // A task without pieces leaves no room at all: no copy from a null list.
    if (kept > 0) std::memcpy(part.data(), in_order, kept * sizeof *in_order);
    if (count > kept) part[kept] = refused_hash;
    sort_bucket(part.data(), count, scratch.data());
    const bool fit =
        count == whole_count
            ? std::memcmp(part.data(), whole, count * sizeof *whole) == 0
            : count < whole_count && fits_within(part.data(), count, whole, whole_count);
    if (fit) continue;
    // The hashes of which the bucket holds more than the pieces.
    short_of.clear();
    const std::uint32_t* w = whole;
    const std::uint32_t* const w_end = whole + whole_count;
    for (std::size_t i = 0; i < count;) {
      const std::uint32_t h = part[i];
      std::uint32_t in_part = 0, in_whole = 0;
      for (; i < count && part[i] == h; ++i) ++in_part;
      while (w != w_end && *w < h) ++w;
      for (; w != w_end && *w == h; ++w) ++in_whole;
      if (in_part > in_whole) short_of.emplace_back(h, in_whole);
    }
    // The first of them, in the order taken, to find no piece left.
    std::vector<std::uint32_t> seen(short_of.size(), 0);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t h = i < kept ? in_order[i] : refused_hash;
      const auto it = std::lower_bound(short_of.begin(), short_of.end(),
                                       std::pair<std::uint32_t, std::uint32_t>{h, 0});
      if (it == short_of.end() || it->first != h) continue;
      if (seen[static_cast<std::size_t>(it - short_of.begin())]++ == it->second) {
        found.push_back(
            {static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(i), it->second > 0});
        break;
      }
    }
  }
  return found;
}

void sort_bucket(std::uint32_t* values, std::size_t count, std::uint32_t* scratch) {
  // Small buckets are not worth the counts.
  if (count < 64) {
    std::sort(values, values + count);
    return;
  }
  // Two passes of 12 bits over the low 24.
  radix_sort<12, 2>(values, count, scratch, [](std::uint32_t v) { return v; });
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
