// SPDX-License-Identifier: MIT
// Radix sort (least significant digit first) of values by an unsigned key,
// for the checker's buckets of hashed lengths and the solver's pieces.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace vesk {

// VESK_NO_RADIX_SORT leaves the radix sort out, for builds that sort only
// a few values: radix_sort(std::vector) then always takes the comparison
// sort, whose order is the same.
#ifndef VESK_NO_RADIX_SORT
// Sorts the `count` values at `values` stably by key(x), in `Passes` passes
// of `Bits` bits each from bit 0: the key's bits above those must agree
// among the values (or not matter). `scratch` is room for `count` values;
// the values end sorted in `values`. The counts of every pass come from one
// read of the values. `count` must be below 2^32.
template <unsigned Bits, unsigned Passes, class T, class Key>
void radix_sort(T* values, std::size_t count, T* scratch, Key key) {
  static_assert(Passes > 0 && Passes % 2 == 0, "an even number of passes ends in `values`");
  constexpr std::size_t kDigits = std::size_t{1} << Bits;
  // The digits in the key's own type, so that a 32-bit key takes 32-bit steps.
  using K = std::decay_t<decltype(key(*values))>;
  constexpr K kMask = static_cast<K>(kDigits - 1);
  // Small count tables live on the stack, large ones on the heap.
  constexpr std::size_t kCounts = Passes * kDigits;
  using Counts = std::conditional_t<(kCounts <= 8192), std::array<std::uint32_t, kCounts>,
                                    std::vector<std::uint32_t>>;
  Counts start{};
  if constexpr (!std::is_same_v<Counts, std::array<std::uint32_t, kCounts>>)
    start.assign(kCounts, 0);
  for (std::size_t k = 0; k < count; ++k) {
    const auto v = key(values[k]);
    for (unsigned p = 0; p < Passes; ++p) ++start[p * kDigits + ((v >> (p * Bits)) & kMask)];
  }
  for (unsigned p = 0; p < Passes; ++p) {
    std::uint32_t total = 0;
    for (std::size_t d = 0; d < kDigits; ++d) total += std::exchange(start[p * kDigits + d], total);
  }
  // Two passes at a time, from `values` to `scratch` and back.
  for (unsigned p = 0; p < Passes; p += 2) {
    std::uint32_t* const first = &start[p * kDigits];
    std::uint32_t* const second = first + kDigits;
    const unsigned low = p * Bits, high = low + Bits;
    for (std::size_t k = 0; k < count; ++k)
      scratch[first[(key(values[k]) >> low) & kMask]++] = values[k];
    for (std::size_t k = 0; k < count; ++k)
      values[second[(key(scratch[k]) >> high) & kMask]++] = scratch[k];
  }
}
#endif  // VESK_NO_RADIX_SORT

// Sorts `v` stably by key(x), below 2^32: two passes of 16 bits, or below
// 4096 values a comparison sort, since the passes' counts alone are 512 KiB
// to clear, longer than sorting a few thousand values takes (and than a
// small instance's whole run).
template <class T, class Key>
void radix_sort(std::vector<T>& v, Key key) {
#ifndef VESK_NO_RADIX_SORT
  constexpr std::size_t kRadixLeast = 4096;
  if (v.size() >= kRadixLeast) {
    std::vector<T> scratch(v.size());
    radix_sort<16, 2>(v.data(), v.size(), scratch.data(), key);
    return;
  }
#endif
  std::stable_sort(v.begin(), v.end(), [&](const T& a, const T& b) { return key(a) < key(b); });
}

}  // namespace vesk
